/*
 * Puts the game's director in the place of the engine's and finds it again by a dynamic cast of
 * the engine's one instance, so no second pointer has to be kept in step.
 */
#include "CustomDirector.h"

#include "Data/GameManager.h"
#include "Scenes/StageSelect.h"

#include <new>

CustomDirector* CustomDirector::install() {
    engine::Director* previous = engine::Director::getInstance();
    // View and renderer are taken before the swap; the previous director is not used after
    // installInstance.
    const engine::View view = previous->getView();
    engine::Renderer* renderer = previous->getRenderer();
    auto* director = new (std::nothrow) CustomDirector();
    if (!director) return nullptr;
    engine::Director::installInstance(director);
    director->getView() = view;
    director->setRenderer(renderer);
    return director;
}

CustomDirector::~CustomDirector() {
    Singleton<GameManager>::getInstance()->releaseNativeAds();
    StageSelect::releaseKept();
}

CustomDirector* CustomDirector::ensureInstalled() {
    if (CustomDirector* director = getInstance()) return director;
    return install();
}

CustomDirector* CustomDirector::getInstance() {
    return dynamic_cast<CustomDirector*>(engine::Director::getInstance());
}
