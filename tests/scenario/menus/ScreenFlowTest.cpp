// The scene stack: every menu scene holds its layer alone, named "main_layer"; forward goes
// by push, back by CustomDirector::popSceneWithTransition, and what is below is shown again
// as it was, not made anew.
#include "menus/MenuFixture.h"

#include "Data/StageManager.h"
#include "Play/Play.h"
#include "Scenes/SectionSelectLayer.h"
#include "Scenes/Splash.h"
#include "Scenes/StageSelect.h"
#include "Scenes/StageSelectLayer.h"
#include "Scenes/Top.h"
#include "Tools/CustomDirector.h"

#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/Button.h"
#include "engine/render/Sprite.h"

namespace test {
namespace {

// Most tests here store a small catalogue, walk to a screen with the fixture's helpers, and keep
// raw pointers to scenes, layers or rows. After a transition the same pointers are compared again,
// so an equal address shows that the object was reused and not built anew. The last two tests skip
// the launch and call CustomDirector directly, to reach the two ends of a pop: one scene on the
// stack, and none.
class ScreenFlowTest : public MenuFixture {};

TEST_F(ScreenFlowTest, EveryMenuSceneHoldsOnlyItsLayerNamedMainLayer) {
    storeCatalogue(catalogue({2}));
    launch();
    struct Case {
        const char* name;
        engine::Scene* (*make)();
        bool (*isScreen)(engine::Node*);
    };
    // The double negation makes each lambda return bool. Without it the deduced type would be a
    // pointer, and the lambda would not convert to the isScreen function pointer.
    const Case cases[] = {
        {"splash", &Splash::createScene,
         [](engine::Node* n) { return !!dynamic_cast<Splash*>(n); }},
        {"top", &Top::createScene, [](engine::Node* n) { return !!dynamic_cast<Top*>(n); }},
        {"stage select", &StageSelect::createScene,
         [](engine::Node* n) { return !!dynamic_cast<StageSelect*>(n); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene* made = c.make();
        ASSERT_NE(made, nullptr);
        // An assertion that stops the test, because the lines after it index the first child.
        ASSERT_EQ(made->getChildrenCount(), 1u);
        EXPECT_EQ(made->getChildren()[0]->getName(), "main_layer");
        EXPECT_TRUE(c.isScreen(made->getChildren()[0]));
    }
    // The play scene holds its layer alone too, with no name.
    engine::Scene* play = Play::createScene(1, 1);
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<Play*>(play->getChildren()[0]), nullptr);
    EXPECT_EQ(play->getChildren()[0]->getName(), "");
}

TEST_F(ScreenFlowTest, BackFromStageSelectPopsToTheSameTitle) {
    storeCatalogue(catalogue({3}));
    launchToTop();
    auto* director = engine::Director::getInstance();
    // Taken before the push, so that they can be compared with what the pop brings back.
    engine::Scene* titleScene = scene();
    Top* title = screenLayer<Top>();
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(director->getSceneStack().size(), 1u);

    ASSERT_TRUE(press("image/top/btn_start.png"));
    settle();
    ASSERT_NE(stageSelect(), nullptr);
    EXPECT_EQ(director->getSceneStack().size(), 2u);
    // The front of the stack is its bottom: the title stays there while the stage select runs
    // above it.
    EXPECT_EQ(director->getSceneStack().front(), titleScene);

    ASSERT_TRUE(press("image/stage/btn_back_off.png"));
    settle();
    EXPECT_EQ(director->getSceneStack().size(), 1u);
    EXPECT_EQ(scene(), titleScene);
    EXPECT_EQ(screenLayer<Top>(), title);
    // The count covers the whole test, so the one report is that of the launch; coming back must
    // not add a second.
    EXPECT_EQ(screensNamed("トップ"), 1) << "the title's initialiser ran again";
    EXPECT_EQ(audioCalls("playMusic"), 1) << "the music was started again";
}

TEST_F(ScreenFlowTest, LeavingPlayPopsToTheSameStageSelectShowingTheStatusesOfTheMoment) {
    storeCatalogue(catalogue({3, 2, 1}));
    launchToStageSelect();
    auto* director = engine::Director::getInstance();
    StageSelect* select = stageSelect();
    engine::Scene* selectScene = scene();

    tap(rowCentre(select->stageLayer->cells, 0));
    // Lets the slide to the question list end, since taps during a slide are ignored.
    stepSeconds(0.6f);
    tap(rowCentre(select->sectionLayer->cells, 0));
    settle();
    ASSERT_EQ(director->getSceneStack().size(), 3u) << "play is pushed over the stage select";
    EXPECT_NE(scene(), selectScene);

    // Progress made while playing: stage 1 cleared, stage 2 opened; stage 3 stays closed.
    for (int q = 1; q <= 3; ++q)
        StageManager::setSectionStatus(1, q, StageManager::StageStatus::Clear);
    StageManager::setSectionStatus(2, 1, StageManager::StageStatus::Open);
    // A copy, not a reference, because the layer's own vector changes when rows are rebuilt. The
    // old pointers are only compared, never dereferenced.
    const std::vector<engine::Sprite*> rowsBefore = select->stageLayer->cells;
    CustomDirector::getInstance()->popSceneWithTransition(0.5f);
    settle();
    EXPECT_EQ(scene(), selectScene);
    EXPECT_EQ(stageSelect(), select);
    EXPECT_EQ(director->getSceneStack().size(), 2u);
    stepSeconds(0.6f);
    const std::vector<engine::Sprite*>& rows = select->stageLayer->cells;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[0], rowsBefore[0]) << "the cleared stage's row was built again";
    EXPECT_EQ(rows[0]->getImagePath(), "image/stage/stage_open.png");
    // The mark is the row's last child. Which stamp frame it shows depends on the time elapsed, so
    // only the lock is ruled out.
    EXPECT_NE(rows[0]->getChildren().back()->getImagePath(), "image/stage/lock_open.png")
        << "a stamp in place of the open lock";
    EXPECT_NE(rows[1], rowsBefore[1]) << "the opened stage's row was built again";
    EXPECT_EQ(rows[1]->getImagePath(), "image/stage/stage_open.png");
    EXPECT_EQ(rows[2], rowsBefore[2]) << "the row that did not change was kept";
    // The stage list is back in the middle and the question list waits one screen width to the
    // right: 320 + 640 = 960.
    EXPECT_EQ(select->stageLayer->getPosition(), engine::Vec2(320, 535));
    EXPECT_EQ(select->sectionLayer->getPosition(), engine::Vec2(960, 535));
}

TEST_F(ScreenFlowTest, ThePoppedScreenIsCleanedUpAndReleased) {
    storeCatalogue(catalogue({1, 1}));
    launchToTop();
    StageManager::setSectionStatus(1, 1, StageManager::StageStatus::Clear);
    StageManager::setSectionStatus(2, 1, StageManager::StageStatus::Clear);
    openStageSelect();
    // Leave while the second stamp is still being pressed.
    engine::RefPtr<engine::Sprite> stamp(dynamic_cast<engine::Sprite*>(
        stageSelect()->stageLayer->cells.at(1)->getChildren().back()));
    ASSERT_TRUE(stamp);
    ASSERT_EQ(stamp->getImagePath(), "image/stage/sumi_00.png") << "not yet pressed";
    engine::RefPtr<engine::Button> back(stageSelect()->backButton);
    ASSERT_TRUE(back);
    ASSERT_TRUE(press("image/stage/btn_back_off.png"));
    settle();
    ASSERT_NE(screenLayer<Top>(), nullptr);
    // The rows' pressing was stopped with the popped screen (it held the rows).
    EXPECT_EQ(stamp->getParent()->getParent()->getNumberOfRunningActions(), 0u);
    // The stamp may have advanced during the transition, so whatever frame it reached is the
    // reference. Two more seconds would be enough to finish a pressing that still ran, as it takes
    // about 1.1 s in all.
    const std::string shown = stamp->getImagePath();
    stepSeconds(2);
    EXPECT_EQ(stamp->getImagePath(), shown) << "the popped screen's stamps were stopped";
    EXPECT_EQ(back->getParent(), nullptr) << "the popped screen was released";
    // The stage list's rows are kept for the next entry, out of every scene.
    EXPECT_EQ(stamp->getScene(), nullptr);
    EXPECT_FALSE(stamp->isRunning());
}

TEST_F(ScreenFlowTest, PopFadesThroughBlackForItsDuration) {
    storeCatalogue(catalogue({1}));
    launchToStageSelect();
    CustomDirector::getInstance()->popSceneWithTransition(0.5f);
    // The fade may start some frames after the call, so frames are counted from the first one that
    // reports a transition.
    ASSERT_TRUE(stepUntil([] { return engine::Director::getInstance()->isInTransition(); }, 3));
    // Half-way through the fade (15 frames of 30), the frame is black, give or take a frame.
    step(14);
    const auto middle = renderer->readPixel(320, 568);
    // The sum of three channels is at most 765. One frame off the middle of a 15-frame half leaves
    // about 1/15 of the brightness, 51 for white, which 80 still admits.
    EXPECT_LE(int(middle.r) + middle.g + middle.b, 80);
    // 14 + 17 = 31 frames, one past the 30 that 0.5 s takes.
    step(17);
    EXPECT_FALSE(engine::Director::getInstance()->isInTransition());
    EXPECT_NE(screenLayer<Top>(), nullptr);
}

TEST_F(ScreenFlowTest, PopOfTheLastSceneEndsTheDirector) {
    auto* director = CustomDirector::getInstance();
    ASSERT_NE(director, nullptr);
    director->runWithScene(engine::Scene::create());
    // A frame must pass for the scene to become the running one before it is popped.
    step();
    director->popSceneWithTransition(0.5f);
    step();
    EXPECT_TRUE(director->isEnded());
}

TEST_F(ScreenFlowTest, PopWithoutARunningSceneIsReportedToTheLog) {
    // Created before the call so that its message is captured.
    engine::LogCapture log;
    CustomDirector::getInstance()->popSceneWithTransition(0.5f);
    bool reported = false;
    // Both fragments must stand in the same line; one matching line is enough.
    for (const auto& line : log.lines())
        reported |= line.find("running scene should not null") != std::string::npos &&
                    line.find("popSceneWithTransition") != std::string::npos;
    EXPECT_TRUE(reported);
    // Unlike the pop of the last scene, this one leaves the director going.
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

} // namespace
} // namespace test
