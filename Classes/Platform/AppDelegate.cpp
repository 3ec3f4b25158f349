#include "AppDelegate.h"

#include "AppInfo/AppInfo.h"
#include "Data/GameManager.h"
#include "Data/StageManager.h"
#include "Platform/NativeManager.h"
#include "Platform/SoundManager.h"
#include "Play/Play.h"
#include "Scenes/Splash.h"
#include "Tools/CustomDirector.h"

#include "engine/core/Director.h"
#include "engine/platform/Files.h"

namespace {

const char* const kViewName = "Tessaline";
constexpr engine::Size kDesignSize{640, 1136};
constexpr float kFrameInterval = 1.0f / 60;
/// One rectangle ad per place the game shows them (hint, trap, retry, result, config).
constexpr int kRectanglePlaces = 5;

} // namespace

AppDelegate::AppDelegate() {
    CustomDirector::ensureInstalled();
}

// The run ends with its application object: what the game keeps for a run goes back to what a
// fresh process has, so that a program running the game more than once (the tests, the
// benchmarks) starts each run afresh.
AppDelegate::~AppDelegate() {
    Singleton<StageManager>::getInstance()->resetRun();
    Singleton<GameManager>::getInstance()->resetRun();
    Singleton<AppInfo>::getInstance()->resetRun();
    Play::resetRun();
}

void AppDelegate::initContextAttributes() {
    engine::Application::setContextAttributes({8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();

    // The platform may have made the view already; it is named here when it has no name yet.
    engine::View& view = director->getView();
    if (view.getName().empty()) view.setName(kViewName);
    view.setDesignResolutionSize(kDesignSize);
    view.setFrameInterval(kFrameInterval);

    engine::Files& files = engine::Files::getInstance();
    files.addSearchPath("sound");
    files.addSearchPath("data");
    files.addSearchPath("particle");
    Play::declareDrawnScales();

    // Before any catalogue exists, so the first question is opened by its fixed ids.
    if (GameManager::isFirstBoot()) {
        StageManager::setSectionStatus(1, 1, StageManager::StageStatus::Open);
        GameManager::updateFirstBoot();
    }

    Singleton<SoundManager>::getInstance()->initialize();
    NativeManager::setupRectangle(kRectanglePlaces);

    director->runWithScene(Splash::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
}
