/*
 * Steps a fade frame by frame and checks which of its two scenes is entered, shown, left or
 * destroyed at each point. The transition runs as a scene of its own: on its first frame the
 * incoming scene enters while the outgoing one runs on, at the end of the duration the outgoing
 * one exits, and a frame later the incoming scene takes over and gets its ready call. The log and
 * the stack are compared for replace, push, pop and a fade that is cut short.
 */
#include "CoreTest.h"

#include "engine/core/Actions.h"
#include "engine/core/FadeTransition.h"

namespace coretest {
namespace {

using namespace engine;

// The game's way of leaving a pushed scene through a fade, written on the protected stack.
class FadingDirector : public Director {
public:
    void popSceneWithFade(float seconds) {
        // With fewer than two scenes there is none below to return to, so the call does nothing.
        if (stack_.size() < 2) return;
        stack_.back()->release(); // running_ keeps the leaving scene until the fade is over
        stack_.pop_back();
        cleanupOutgoing_ = true;
        // After the pop, back() is the scene below. It stays on the stack throughout, and the
        // transition itself is not added.
        setNextScene(FadeTransition::create(seconds, stack_.back()));
    }
};

class FadeTransitionTest : public CoreTest {
protected:
    void SetUp() override {
        game = new FadingDirector();
        // Installed before the first scene runs, so that `a` lands on the stack popSceneWithFade()
        // works on.
        Director::installInstance(game);
        a = LoggedScene::create("a", &log);
        run(a);
        log.clear();
    }
    // Null before the fade's first frame and again after the hand-over, since the running scene is
    // then an ordinary one.
    FadeTransition* transition() const {
        return dynamic_cast<FadeTransition*>(director().getRunningScene());
    }
    Director& director() const { return *Director::getInstance(); }

