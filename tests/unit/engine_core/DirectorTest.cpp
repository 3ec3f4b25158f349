/*
 * Drives the director frame by frame and checks when a scene switch takes hold, in what order the
 * scenes hear of it and who owns them afterwards. LoggedScene writes its life-cycle calls into the
 * shared log, so comparing the log with a literal list checks the calls and their order together.
 * Tests request a switch, run frames() to let it happen, and clear the log beforehand to drop the
 * entries of the set-up. The last test works on the stack's references directly, through a
 * subclass.
 */
#include "CoreTest.h"

#include "engine/core/ActionManager.h"
#include "engine/core/Actions.h"

namespace coretest {
namespace {

using namespace engine;

using DirectorTest = CoreTest;

TEST_F(DirectorTest, TheFirstSceneRunsFromTheNextFrame) {
    Scene* a = LoggedScene::create("a", &log);
    director().runWithScene(a);
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(director().getRunningScene(), a);
    EXPECT_EQ(log, (Log{"a.enter", "a.ready"}));
    EXPECT_EQ(director().getSceneStack(), std::vector<Scene*>{a});
    EXPECT_EQ(director().getTotalFrames(), 1u);
}

TEST_F(DirectorTest, ReplaceSwitchesAtTheStartOfTheNextFrameAndReleasesTheOldScene) {
    Scene* a = LoggedScene::create("a", &log);
    run(a);
    log.clear();
    Scene* b = LoggedScene::create("b", &log);
    // Requested from inside a frame (a delayed call), as a button would.
    a->scheduleOnce([&] { director().replaceScene(b); }, 0);
    frames(1);
    EXPECT_EQ(director().getRunningScene(), a) << "the switch waits for the next frame";
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_EQ(log, (Log{"a.exit", "a.cleanup", "a.dtor", "b.enter", "b.ready"}));
    EXPECT_EQ(director().getSceneStack(), std::vector<Scene*>{b});
}

TEST_F(DirectorTest, PushKeepsTheSceneBelowAndPopReturnsToIt) {
    Scene* a = LoggedScene::create("a", &log);
    run(a);
    Node* mover = Node::create();
    a->addChild(mover);
    mover->runAction(MoveTo::create(1, {60, 0}));
    log.clear();

    Scene* b = LoggedScene::create("b", &log);
    director().pushScene(b);
    frames(1);
    EXPECT_EQ(log, (Log{"a.exit", "b.enter", "b.ready"})) << "pushed over: no cleanup";
    EXPECT_EQ(director().getSceneStack(), (std::vector<Scene*>{a, b}));
    // Sampled after the switch, so the 30 paused frames are compared with where the move really
    // stopped. An action that kept running would have covered about half of its 60 units by then.
    const float x = mover->getPosition().x;
    frames(30);
    EXPECT_EQ(mover->getPosition().x, x) << "the scene below is paused";

    log.clear();
    director().popScene();
    EXPECT_EQ(director().getRunningScene(), b);
    frames(1);
    EXPECT_EQ(log, (Log{"b.exit", "b.cleanup", "b.dtor", "a.enter", "a.ready"}));
    EXPECT_EQ(director().getRunningScene(), a);
    EXPECT_TRUE(mover->isRunningAnyAction()) << "its actions resume";
    EXPECT_EQ(mover->getPosition().x, x) << "from the time of the frame it came back";
    frames(1);
    EXPECT_GT(mover->getPosition().x, x);
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheRun) {
    run(LoggedScene::create("a", &log));
    log.clear();
    // With nothing below it, the pop ends the run: isEnded() is true at once, while the scene
    // itself is let go in the next frame.
    director().popScene();
    EXPECT_TRUE(director().isEnded());
    frames(1);
    EXPECT_EQ(log, (Log{"a.exit", "a.cleanup", "a.dtor"}));
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_TRUE(director().getSceneStack().empty());
}

TEST_F(DirectorTest, EndReleasesEveryScene) {
    run(LoggedScene::create("a", &log));
    director().pushScene(LoggedScene::create("b", &log));
    frames(1);
    log.clear();
    director().end();
    EXPECT_TRUE(log.empty()) << "a handler that ends the run may still be inside the scene";
    frames(1);
    // `a` has no exit here because it already got one when `b` was pushed over it. The scene that
    // was running is destroyed last.
    EXPECT_EQ(log, (Log{"b.exit", "b.cleanup", "a.cleanup", "a.dtor", "b.dtor"}));
}

TEST_F(DirectorTest, FrameRunsQueueThenHooksThenActionsAndDrainsThePool) {
    Scene* scene = Scene::create();
    run(scene);
    Node* node = Node::create();
    scene->addChild(node);
    // Registered in the reverse of the expected order, so the log can come out right only if the
    // frame itself sets the order.
    node->runAction(CallFunc::create([&] { log.push_back("action"); }));
    director().getScheduler().schedule([&](float) { log.push_back("hook"); });
    director().getScheduler().performInMainThread([&] { log.push_back("queue"); });
    Node* loose = Node::create();
    loose->retain();
    // One reference belongs to the pool and one to the test; the drain takes the first, and the
    // release at the end gives back the second.
    EXPECT_EQ(loose->getReferenceCount(), 2u);
    frames(1);
    EXPECT_EQ(log, (Log{"queue", "hook", "action"}));
    EXPECT_EQ(loose->getReferenceCount(), 1u) << "the pool is drained at the end of the frame";
    EXPECT_EQ(AutoreleasePool::pendingCount(), 0u);
    loose->release();
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFrames) {
    run(Scene::create());
    int hooks = 0;
    director().getScheduler().schedule([&](float) { ++hooks; });
    director().stopAnimation();
    EXPECT_FALSE(director().isAnimating());
    frames(10);
    EXPECT_EQ(hooks, 0);
    EXPECT_EQ(director().getTotalFrames(), 1u);
    director().startAnimation();
    frames(2);
    EXPECT_EQ(hooks, 2);
    EXPECT_EQ(director().getTotalFrames(), 3u);
}

TEST_F(DirectorTest, SceneSwitchCancelsTouchesOfTheOutgoingScene) {
    Scene* a = Scene::create();
    run(a);
    Node* button = Node::create();
    a->addChild(button);
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [](Touch*) { return true; };
    l->onTouchCancelled = [&](Touch*) { log.push_back("cancelled"); };
    l->onTouchEnded = [&](Touch*) { log.push_back("ended"); };
    director().getEventDispatcher().addTouchListener(l, button);
    director().getEventDispatcher().touchBegan(0, {1, 1}, a);
    director().pushScene(Scene::create());
    frames(1);
    // The switch has already cancelled the touch, so this end finds no claimer and logs nothing.
    director().getEventDispatcher().touchEnded(0, {1, 1});
    EXPECT_EQ(log, Log{"cancelled"});
}

// A game's own director: scene-stack operations written against the protected members.
class GameDirector : public Director {
public:
    /// Replaces the whole stack with `scene`.
    void resetTo(Scene* scene) {
        // The stack owns one reference to each entry, so it is given back before the list is
        // cleared. A running scene outlives this, since the director holds it separately until the
        // switch.
        for (Scene* s : stack_)
            s->release();
        stack_.clear();
        // Matches the release above: an entry without its own reference would be released once too
        // often when it leaves the stack.
        scene->retain();
        stack_.push_back(scene);
        // Set before the switch is requested, so that the outgoing scene gets its cleanup, unlike
        // a scene that is merely pushed over.
        cleanupOutgoing_ = true;
        setNextScene(scene);
    }
    Scene* pending() const { return next_; }
};

TEST_F(DirectorTest, AGameSubclassWorksOnTheProtectedStack) {
    auto* game = new GameDirector();
    Director::installInstance(game);
    EXPECT_EQ(Director::getInstance(), game);
    run(LoggedScene::create("a", &log));
    director().pushScene(LoggedScene::create("b", &log));
    frames(1);
    log.clear();
    Scene* c = LoggedScene::create("c", &log);
    game->resetTo(c);
    EXPECT_EQ(game->pending(), c);
    frames(1);
    // `a` left the stack without cleanup (it was not running); `b` was the running scene.
    EXPECT_EQ(log, (Log{"a.dtor", "b.exit", "b.cleanup", "b.dtor", "c.enter", "c.ready"}));
    EXPECT_EQ(director().getSceneStack(), std::vector<Scene*>{c});
}

} // namespace
} // namespace coretest
