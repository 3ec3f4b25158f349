// The application object: the launch sequence, the first-run unlock, and the trips to the
// background and back.
#include "menus/MenuFixture.h"

#include "Data/GameManager.h"
#include "Platform/AppDelegate.h"
#include "Platform/SoundManager.h"
#include "Scenes/Splash.h"
#include "Tools/CustomDirector.h"

#include "engine/app/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace test {
namespace {

using Status = StageManager::StageStatus;

class LaunchTest : public MenuFixture {
protected:
    /// A new process on the same store: a fresh director and application object, launched.
    void launchAgain(engine::Size frame = {640, 1136}) {
        // The old director goes first because constructing AppDelegate is what installs the new
        // one. Search paths are cleared since a launch appends to them and they would otherwise
        // pile up from run to run. The key-value store is left as it is, which makes this a second
        // launch and not a fresh install. The frame size has to be set before launch(), so that
        // the view's scale is worked out from it.
        engine::Director::destroyInstance();
        engine::Files::getInstance().clearSearchPaths();
        app = std::make_unique<AppDelegate>();
        engine::Director::getInstance()->getView().setFrameSize(frame);
        launch();
    }
};

TEST_F(LaunchTest, FreshInstallOpensTheFirstQuestionOnceAndSecondLaunchLeavesIt) {
    auto& store = engine::KeyValueStore::getInstance();
    ASSERT_FALSE(store.hasKey("FirstBoot"));
    launch();
    // The fallback true makes a missing key fail here, just as -1 does for the status below, so
    // both checks need a value that was really stored.
    EXPECT_FALSE(store.getBool("FirstBoot", true));
    EXPECT_EQ(store.getInt("StageStatus1-1", -1), 1);
    EXPECT_FALSE(store.hasKey("StageStatus1-2"));

    // The player clears the question; a later launch must not open it again.
    StageManager::setSectionStatus(1, 1, Status::Clear);
    launchAgain();
    EXPECT_FALSE(store.getBool("FirstBoot", true));
    // Clear is stored as 2 and Open as 1, so a repeated first-run unlock would show up here as a
    // 1.
    EXPECT_EQ(store.getInt("StageStatus1-1", -1), 2);
}

TEST_F(LaunchTest, LaunchFindsTheGamesFilesLoadsItsSoundsSilentlyAndRunsTheSplash) {
    ASSERT_NE(CustomDirector::getInstance(), nullptr) << "the application object installs it";
    // The game names its sounds, catalogue and particle files by their plain names.
    const char* const plainNames[] = {SoundManager::kBgmFile, "Stage.json", "seikai_texture.plist"};
    auto& files = engine::Files::getInstance();
    for (const char* name : plainNames)
        ASSERT_FALSE(files.isFileExist(name)) << name;
    launch();
    for (const char* name : plainNames)
        EXPECT_TRUE(files.isFileExist(name)) << name;

    // Every sound is loaded ahead of its first use, and nothing plays yet.
    std::vector<std::string> loaded;
    for (const auto& call : audio->calls()) {
        EXPECT_TRUE(call.name == "preloadMusic" || call.name == "preloadEffect") << call.name;
        loaded.push_back(call.args.empty() ? "" : call.args[0]);
    }
    for (auto type : {SoundManager::SeType::CorrectAnswer, SoundManager::SeType::IncorrectAnswer,
                      SoundManager::SeType::PlayTap, SoundManager::SeType::Tap})
        EXPECT_NE(std::find(loaded.begin(), loaded.end(), SoundManager::seFile(type)), loaded.end())
            << SoundManager::seFile(type);

    // The splash scene is the first scene: run, not brought in by a transition.
    auto* director = engine::Director::getInstance();
    ASSERT_EQ(director->getSceneStack().size(), 1u);
    EXPECT_FALSE(director->isInTransition());
    engine::Scene* first = director->getSceneStack().front();
    EXPECT_NE(dynamic_cast<Splash*>(first->getChildByName("main_layer")), nullptr);
    step();
    EXPECT_EQ(scene(), first);
}

TEST_F(LaunchTest, ShowAllScalesByTheSmallerRatio) {
    struct Case {
        engine::Size frame;
        float scale;
    };
    // The design size is 640 x 1136. For 1080 x 1920 the ratios are 1.6875 and about 1.690, so
    // width decides; for 1536 x 2048 they are 2.4 and about 1.803, so height decides.
    for (const Case& c : {Case{{1080, 1920}, 1.6875f}, Case{{1536, 2048}, 2048.0f / 1136},
                          Case{{640, 1136}, 1.0f}}) {
        launchAgain(c.frame);
        EXPECT_FLOAT_EQ(engine::Director::getInstance()->getView().getScale(), c.scale)
            << c.frame.width << "x" << c.frame.height;
    }
}

TEST_F(LaunchTest, BackgroundStopsTheFrameLoopAndForegroundRestartsItMusicUntouched) {
    launchToTop();
    auto* director = engine::Director::getInstance();
    // Both counts are taken after the title has come up, which keeps the preloads and the start of
    // the music out of the comparison.
    const std::size_t audioBefore = audio->calls().size();
    const unsigned long framesBefore = director->getTotalFrames();

    app->applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    step(30);
    EXPECT_EQ(director->getTotalFrames(), framesBefore) << "no frames run in the background";

    app->applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
    step(3);
    // Exactly three more: the 30 steps asked for in the background are dropped, not caught up on
    // return.
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 3);
    EXPECT_EQ(audio->calls().size(), audioBefore) << "music is neither paused nor resumed";
    EXPECT_TRUE(audio->isMusicPlaying());
}

} // namespace
} // namespace test