    FadingDirector* game = nullptr;
    Scene* a = nullptr;
};

TEST_F(FadeTransitionTest, ReplaceEntersTheIncomingSceneAtTheStartAndDropsTheOutgoingAtTheEnd) {
    Scene* b = LoggedScene::create("b", &log);
    director().replaceScene(FadeTransition::create(1.0f, b));
    EXPECT_TRUE(director().isInTransition()) << "pending already counts";
    frames(1);
    ASSERT_NE(transition(), nullptr);
    EXPECT_EQ(log, Log{"b.enter"});
    EXPECT_TRUE(a->isRunning()) << "the outgoing scene runs on under the fade";

    // With the frame above this makes 59; the next one completes the 60 frames of one second, and
    // one more does the hand-over.
    frames(58);
    EXPECT_EQ(log, Log{"b.enter"});
    frames(1); // one second in
    EXPECT_EQ(log, (Log{"b.enter", "a.exit", "a.cleanup", "a.dtor"}));
    EXPECT_TRUE(director().isInTransition());
    frames(1);
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(log.back(), "b.ready");
    EXPECT_EQ(director().getSceneStack(), std::vector<Scene*>{b});
}

TEST_F(FadeTransitionTest, ShowsTheOutgoingSceneFadingToTheColourThenTheIncomingFadingIn) {
    Scene* b = Scene::create();
    director().replaceScene(FadeTransition::create(1.0f, b, {255, 0, 0}));
    frames(1);
    FadeTransition* fade = transition();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getColor(), (Color3B{255, 0, 0}));
    // The cover rises to 255 over the first 30 frames and falls over the next 30: frame 1 gives
    // 255 / 30 = 8.5, frame 15 gives 127.5, and frame 59 is back at 8.5. The shown scene changes
    // at frame 30, hidden behind the full cover.
    const struct {
        int frame; // frames since the fade began
        bool showsIncoming;
        int cover;
    } timeline[] = {{1, false, 9},   {15, false, 128}, {29, false, 247},
                    {30, true, 255}, {45, true, 128},  {59, true, 9}};
    int at = 1;
    for (const auto& t : timeline) {
        frames(t.frame - at);
        at = t.frame;
        SCOPED_TRACE(t.frame);
        EXPECT_EQ(fade->getShownScene(), t.showsIncoming ? b : a);
        EXPECT_NEAR(fade->getCoverOpacity(), t.cover, 1);
    }
}

TEST_F(FadeTransitionTest, TouchesAreIgnoredWhileItRuns) {
    Scene* b = Scene::create();
    Node* button = Node::create();
    b->addChild(button);
    int began = 0;
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [&](Touch*) { return ++began > 0; };
    director().getEventDispatcher().addTouchListener(l, button);
    director().replaceScene(FadeTransition::create(0.5f, b));
    frames(1);
    // b has entered and its button runs, but the running scene is the transition.
    EXPECT_TRUE(button->isRunning());
    director().getEventDispatcher().touchBegan(0, {1, 1}, director().getRunningScene());
    EXPECT_EQ(began, 0);
    // Half a second is 30 frames and the hand-over takes one more, so 32 in total are enough.
    frames(31);
    ASSERT_EQ(director().getRunningScene(), b);
    director().getEventDispatcher().touchBegan(1, {1, 1}, b);
    EXPECT_EQ(began, 1);
}

TEST_F(FadeTransitionTest, PopThroughAFadeReentersTheSceneBelowAtTheStart) {
    Scene* b = LoggedScene::create("b", &log);
    director().pushScene(b);
    frames(1);
    log.clear();

    game->popSceneWithFade(0.5f);
    frames(1);
    EXPECT_EQ(log, Log{"a.enter"}) << "the scene below enters when the fade starts";
    EXPECT_TRUE(b->isRunning());
    frames(29);
    EXPECT_EQ(log, (Log{"a.enter", "b.exit", "b.cleanup", "b.dtor"}));
    frames(1);
    EXPECT_EQ(log, (Log{"a.enter", "b.exit", "b.cleanup", "b.dtor", "a.ready"}));
    EXPECT_EQ(director().getRunningScene(), a);
    EXPECT_EQ(director().getSceneStack(), std::vector<Scene*>{a});
}

TEST_F(FadeTransitionTest, PushThroughAFadeKeepsTheOutgoingSceneOnTheStack) {
    Scene* b = LoggedScene::create("b", &log);
    director().pushScene(FadeTransition::create(0.5f, b));
    frames(32);
    // `a` is still on the stack, so it exits without cleanup or destruction.
    EXPECT_EQ(log, (Log{"b.enter", "a.exit", "b.ready"}));
    EXPECT_EQ(director().getSceneStack(), (std::vector<Scene*>{a, b}));
    log.clear();
    director().popScene();
    frames(1);
    EXPECT_EQ(log, (Log{"b.exit", "b.cleanup", "b.dtor", "a.enter", "a.ready"}));
}

TEST_F(FadeTransitionTest, ATransitionCutShortLetsGoOfBothScenes) {
    Scene* b = LoggedScene::create("b", &log);
    director().replaceScene(FadeTransition::create(1.0f, b));
    frames(10);
    Scene* c = LoggedScene::create("c", &log);
    director().replaceScene(c);
    frames(1);
    EXPECT_EQ(director().getRunningScene(), c);
    for (const char* gone : {"a.exit", "a.dtor", "b.exit", "b.cleanup", "b.dtor"})
        EXPECT_NE(at(gone), -1) << gone;
    EXPECT_EQ(director().getSceneStack(), std::vector<Scene*>{c});
}

TEST_F(FadeTransitionTest, ZeroDurationHandsOverOnTheNextFrame) {
    Scene* b = LoggedScene::create("b", &log);
    director().replaceScene(FadeTransition::create(0, b));
    // One frame starts the transition and the next hands over; even without a duration the calls
    // come in the usual order.
    frames(2);
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_EQ(log, (Log{"b.enter", "a.exit", "a.cleanup", "a.dtor", "b.ready"}));
    EXPECT_EQ(FadeTransition::create(1, nullptr), nullptr);
}

} // namespace
} // namespace coretest
