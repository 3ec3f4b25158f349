#include "CoreTest.h"

#include "engine/core/ActionManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Scheduler.h"

#include <memory>

namespace coretest {
namespace {

using namespace engine;

// A node that shows "images" by recording them (the engine core has no textures).
struct FrameProbe : Node {
    bool setImage(const std::string& path) override {
        shown.push_back(path);
        path_ = path;
        return true;
    }
    const std::string& getImagePath() const override { return path_; }
    std::vector<std::string> shown;
    std::string path_;
};

class ActionTest : public CoreTest {
protected:
    void SetUp() override {
        scene = Scene::create();
        run(scene);
    }
    /// A node in the running scene.
    Node* addNode() {
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }
    void steps(int count, float dt) {
        for (int i = 0; i < count; ++i)
            director().getActionManager().update(dt);
    }
    Scene* scene = nullptr;
};

TEST_F(ActionTest, SequenceCarriesOvershootIntoTheNextStep) {
    const struct {
        float dt;
        float first, second;       // durations of two delays
        int firstStep, secondStep; // 1-based step on which each delay's CallFunc runs
    } cases[] = {
        {0.1f, 0.25f, 0.25f, 3, 5}, // without carry-over the second would end on step 6
        {kFrame, 0.5f, 0.5f, 30, 60},
        {1.0f, 0.25f, 0.25f, 1, 1}, // one long step runs through the whole sequence
        {0.3f, 0.0f, 0.6f, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << ", " << c.first << " + " << c.second);
        Node* node = addNode();
        int step = 0, firstAt = 0, secondAt = 0;
        node->runAction(Sequence::create(
            {DelayTime::create(c.first), CallFunc::create([&] { firstAt = step; }),
             DelayTime::create(c.second), CallFunc::create([&] { secondAt = step; })}));
        for (step = 1; step <= 200 && node->isRunningAnyAction(); ++step)
            director().getActionManager().update(c.dt);
        EXPECT_EQ(firstAt, c.firstStep);
        EXPECT_EQ(secondAt, c.secondStep);
        EXPECT_FALSE(node->isRunningAnyAction());
        node->removeFromParent();
    }
}

TEST_F(ActionTest, OvershootMovesTheNextMoveAlready) {
    Node* node = addNode();
    node->runAction(
        Sequence::create({MoveTo::create(0.25f, {100, 0}), MoveTo::create(0.25f, {100, 100})}));
    steps(1, 0.3f); // 0.05 s into the second move: a fifth of the way up
    EXPECT_NEAR(node->getPosition().x, 100, 1e-3f);
    EXPECT_NEAR(node->getPosition().y, 20, 1e-3f);
    steps(1, 0.3f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_FALSE(node->isRunningAnyAction());
}

TEST_F(ActionTest, RepeatRunsItsActionExactlyTheGivenNumberOfTimes) {
    const struct {
        unsigned times;
        float dt;
        int stepsToRun;
    } cases[] = {{3, kFrame, 120}, {3, 10.0f, 1}, {1, kFrame, 60}, {0, kFrame, 10}, {5, 0.25f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.times << " times, dt " << c.dt);
        Node* node = addNode();
        int calls = 0;
        node->runAction(Repeat::create(
            Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })}),
            c.times));
        steps(c.stepsToRun, c.dt);
        const int expected = std::min<int>(static_cast<int>(c.times),
                                           static_cast<int>(c.stepsToRun * c.dt / 0.1f + 1e-3f));
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(node->isRunningAnyAction(), expected < static_cast<int>(c.times));
        node->removeFromParent();
    }
}

TEST_F(ActionTest, RepeatForeverKeepsGoingUntilStopped) {
    Node* node = addNode();
    int ticks = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++ticks; })})));
    steps(60, kFrame);
    EXPECT_EQ(ticks, 10);
    steps(1, 0.35f); // several rounds in one step
    EXPECT_EQ(ticks, 13);
    EXPECT_TRUE(node->isRunningAnyAction());
    node->stopAllActions();
    steps(60, kFrame);
    EXPECT_EQ(ticks, 13);

    // An inner action that takes no time runs once per step, not endlessly.
    int instant = 0;
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++instant; })));
    steps(3, kFrame);
    EXPECT_EQ(instant, 3);
}

