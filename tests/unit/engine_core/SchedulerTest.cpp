/*
 * Drives schedulers tick by tick and counts what ran, for repeating hooks, delayed calls, hooks
 * owned by a node and work queued from other threads. A tick first runs the queued work, then the
 * hooks in the order they were added. Whatever is added during a tick waits for the next one,
 * while a removal counts at once. Tests without a node use a local Scheduler; those with a node go
 * through the director's.
 */
#include "CoreTest.h"

#include <atomic>
#include <thread>

namespace coretest {
namespace {

using engine::Node;
using engine::RefPtr;
using engine::Scheduler;

using SchedulerTest = CoreTest;

TEST_F(SchedulerTest, HooksRunEveryTickUntilUnscheduled) {
    Scheduler scheduler;
    float total = 0;
    int calls = 0;
    const Scheduler::Id id = scheduler.schedule([&](float dt) {
        total += dt;
        ++calls;
    });
    for (int i = 0; i < 3; ++i)
        scheduler.tick(0.5f);
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(total, 1.5f);
    scheduler.unschedule(id);
    scheduler.tick(0.5f);
    EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, DelayedCallRunsOnceOnTheFrameItsTimeIsUp) {
    const struct {
        float delay;
        // At 1/60 s a frame, 0.5 s is 30 frames and 1.01 s is 60.6, so that call waits for frame
        // 61. A delay of 0 still needs a tick and runs on frame 1.
        int expectedFrame; // 1-based frame of 1/60 s on which the call runs
    } cases[] = {{0, 1}, {kFrame, 1}, {0.5f, 30}, {1.0f, 60}, {1.01f, 61}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        Scheduler scheduler;
        int ranOn = 0, runs = 0;
        // Declared outside the loop so that the callback can read the frame it runs on.
        int frame = 0;
        scheduler.scheduleOnce(
            [&] {
                ranOn = frame;
                ++runs;
            },
            c.delay);
        // Going on to 90, well past the latest due frame of 61, would show a call that ran twice.
        for (frame = 1; frame <= 90; ++frame)
            scheduler.tick(kFrame);
        EXPECT_EQ(ranOn, c.expectedFrame);
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(SchedulerTest, HooksAddedOrRemovedDuringATickTakeEffectSafely) {
    Scheduler scheduler;
    Log calls;
    // Declared ahead of the first hook, which captures it by reference. The real id is stored
    // before the first tick, so the hook reads the right one.
    Scheduler::Id second = 0;
    scheduler.schedule([&](float) {
        calls.push_back("first");
        // True only on the first tick. On the second the list already holds two entries, so this
        // push makes three and no further hook is added.
        if (calls.size() == 1) {
            scheduler.schedule([&](float) { calls.push_back("added"); });
            scheduler.unschedule(second); // later in this very tick: must not run
        }
    });
    second = scheduler.schedule([&](float) { calls.push_back("second"); });
    // The lambda captures self by reference inside its own initialiser. That works because it is
    // not read until a tick runs, after the id has been stored.
    const Scheduler::Id self = scheduler.schedule([&](float) {
        calls.push_back("self");
        scheduler.unschedule(self); // a hook may remove itself while it runs
    });
    scheduler.tick(kFrame);
    EXPECT_EQ(calls, (Log{"first", "self"}));
    scheduler.tick(kFrame);
    EXPECT_EQ(calls, (Log{"first", "self", "first", "added"}));

    // A hook that schedules many more goes on using what it captured (the list does not move
    // under it; the sanitizer build would see it if it did).
    const std::string tag = "a capture longer than any small-string buffer";
    int added = 0;
    scheduler.schedule([&, tag](float) {
        for (int i = 0; i < 64; ++i)
            scheduler.scheduleOnce([&] { ++added; }, 0);
        calls.push_back(tag);
    });
    scheduler.tick(kFrame);
    EXPECT_EQ(calls.back(), tag);
    EXPECT_EQ(added, 0) << "added during the tick: they run on the next one";
    scheduler.tick(kFrame);
    // The first tick queued 64 calls and this one runs them. The hook queues 64 more in the same
    // tick, but those are not due until the next, so the total is exactly 64.
    EXPECT_EQ(added, 64);
}

TEST_F(SchedulerTest, OwnedHooksPauseWhileTheNodeIsNotRunningAndDieWithIt) {
    Scheduler& scheduler = director().getScheduler();
    RefPtr<engine::Scene> scene(engine::Scene::create());
    // Entered by hand, without the director running it, so that a child added later starts running
    // at once.
    scene->onEnter();
    Node* node = Node::create();
    int hook = 0, delayed = 0;
    scheduler.schedule([&](float) { ++hook; }, node);
    // Two frames of running time: the three ticks outside the scene count for nothing, and the
    // call comes on the second tick inside it.
    scheduler.scheduleOnce([&] { ++delayed; }, 2 * kFrame, node);

    scheduler.tick(kFrame); // not in the scene yet
    scheduler.tick(kFrame);
    scheduler.tick(kFrame);
    EXPECT_EQ(hook, 0);
    EXPECT_EQ(delayed, 0) << "the delay counts only running time";

    scene->addChild(node);
    scheduler.tick(kFrame);
    EXPECT_EQ(hook, 1);
    EXPECT_EQ(delayed, 0);
    scheduler.tick(kFrame);
    EXPECT_EQ(hook, 2);
    EXPECT_EQ(delayed, 1);

    node->removeFromParent(); // cleanup unschedules everything of the node
    // Drops the creator's reference, the last one now that the scene has let go. The tick below
    // then runs with the owner already destroyed.
    engine::AutoreleasePool::drain();
    scheduler.tick(kFrame);
    EXPECT_EQ(hook, 2);
    scene->onExit();
}

TEST_F(SchedulerTest, NodeUpdateHookAndScheduleOnceFollowTheNodesLife) {
    struct Counter : Node {
        void update(float dt) override { seconds += dt; }
        float seconds = 0;
    };
    RefPtr<engine::Scene> scene(engine::Scene::create());
    run(scene.get());
    RefPtr<Counter> counter(new Counter());
    counter->release(); // RefPtr holds the only reference
    counter->scheduleUpdate();
    // A second hook would add each dt twice and bring seconds to 1.0 instead of 0.5.
    counter->scheduleUpdate(); // once only
    EXPECT_TRUE(counter->isUpdateScheduled());
    bool fired = false;
    counter->scheduleOnce([&] { fired = true; }, 0.5f);
    frames(30);
    EXPECT_FLOAT_EQ(counter->seconds, 0) << "not running: paused";
    scene->addChild(counter.get());
    frames(30);
    // Thirty additions of 1/60 gather rounding error, hence the tolerance.
    EXPECT_NEAR(counter->seconds, 0.5f, 1e-5f);
    EXPECT_TRUE(fired);
    counter->unscheduleUpdate();
    frames(5);
    EXPECT_NEAR(counter->seconds, 0.5f, 1e-5f);
}

TEST_F(SchedulerTest, MainThreadQueueRunsQueuedWorkAtTheStartOfTheNextTick) {
    Scheduler scheduler;
    Log order;
    scheduler.schedule([&](float) { order.push_back("hook"); });
    std::atomic<int> fromThreads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                scheduler.performInMainThread([&] { ++fromThreads; });
        });
    // Joining first makes the count of 4 x 100 final before it is read.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(fromThreads.load(), 0) << "nothing runs off the main thread";
    EXPECT_EQ(scheduler.pendingMainThreadCount(), 400u);

    scheduler.performInMainThread([&] {
        order.push_back("queued");
        // Queued from inside the queue: waits for the next tick.
        scheduler.performInMainThread([&] { order.push_back("requeued"); });
    });
    scheduler.tick(kFrame);
    EXPECT_EQ(fromThreads.load(), 400);
    // Queued work comes before hooks. The requeued item is missing because the tick runs only what
    // was waiting when the queue started.
    EXPECT_EQ(order, (Log{"queued", "hook"}));
    scheduler.tick(kFrame);
    EXPECT_EQ(order, (Log{"queued", "hook", "requeued", "hook"}));
    EXPECT_EQ(scheduler.pendingMainThreadCount(), 0u);
}

} // namespace
} // namespace coretest
