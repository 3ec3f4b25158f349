/*
 * Prepares stored game data, drives the game from launch to the title and stage-select screens,
 * and reads back what is shown, sent and played. Order matters: a catalogue is stored before the
 * launch that loads it, while statuses set with setStage belong after it, since a first launch
 * writes one itself. Screens are looked up either in the running scene or on top of the scene
 * stack, which differ during a transition. Steps that depend on another thread go through waitFor,
 * which keeps frames running in real time.
 */
#include "menus/MenuFixture.h"

#include "support/LoopbackServer.h"

#include "AppInfo/AppInfo.h"
#include "Scenes/SectionSelectLayer.h"
#include "Scenes/StageSelect.h"
#include "Scenes/StageSelectLayer.h"
#include "Scenes/Top.h"

#include "engine/core/Director.h"
#include "engine/core/FadeTransition.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Sprite.h"
#include "host/script/SceneQuery.h"

#include <chrono>
#include <thread>

namespace test {

// For example {2, 1} gives stage 1 with questions 1-1 and 1-2, and stage 2 with 2-1. An entry of 0
// gives a stage with an empty section list, and an empty vector gives "[]".
std::string MenuFixture::catalogue(const std::vector<int>& questionsPerStage) {
    std::string json = "[";
    for (std::size_t i = 0; i < questionsPerStage.size(); ++i) {
        const std::string s = std::to_string(i + 1);
        if (i) json += ",";
        json += R"({"stageId":)" + s + R"(,"stageName":"ステージ)" + s + R"(","illust":"illust)" +
                s + R"(.png","section":[)";
        for (int j = 1; j <= questionsPerStage[i]; ++j) {
            const std::string q = std::to_string(j);
            if (j > 1) json += ",";
            json += R"({"sectionId":)" + q + R"(,"sectionName":"質問)" + s + "-" + q +
                    R"(","question":"問い","answer":"答え","answer_image":"a.png","hint":"ヒント",)"
                    R"("answer_x":100,"answer_y":100,"answer_w":50,"answer_h":50})";
        }
        json += "]}";
    }
    return json + "]";
}

void MenuFixture::storeCatalogue(const std::string& json) {
    engine::KeyValueStore::getInstance().setString("StageJson", json);
}

void MenuFixture::setStage(int stageId, int count, StageManager::StageStatus status) {
    for (int j = 1; j <= count; ++j)
        StageManager::setSectionStatus(stageId, j, status);
}

// The server must hold, and its address be set, before launch(); otherwise the fetch could be
// answered, or go elsewhere, before the test looks at the splash screen.
void MenuFixture::launchWithFetchHeld(LoopbackServer& server, int frames) {
    server.hold();
    Singleton<AppInfo>::getInstance()->setServerBase(server.baseUrl());
    launch();
    step(frames);
}

void MenuFixture::releaseFetchToTop(LoopbackServer& server) {
    server.release();
    // A failed ASSERT leaves only this helper; the calling test goes on unless it checks for the
    // failure.
    ASSERT_TRUE(waitFor([this] { return screenLayer<Top>() != nullptr; }));
    settle();
}

void MenuFixture::launchToStageSelect() {
    launchToTop();
    openStageSelect();
}

void MenuFixture::openStageSelect() {
    ASSERT_TRUE(press("image/top/btn_start.png"));
    settle();
    ASSERT_NE(stageSelect(), nullptr) << "the stage-select screen did not open";
}

engine::Node* MenuFixture::mainLayer() const {
    engine::Scene* running = scene();
    return running ? running->getChildByName("main_layer") : nullptr;
}

engine::Node* MenuFixture::topLayer() const {
    const auto& stack = engine::Director::getInstance()->getSceneStack();
    if (stack.empty()) return nullptr;
    engine::Scene* top = stack.back();
    // During a fade the stack's top is the transition itself, so the layer is looked up in the
    // scene it brings in.
    if (auto* fade = dynamic_cast<engine::FadeTransition*>(top)) top = fade->getIncomingScene();
    return top->getChildByName("main_layer");
}

StageSelect* MenuFixture::stageSelect() const {
    return dynamic_cast<StageSelect*>(topLayer());
}

engine::Vec2 MenuFixture::rowCentre(const std::vector<engine::Sprite*>& cells, std::size_t index) {
    // at() throws on an index past the last row instead of reading beyond the list.
    return ::host::worldCentre(cells.at(index));
}

std::string MenuFixture::markImage(const engine::Sprite* cell) {
    const auto& children = cell->getChildren();
    // Walks from the last child back, so children after the mark that are not sprites are passed
    // over. A row with no sprite gives "".
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (dynamic_cast<const engine::Sprite*>(*it)) return (*it)->getImagePath();
    return "";
}

int MenuFixture::screensNamed(const std::string& name) const {
    int n = 0;
    for (const auto& s : host->screens())
        n += s == name;
    return n;
}

int MenuFixture::audioCalls(const std::string& call) const {
    int n = 0;
    for (const auto& c : audio->calls())
        n += c.name == call;
    return n;
}

bool MenuFixture::waitFor(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        step();
        // The pause gives the other thread time to work; without it the loop would spin through
        // frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last look, for a condition met by the final step or a time limit of zero.
    return done();
}

} // namespace test
