#include "support/GameFixture.h"

#include "engine/app/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Button.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include "host/script/SceneQuery.h"
#include "host/standin/NativeAdKitStandIn.h"
#include "host/start/GameStart.h"

#include <cstdlib>

namespace test {

namespace {

constexpr float kStep = 1.0f / 60;
constexpr engine::Size kDesign{640, 1136};

} // namespace

void GameFixture::SetUp() {
    // A fatal failure here makes gtest skip the test body but still run TearDown, which copes with
    // `renderer` and `app` being null.
    ASSERT_FALSE(folder_.path().empty());
    tempDir = folder_.path();

    // A director left over must go before startGame constructs the application, because that
    // installs the game's own director.
    engine::Director::destroyInstance();
    ::host::GameStart start;
    start.assetRoot = std::string(VELVANE_SOURCE_DIR) + "/assets";
    start.dataFolder = tempDir.string();
    start.seed = 1;
    auto recordingAudio = std::make_unique<engine::RecordingAudioPlayer>();
    // The raw pointer has to be taken before the move, which leaves `recordingAudio` empty.
    audio = recordingAudio.get();
    start.audio = std::move(recordingAudio);
    // The runner's native-ad kit: a house ad from the assets.
    start.adKit = std::make_unique<NativeAdKitStandIn>();
    // `host` stays null until this callback runs; the helpers that read it do so without a check.
    start.installHost = [this] {
        auto recordingHost = std::make_unique<RecordingHost>();
        host = recordingHost.get();
        engine::HostBridge::install(std::move(recordingHost));
    };
    app = ::host::startGame(std::move(start));
    auto* director = engine::Director::getInstance();
    director->getView().setFrameSize(kDesign);
    director->getView().setDesignResolutionSize(kDesign);
    renderer = engine::Renderer::createHeadless(kDesign);
    // The director gets a raw pointer while the fixture keeps ownership, so the renderer must
    // outlive the director.
    director->setRenderer(renderer.get());
}

void GameFixture::TearDown() {
    // The director goes first because it still points at the renderer. The store is closed here,
    // while its folder exists: `folder_` removes that only when the fixture itself is destroyed.
    engine::Director::destroyInstance();
    renderer.reset();
    app.reset();
    engine::TextureCache::getInstance().clear();
    engine::KeyValueStore::close();
}

void GameFixture::launch() {
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    // The launch sets the design resolution; the frame stays the test's.
    engine::Director::getInstance()->setRenderer(renderer.get());
}

void GameFixture::launchToTop() {
    launch();
    ASSERT_TRUE(stepUntil([this] {
        auto names = host->screens();
        // The empty check must come first, as back() on an empty vector is undefined.
        return !names.empty() && names.back() == "トップ";
    })) << "the title screen never came";
    settle();
}

void GameFixture::step(int frames) {
    for (int i = 0; i < frames; ++i)
        engine::Director::getInstance()->mainLoop(kStep);
}

void GameFixture::stepSeconds(float seconds) {
    // Adding a half rounds to the nearest frame: 0.5 s gives 30 even if the float quotient falls
    // just under it, while 0.005 s (0.3 of a frame) gives none.
    step(int(seconds / kStep + 0.5f));
}

void GameFixture::settle(int maxFrames) {
    stepUntil([] { return !engine::Director::getInstance()->isInTransition(); }, maxFrames);
    // One frame runs even when no transition did, so settle() takes up to maxFrames + 1 frames.
    step();
}

bool GameFixture::stepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Testing before each frame means a condition that already holds costs no frame.
        if (done()) return true;
        step();
    }
    // The last frame may have met the condition, so it is tested once more: maxFrames = 2 gives up
    // to three tests around two frames.
    return done();
}

engine::Scene* GameFixture::scene() const {
    return engine::Director::getInstance()->getRunningScene();
}

std::vector<engine::Node*> GameFixture::nodesInDrawingOrder() const {
    return ::host::nodesInDrawingOrder(scene());
}

bool GameFixture::isShown(const engine::Node* node) {
    return ::host::isShown(node);
}

engine::Node* GameFixture::findImage(const std::string& path) const {
    for (auto* node : nodesInDrawingOrder())
        if (node->getImagePath() == path && isShown(node)) return node;
    return nullptr;
}

engine::Button* GameFixture::findButton(const std::string& image) const {
    auto nodes = nodesInDrawingOrder();
    // Walks backwards because what is drawn last lies on top; hidden buttons are passed over, not
    // taken as a miss.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        auto* button = dynamic_cast<engine::Button*>(*it);
        if (button && button->getNormalImage() == image && isShown(button)) return button;
    }
    return nullptr;
}

std::string GameFixture::lastHostCall(std::size_t from) const {
    // `from` lets a test ignore earlier calls: with `from` = 3, three recorded calls are a
    // failure, and five return the fifth.
    if (host->calls.size() <= from) {
        ADD_FAILURE() << "no host call since call #" << from;
        return "";
    }
    return host->calls.back().str();
}

std::string GameFixture::lastScreen() const {
    const std::vector<std::string> screens = host->screens();
    if (screens.empty()) {
        ADD_FAILURE() << "no screen name was sent";
        return "";
    }
    return screens.back();
}

bool GameFixture::press(const std::string& image) {
    auto* button = findButton(image);
    if (!button) {
        ADD_FAILURE() << "no button " << image << " on screen";
        return false;
    }
    const engine::Vec2 centre = ::host::worldCentre(button);
    // Checked before tapping so that a disabled button fails by name instead of the tap silently
    // doing nothing.
    if (!button->acceptsTouchAt(centre)) {
        ADD_FAILURE() << "button " << image << " does not take touches";
        return false;
    }
    tap(centre);
    // True means the tap was sent, not that the game reacted: touchDown drops touches during a
    // transition.
    return true;
}

void GameFixture::touchDown(engine::Vec2 point, int id) {
    // Touches that start during a scene transition are ignored, as on the device.
    if (engine::Director::getInstance()->isInTransition()) return;
    engine::Director::getInstance()->getEventDispatcher().touchBegan(id, point, scene());
}

void GameFixture::touchMove(engine::Vec2 point, int id) {
    engine::Director::getInstance()->getEventDispatcher().touchMoved(id, point);
}

void GameFixture::touchUp(engine::Vec2 point, int id) {
    engine::Director::getInstance()->getEventDispatcher().touchEnded(id, point);
}

void GameFixture::tap(engine::Vec2 point) {
    touchDown(point);
    // The frame between down and up lets the game run once with the finger held.
    step();
    touchUp(point);
    step();
}

void GameFixture::drag(engine::Vec2 from, engine::Vec2 to, int steps) {
    touchDown(from);
    step();
    for (int i = 1; i <= steps; ++i) {
        // The float casts avoid integer division. From x = 100 to 300 in 10 steps, the first move
        // is at 120 and the last exactly at 300; with 0 steps the loop and its division are
        // skipped.
        touchMove(from + (to - from) * (float(i) / float(steps)));
        step();
    }
    touchUp(to);
    step();
}

void GameFixture::hostAnswers(const std::string& eventName) {
    engine::Director::getInstance()->getEventDispatcher().dispatchCustomEvent(eventName);
}

std::string GameFixture::shot(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The path is relative to the working directory; suite and test name keep equal shot names of
    // different tests apart.
    auto folder = std::filesystem::path("shots") /
                  (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::create_directories(folder);
    auto path = (folder / (name + ".png")).string();
    step(); // draw the current state
    EXPECT_TRUE(renderer->saveScreenshot(path)) << path;
    return path;
}

} // namespace test