TEST_F(ActionTest, ActionsPauseWhileTheNodeIsOffTheStage) {
    RefPtr<Node> node(Node::create());
    node->runAction(MoveTo::create(1.0f, {60, 0}));
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0)) << "never entered: paused";
    // Its time counts from the frame it enters: that frame and 30 more are 0.5 s.
    scene->addChild(node.get());
    frames(31);
    EXPECT_NEAR(node->getPosition().x, 30, 1e-3f);
    node->removeFromParent(false); // off the stage, no cleanup: paused, not dropped
    frames(30);
    EXPECT_NEAR(node->getPosition().x, 30, 1e-3f);
    EXPECT_TRUE(node->isRunningAnyAction());
    scene->addChild(node.get());
    frames(30);
    EXPECT_NEAR(node->getPosition().x, 59, 1e-3f) << "resumed at the frame it came back";
    frames(1);
    EXPECT_NEAR(node->getPosition().x, 60, 1e-3f);
    EXPECT_FALSE(node->isRunningAnyAction());
}

TEST_F(ActionTest, ManagerHoldsTargetsAndCleanupDropsTheirActions) {
    Node* node = LoggedNode::create("n", &log);
    scene->addChild(node);
    node->runAction(DelayTime::create(10));
    frames(1);
    node->removeFromParent(false); // no cleanup: only the action manager holds it now
    frames(1);
    EXPECT_EQ(at("n.dtor"), -1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_NE(at("n.dtor"), -1);

    log.clear();
    Node* other = LoggedNode::create("o", &log);
    scene->addChild(other);
    log.clear();
    other->runAction(RepeatForever::create(DelayTime::create(1)));
    frames(1);
    other->removeFromParent(); // with cleanup: actions go, and so does the node
    EXPECT_EQ(log, (Log{"o.exit", "o.cleanup", "o.dtor"}));
}

TEST_F(ActionTest, StopByTagAndByActionAffectOnlyThatAction) {
    Node* node = addNode();
    Action* move = node->runAction(MoveTo::create(1, {10, 0}));
    Action* fade = node->runAction(FadeOut::create(1));
    fade->setTag(5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopActionByTag(5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAction(move);
    EXPECT_FALSE(node->isRunningAnyAction());
    EXPECT_EQ(node->runAction(nullptr), nullptr);
}

TEST_F(ActionTest, IntervalActionsInterpolateFromWhereTheTargetIsAtTheirStart) {
    Node* node = addNode();
    node->setOpacity(100);
    node->setScale(2);
    node->runAction(FadeIn::create(1));
    node->runAction(ScaleTo::create(1, 4, 1));
    steps(1, 0.5f);
    EXPECT_EQ(node->getOpacity(), 178); // 100 + (255 − 100) / 2, rounded
    EXPECT_FLOAT_EQ(node->getScaleX(), 3);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.5f);
    steps(1, 0.5f);
    EXPECT_EQ(node->getOpacity(), 255);
    node->runAction(FadeOut::create(0.2f));
    steps(1, 0.1f);
    EXPECT_EQ(node->getOpacity(), 128);
    node->runAction(FadeTo::create(0, 30)); // zero duration: done at the first step
    steps(1, kFrame);
    EXPECT_EQ(node->getOpacity(), 30);
}

TEST_F(ActionTest, CallFuncThatStopsItsOwnSequenceEndsIt) {
    Node* node = addNode();
    bool after = false;
    node->runAction(Sequence::create({CallFunc::create([node] { node->stopAllActions(); }),
                                      CallFunc::create([&] { after = true; })}));
    steps(1, kFrame);
    EXPECT_FALSE(after);
    EXPECT_FALSE(node->isRunningAnyAction());
}

TEST_F(ActionTest, RemoveSelfInASequenceRemovesTheNodeSafely) {
    Node* node = LoggedNode::create("n", &log);
    scene->addChild(node);
    log.clear();
    node->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}));
    frames(6); // the frame that started it, and five more
    EXPECT_EQ(node->getParent(), scene);
    frames(1); // 0.1 s: the delay ends and the removal runs in the same frame
    EXPECT_EQ(log, (Log{"n.exit", "n.cleanup", "n.dtor"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionTest, AnimateShowsEachFrameForItsTimeAndCanRestore) {
    const struct {
        bool restore;
        std::vector<std::string> shownAfter; // what the node was told to show, in order
    } cases[] = {{false, {"a", "b", "c"}}, {true, {"a", "b", "c", "orig"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.restore);
        auto* node = new FrameProbe();
        node->autorelease();
        node->setImage("orig");
        node->shown.clear();
        scene->addChild(node);
        node->runAction(Animate::create({"a", "b", "c"}, 0.1f, c.restore));
        steps(5, kFrame); // 0.083 s: still the first frame
        EXPECT_EQ(node->shown, (std::vector<std::string>{"a"}));
        steps(1, kFrame); // 0.1 s: the second frame
        EXPECT_EQ(node->shown, (std::vector<std::string>{"a", "b"}));
        steps(12, kFrame);
        EXPECT_EQ(node->shown, c.shownAfter);
        EXPECT_FALSE(node->isRunningAnyAction());
        node->removeFromParent();
    }
}

TEST_F(ActionTest, AnimateStoppedHalfwayRestoresTheOriginalImage) {
    auto* node = new FrameProbe();
    node->autorelease();
    node->setImage("orig");
    scene->addChild(node);
    node->runAction(RepeatForever::create(Animate::create({"a", "b"}, 0.1f, true)));
    steps(9, kFrame);
    EXPECT_EQ(node->getImagePath(), "b");
    node->removeFromParent(); // cleanup stops the animation
    EXPECT_EQ(node->getImagePath(), "orig");
    EXPECT_EQ(Animate::create({}, 0.1f), nullptr);
}

// In a frame, touches and the scene switch come before the actions are stepped. An action
// started there starts at that frame's time, so it is not stepped with the frame's whole time;
// one started by a step (a CallFunc) counts from the next frame on. Either way a 0.5 s delay
// ends on the 30th frame after the one that started it.
TEST_F(ActionTest, AFramesActionsCountFromTheFrameThatStartedThem) {
    Node* node = addNode();
    int frame = 0, firstEnded = 0, secondEnded = 0, fromHookEnded = 0;
    node->runAction(Sequence::create(
        {DelayTime::create(0.5f), CallFunc::create([&] {
             firstEnded = frame;
             node->runAction(Sequence::create(
                 {DelayTime::create(0.5f), CallFunc::create([&] { secondEnded = frame; })}));
         })}));
    // A per-frame hook runs in the frame before the actions; what it starts counts from then.
    bool started = false;
    director().getScheduler().schedule([&](float) {
        if (started || frame != 5) return;
        started = true;
        node->runAction(Sequence::create(
            {DelayTime::create(0.5f), CallFunc::create([&] { fromHookEnded = frame; })}));
    });
    for (frame = 0; frame <= 70; ++frame)
        frames(1);
    EXPECT_EQ(firstEnded, 30);
    EXPECT_EQ(secondEnded, 60);
    EXPECT_EQ(fromHookEnded, 35);
}

// Runs an action as it is but never says it is idle: the manager steps it every frame.
class EveryStep : public Action {
public:
    static EveryStep* create(Action* inner) {
        auto* a = new EveryStep();
        a->inner_ = inner;
        inner->retain();
        a->autorelease();
        return a;
    }
    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        inner_->startWithTarget(target);
    }
    float step(float dt) override { return inner_->step(dt); }
    bool isDone() const override { return inner_->isDone(); }
    void stop() override { inner_->stop(); }

private:
    ~EveryStep() override { inner_->release(); }
    Action* inner_ = nullptr;
};

// An idle action (a delay, an animation between its frames) is stepped only as its idle time
// ends, with the steps held back: what it does, and when, is what stepping it every frame
// does, through pauses and stops too. Each case runs the same action both ways side by side,
// then alone: frame by frame it must do what the one stepped every frame did, beside an action
// whose target is off the stage (paused).
TEST_F(ActionTest, IdleActionsAreSteppedOnlyWhenTheyActWithTheSameResult) {
    using Make = Action* (*)(int* called, const int* frame);
    const struct {
        const char* name;
        Make make;
        int removedAt, addedAt, stoppedAt; // frames (0: never)
        int mostSteps;                     // at most this many frames step the idle one
        bool uneven;                       // every seventh frame lasts two
    } cases[] = {
        {"title arrows",
         [](int*, const int*) -> Action* {
             return RepeatForever::create(Animate::create({"a", "b", "c"}, 0.25f, true));
         },
         0, 0, 0, 30, false},
        {"title arrows, frames of two lengths",
         [](int*, const int*) -> Action* {
             return RepeatForever::create(Animate::create({"a", "b", "c"}, 0.25f, true));
         },
         0, 0, 0, 80, true},
        {"delay paused halfway",
         [](int* called, const int* frame) -> Action* {
             return Sequence::create(
                 {DelayTime::create(1.0f), CallFunc::create([=] { *called = *frame; })});
         },
         20, 50, 0, 8, false},
        {"delay paused and back within a frame",
         [](int* called, const int* frame) -> Action* {
             return Sequence::create(
                 {DelayTime::create(1.0f), CallFunc::create([=] { *called = *frame; })});
         },
         30, 30, 0, 8, false},
        {"animation stopped while idle",
         [](int*, const int*) -> Action* {
             return RepeatForever::create(Animate::create({"a", "b"}, 0.5f, true));
         },
         0, 0, 40, 8, false},
    };
    constexpr int kFrames = 150;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What the action stepped every frame shows (images so far) and calls, frame by frame.
        std::vector<std::size_t> shownBy(kFrames + 1);
        std::vector<std::string> shownAll;
        int calledEveryStep = 0;
        for (const bool alone : {false, true}) {
            SCOPED_TRACE(alone ? "alone" : "side by side");
            int frame = 0, calledIdle = 0, calledBusy = 0;
            std::vector<FrameProbe*> probes(alone ? 1 : 2);
            for (auto*& p : probes) {
                p = new FrameProbe();
                p->autorelease();
                p->setImage("orig");
                p->shown.clear();
                scene->addChild(p);
            }
            probes[0]->runAction(c.make(&calledIdle, &frame));
            if (!alone) probes[1]->runAction(EveryStep::create(c.make(&calledBusy, &frame)));
            Node* offStage = Node::create();
            RefPtr<Node> keepOffStage(offStage);
            offStage->runAction(RepeatForever::create(DelayTime::create(0.1f)));
            int idleSteps = 0;
            for (frame = 1; frame <= kFrames; ++frame) {
                for (FrameProbe* p : probes) {
                    RefPtr<Node> keep(p);
                    if (frame == c.removedAt) p->removeFromParent(false);
                    if (frame == c.addedAt) scene->addChild(p);
                    if (frame == c.stoppedAt) p->stopAllActions();
                }
                frames(1, c.uneven && frame % 7 == 0 ? 2 * kFrame : kFrame);
                const std::size_t stepped = director().getActionManager().getSteppedInLastUpdate();
                const bool busyRan =
                    !alone && probes[1]->isRunning() && probes[1]->isRunningAnyAction();
                idleSteps += int(stepped) - (busyRan ? 1 : 0);
                if (!alone) {
                    ASSERT_EQ(probes[0]->shown, probes[1]->shown) << "frame " << frame;
                    shownBy[std::size_t(frame)] = probes[1]->shown.size();
                } else {
                    ASSERT_EQ(probes[0]->shown.size(), shownBy[std::size_t(frame)])
                        << "frame " << frame;
                }
            }
            if (!alone) {
                EXPECT_EQ(calledIdle, calledBusy);
                shownAll = probes[1]->shown;
                calledEveryStep = calledBusy;
            } else {
                EXPECT_EQ(probes[0]->shown, shownAll);
                EXPECT_EQ(calledIdle, calledEveryStep);
            }
            if (c.removedAt) {
                EXPECT_GT(calledIdle, c.addedAt) << "the delay ran on after the pause";
            }
            EXPECT_LE(idleSteps, c.mostSteps);
            EXPECT_GT(idleSteps, 0);
            offStage->stopAllActions();
            for (FrameProbe* p : probes)
                p->removeFromParent();
        }
    }
}

TEST_F(ActionTest, DurationsAddUp) {
    EXPECT_FLOAT_EQ(
        Sequence::create({DelayTime::create(0.25f), MoveTo::create(0.5f, {})})->getDuration(),
        0.75f);
    EXPECT_FLOAT_EQ(Repeat::create(DelayTime::create(0.25f), 4)->getDuration(), 1.0f);
    EXPECT_LT(RepeatForever::create(DelayTime::create(1))->getDuration(), 0);
    EXPECT_LT(Sequence::create({RepeatForever::create(DelayTime::create(1))})->getDuration(), 0);
    EXPECT_FLOAT_EQ(Animate::create({"a", "b", "c"}, 0.2f)->getDuration(), 0.6f);
    EXPECT_EQ(Sequence::create({DelayTime::create(1), nullptr}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
}

} // namespace
} // namespace coretest
