/*
 * Checks that the test driver turns steps, taps, drags and single touch events into whole director
 * frames and touch callbacks. The fixture puts a listener on a node in the running scene, and each
 * callback writes one log line with the touch id, its position and the driver's frame count.
 * Comparing those lines therefore checks the order, the coordinates and the timing of the events
 * together. Transition tests use the same log to show which touches get through while scenes
 * change.
 */
#include "CoreTest.h"

#include "engine/core/FadeTransition.h"
#include "engine/core/Touch.h"
#include "support/TestDriver.h"

namespace coretest {
namespace {

using namespace engine;

class TestDriverTest : public CoreTest {
protected:
    void SetUp() override {
        scene = Scene::create();
        director().runWithScene(scene);
        // This frame makes the scene the running one, and it is why the first events in the tests
        // are logged at @1 and not @0.
        driver.step();
        Node* pad = Node::create();
        scene->addChild(pad);
        TouchListener* l = TouchListener::create();
        l->onTouchBegan = [this](Touch* t) {
            record("began", t);
            return true;
        };
        l->onTouchMoved = [this](Touch* t) { record("moved", t); };
        l->onTouchEnded = [this](Touch* t) { record("ended", t); };
        l->onTouchCancelled = [this](Touch* t) { record("cancelled", t); };
        director().getEventDispatcher().addTouchListener(l, pad);
    }
    // Coordinates are cut to whole numbers, and the frame count is read inside the callback, so it
    // gives the frames completed when the event arrived.
    void record(const char* what, Touch* t) {
        log.push_back(std::string(what) + " " + std::to_string(t->getId()) + " " +
                      std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                      std::to_string(static_cast<int>(t->getLocation().y)) + " @" +
                      std::to_string(driver.framesRun()));
    }

    TestDriver driver;
    Scene* scene = nullptr;
};

TEST_F(TestDriverTest, StepsWholeFramesOfASixtiethOfASecond) {
    float seconds = 0;
    director().getScheduler().schedule([&](float dt) { seconds += dt; });
    driver.step(3);
    EXPECT_FLOAT_EQ(seconds, 3 * TestDriver::kFrameSeconds);
    const struct {
        float seconds;
        unsigned long frames;
    } cases[] = {{1.0f, 60}, {0.5f, 30}, {0.001f, 1}, {0, 0}, {1.5f, 90}};
    for (const auto& c : cases) {
        const unsigned long before = driver.framesRun();
        driver.stepSeconds(c.seconds);
        EXPECT_EQ(driver.framesRun() - before, c.frames) << c.seconds;
    }
    // The totals agree because every frame here, including the one in SetUp, goes through the
    // driver.
    EXPECT_EQ(director().getTotalFrames(), driver.framesRun());
}

TEST_F(TestDriverTest, TapAndDragReachListenersAtDesignCoordinates) {
    driver.tap({100, 200});
    EXPECT_EQ(log, (Log{"began 0 100,200 @1", "ended 0 100,200 @2"}));
    log.clear();
    // Four moves split the way into steps of 40 / 4 = 10 and 80 / 4 = 20, with one frame after
    // each event: down at @3, moves at @4 to @7, release at @8 where the last move ended.
    driver.drag({0, 0}, {40, 80}, 4, 2);
    EXPECT_EQ(log, (Log{"began 2 0,0 @3", "moved 2 10,20 @4", "moved 2 20,40 @5",
                        "moved 2 30,60 @6", "moved 2 40,80 @7", "ended 2 40,80 @8"}));
}

// No frame is stepped between the calls, so all entries carry @1: the events reach the listener at
// once.
TEST_F(TestDriverTest, SeveralFingersAndCancelStayApart) {
    driver.touchDown({1, 1}, 1);
    driver.touchDown({2, 2}, 2);
    EXPECT_TRUE(driver.isTouching(1));
    driver.touchMove({3, 3}, 2);
    driver.touchCancel(1);
    driver.touchUp({4, 4}, 2);
    driver.touchUp({5, 5}, 1); // already cancelled: nothing
    EXPECT_EQ(log, (Log{"began 1 1,1 @1", "began 2 2,2 @1", "moved 2 3,3 @1", "cancelled 1 1,1 @1",
                        "ended 2 4,4 @1"}));
    EXPECT_FALSE(driver.isTouching(1));
}

TEST_F(TestDriverTest, TouchesDuringATransitionAreIgnored) {
    Scene* next = Scene::create();
    director().replaceScene(FadeTransition::create(0.5f, next));
    driver.tap({5, 5}); // pending and then running transition
    driver.drag({5, 5}, {6, 6}, 2);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(driver.isTouching());
    // These 30 frames cover the whole 0.5 s fade, since the tap and drag have already run the
    // frame that starts it.
    driver.stepSeconds(0.5f);
    EXPECT_EQ(director().getRunningScene(), next);
}

TEST_F(TestDriverTest, ATouchHeldWhenATransitionStartsIsCancelled) {
    driver.touchDown({7, 7});
    director().replaceScene(FadeTransition::create(0.5f, Scene::create()));
    driver.step();
    // The finger was already cancelled at its last position, 7,7, so this release at 8,8 adds no
    // entry.
    driver.touchUp({8, 8});
    // Cancelled as the next frame starts (the driver counts that frame once it is over).
    EXPECT_EQ(log, (Log{"began 0 7,7 @1", "cancelled 0 7,7 @1"}));
}

} // namespace
} // namespace coretest
