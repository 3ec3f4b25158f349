// FrameLoop: launch order, frame counting and hooks, touches from the window and from scripts,
// background and foreground, quitting; headless and with SDL's dummy video driver.
#include "host/desktop/FrameLoop.h"
#include "engine/app/Application.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/FadeTransition.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/render/Renderer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using host::FrameLoop;
using engine::Vec2;
using Phase = engine::TouchPhase;

/// Records its life cycle and every touch its scene hears, as "began 320 568".
class TestApp : public engine::Application {
public:
    // Holds the life-cycle calls in the order they came, plus one entry made during launch that
    // says whether a renderer existed. Comparing the whole vector checks order, count and absence
    // of extra calls at once.
    std::vector<std::string> calls;
    // Positions are in design units, rounded to whole numbers.
    std::vector<std::string> touches;
    // Set to false before run() to make the launch report failure. The launch then returns before
    // it creates a scene or a listener.
    bool launchSucceeds = true;

    void initContextAttributes() override { calls.push_back("context"); }
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        engine::Director* director = engine::Director::getInstance();
        // The renderer's presence is logged as a call, so the tests that compare `calls` also
        // check that the loop created it before launching the app.
        calls.push_back(director->getRenderer() ? "renderer ready" : "no renderer");
        // With the 320 x 568 frame used here this gives a scale of 0.5: one frame pixel covers two
        // design units.
        director->getView().setDesignResolutionSize({640, 1136});
        if (!launchSucceeds) return false;
        auto* scene = engine::Scene::create();
        auto* listener = engine::TouchListener::create();
        listener->onTouchBegan = [this](engine::Touch* t) {
            record("began", t->getLocation());
            return true;
        };
        listener->onTouchMoved = [this](engine::Touch* t) { record("moved", t->getLocation()); };
        listener->onTouchEnded = [this](engine::Touch* t) { record("ended", t->getLocation()); };
        listener->onTouchCancelled = [this](engine::Touch* t) {
            record("cancelled", t->getLocation());
        };
        director->getEventDispatcher().addTouchListener(listener, scene);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }

private:
    // Rounds to the nearest whole number rather than cutting off, so a small float error from
    // converting window positions, such as 319.9999 for 320, does not change the logged text.
    void record(const char* what, Vec2 at) {
        touches.push_back(std::string(what) + " " + std::to_string(int(std::lround(at.x))) + " " +
                          std::to_string(int(std::lround(at.y))));
    }
};

// The Director is shared by the whole process, so it is destroyed both before and after a test.
// Without that, frame totals and the running scene would carry over, and the check that
// getTotalFrames() is 7 would depend on which tests ran earlier.
class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::destroyInstance(); }
    void TearDown() override { engine::Director::destroyInstance(); }

    // Options for a run without a window, at half the design size. maxFrames ends the run when
    // nothing else does.
    static FrameLoop::Options headless(unsigned long frames) {
        FrameLoop::Options options;
        options.headless = true;
        options.frameSize = {320, 568};
        options.maxFrames = frames;
        return options;
    }
};

// The plain run: the app launches once, the asked number of frames is counted by both the loop and
// the Director, and the renderer can still be reached after run() has returned.
TEST_F(FrameLoopTest, HeadlessLaunchesThenRunsTheFramesAsked) {
    TestApp app;
    FrameLoop loop(headless(7));
    std::vector<unsigned long> seen;
    // Before a frame the count is that of the frames already finished, so seven frames show 0 to 6
    // here and 7 after the run.
    loop.setBeforeFrame([&seen](FrameLoop& l) { seen.push_back(l.getFrameCount()); });
    EXPECT_EQ(loop.run(app), 0);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"context", "launch", "renderer ready"}));
    EXPECT_EQ(loop.getFrameCount(), 7u);
    EXPECT_EQ(seen, (std::vector<unsigned long>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), 7u);
    ASSERT_NE(loop.getRenderer(), nullptr);
    EXPECT_EQ(loop.getRenderer()->getFrameSize(), engine::Size(320, 568));
    // 320 / 640 and 568 / 1136 are both 0.5, so the frame has the design's proportions and one
    // scale fits both axes.
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getView().getScale(), 0.5f);
}

// A launch that returns false makes run() return 1, and none of the five allowed frames is
// counted.
TEST_F(FrameLoopTest, FailedLaunchEndsTheRun) {
    TestApp app;
    app.launchSucceeds = false;
    FrameLoop loop(headless(5));
    EXPECT_EQ(loop.run(app), 1);
    EXPECT_EQ(loop.getFrameCount(), 0u);
}

TEST_F(FrameLoopTest, QuitAndDirectorEndStopTheLoop) {
    {
        TestApp app;
        FrameLoop loop(headless(100));
        loop.setAfterFrame([](FrameLoop& l) {
            // After a frame the count already includes it, so quitting at 3 leaves exactly three
            // frames.
            if (l.getFrameCount() == 3) l.quit();
        });
        EXPECT_EQ(loop.run(app), 0);
        EXPECT_EQ(loop.getFrameCount(), 3u);
    }
    // SetUp resets the Director once per test, so the second run inside this test needs a reset of
    // its own.
    engine::Director::destroyInstance();
    TestApp app;
    FrameLoop loop(headless(100));
    loop.setBeforeFrame([](FrameLoop& l) {
        // end() is called here ahead of the fifth frame, when four are finished. That frame is
        // still counted, which is why the total is 5 and not 4.
        if (l.getFrameCount() == 4) engine::Director::getInstance()->end();
    });
    EXPECT_EQ(loop.run(app), 0);
    EXPECT_EQ(loop.getFrameCount(), 5u);
}

// The filter sees a touch before the scene and takes it by returning true. A touch belongs to
// whoever got its beginning: the later phases follow it there.
TEST_F(FrameLoopTest, ScriptedTouchesReachTheSceneUnlessTheFilterTakesThem) {
    TestApp app;
    FrameLoop loop(headless(10));
    std::vector<std::string> host;
    loop.setTouchFilter([&host](Phase phase, int, Vec2 at) {
        // Lets a beginning below y = 1000 through to the scene and takes everything else. Touch 0
        // still moves and ends in the scene although this filter would have taken both phases, so
        // it is not asked about them; otherwise `host` would hold further entries.
        if (phase == Phase::Began && at.y < 1000) return false;
        // The phase is logged as its enum number: 0 for began, 2 for ended.
        host.push_back(std::to_string(int(phase)));
        return true;
    });
    loop.setBeforeFrame([](FrameLoop& l) {
        switch (l.getFrameCount()) {
        case 1:
            // Scripted touches are given in design units, not frame pixels: this point is the
            // centre of the 640 x 1136 design and is logged unchanged.
            l.touch(Phase::Began, 0, {320, 568});
            break;
        case 2:
            l.touch(Phase::Moved, 0, {330, 570});
            break;
        case 3:
            l.touch(Phase::Ended, 0, {330, 570});
            break;
        case 4:
            l.touch(Phase::Began, 1, {100, 1100});
            break; // the host's band at the top
        case 5:
            l.touch(Phase::Ended, 1, {100, 1100});
            break;
        case 6:
            // Finger 2 has no beginning, so neither side may hear of it: the scene would have
            // logged "moved 1 1" and the filter a "1".
            l.touch(Phase::Moved, 2, {1, 1});
            break; // never began: dropped
        default:
            break;
        }
    });
    EXPECT_EQ(loop.run(app), 0);
    EXPECT_EQ(app.touches,
              (std::vector<std::string>{"began 320 568", "moved 330 570", "ended 330 570"}));
    EXPECT_EQ(host, (std::vector<std::string>{"0", "2"}));
}

// Starts a touch, then a fade to a new scene, then sends more touches while the fade runs. The old
// scene must hear its open touch end, and nothing after that.
TEST_F(FrameLoopTest, TouchesAreIgnoredDuringATransition) {
    TestApp app;
    FrameLoop loop(headless(20));
    loop.setBeforeFrame([](FrameLoop& l) {
        engine::Director* director = engine::Director::getInstance();
        switch (l.getFrameCount()) {
        case 1:
            l.touch(Phase::Began, 0, {10, 10});
            break;
        case 2:
            // Replaces the scene while finger 0 is still down, which leaves a touch open when the
            // transition starts.
            director->replaceScene(engine::FadeTransition::create(1, engine::Scene::create()));
            break;
        case 4:
            l.touch(Phase::Moved, 0, {20, 20}); // the touch from before ends, cancelled
            // Finger 1 begins and ends within the transition, so it must leave no trace. The
            // cancelled touch is reported at 10 10, its last delivered place, not at the 20 20 of
            // the move above.
            l.touch(Phase::Began, 1, {30, 30});
            l.touch(Phase::Ended, 1, {30, 30});
            break;
        default:
            break;
        }
    });
    EXPECT_EQ(loop.run(app), 0);
    // The touch from before the transition was cancelled; the ones during it never arrived.
    EXPECT_EQ(app.touches, (std::vector<std::string>{"began 10 10", "cancelled 10 10"}));
}

// Going to the background twice, or to the foreground twice, tells the app once: only a change of
// state is passed on.
TEST_F(FrameLoopTest, BackgroundAndForegroundReachTheAppOnceEach) {
    TestApp app;
    FrameLoop loop(headless(6));
    loop.setBeforeFrame([](FrameLoop& l) {
        // The before-frame hook goes on running in the background. The return at counts 3 and 4
        // depends on that, and so does the full total of six frames.
        if (l.getFrameCount() == 1 || l.getFrameCount() == 2) l.enterBackground();
        if (l.getFrameCount() == 3 || l.getFrameCount() == 4) l.enterForeground();
    });
    EXPECT_EQ(loop.run(app), 0);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"context", "launch", "renderer ready",
                                                   "background", "foreground"}));
    EXPECT_EQ(loop.getFrameCount(), 6u);
}

TEST_F(FrameLoopTest, OverlayDrawsAboveTheScene) {
    TestApp app;
    FrameLoop loop(headless(2));
    loop.setOverlay([](engine::Renderer& r) {
        // A white band as wide as the design and 100 units high, starting at the origin in the
        // bottom-left corner. On the 568-pixel-high frame it fills the lowest 50 rows.
        r.drawRect({640, 100}, engine::Transform::identity(), {255, 255, 255, 255});
    });
    engine::Color4B bottom, middle;
    loop.setAfterFrame([&](FrameLoop& l) {
        // Frame pixels count down from the top: row 560 is 8 pixels above the bottom edge, about
        // 16 design units, so inside the band. Row 284 is half way up, far outside it, and shows
        // the empty scene.
        bottom = l.getRenderer()->readPixel(160, 560); // frame pixels: design y < 100
        middle = l.getRenderer()->readPixel(160, 284);
    });
    EXPECT_EQ(loop.run(app), 0);
    EXPECT_EQ(bottom.r, 255);
    EXPECT_EQ(middle.r, 0);
}

/// Pushes a window event of `kind` for the loop's window.
void pushWindowEvent(FrameLoop& loop, Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(loop.getWindow());
    e.window.event = kind;
    // SDL copies the event into its queue, so the local variable may go out of scope right after
    // this call.
    SDL_PushEvent(&e);
}

// Positions are window pixels counted from the top-left corner. A motion event claims that the
// left button is held, whatever was pushed before it, so whether it counts as a touch rests on the
// button events that came earlier.
void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the motion and button fields share memory. Only the member that
    // belongs to the event type may be filled in.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// Unlike the mouse, fingers report positions as fractions of the window, from 0 to 1, again with y
// counted downwards.
void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

TEST_F(FrameLoopTest, WindowEventsBecomeTouchesLifeCycleCallsAndQuit) {
    // Must come before the loop opens its window. The last argument 0 keeps a driver that the
    // environment has already chosen.
    setenv("SDL_VIDEODRIVER", "dummy", 0); // no display needed (ctest sets it already)
    TestApp app;
    FrameLoop::Options options;
    options.frameSize = {320, 568};
    // Only an upper limit: the close event should end the run after ten frames, and a lost one
    // ends it here with the wrong count.
    options.maxFrames = 200;
    FrameLoop loop(options);
    loop.setBeforeFrame([](FrameLoop& l) {
        switch (l.getFrameCount()) {
        case 1:
            pushMouse(SDL_MOUSEBUTTONDOWN, 160, 284);
            break; // window centre
        case 2:
            // The window's y axis points down and the design's points up, so window (0, 0) is
            // logged as 0 1136.
            pushMouse(SDL_MOUSEMOTION, 0, 0);
            break; // top-left corner
        case 3:
            pushMouse(SDL_MOUSEBUTTONUP, 0, 0);
            break;
        case 4:
            pushMouse(SDL_MOUSEMOTION, 10, 10);
            break; // no button held: not a touch
        case 5:
            // Half of 320 is pixel 160, design x 320. Three quarters of 568 is pixel 426 from the
            // top, which leaves 142 below it, design y 284.
            pushFinger(SDL_FINGERDOWN, 77, 0.5f, 0.75f);
            break;
        case 6:
            pushFinger(SDL_FINGERUP, 77, 0.5f, 0.75f);
            break;
        case 7:
            // Minimizing is expected to reach the app as "background" and restoring as
            // "foreground".
            pushWindowEvent(l, SDL_WINDOWEVENT_MINIMIZED);
            break;
        case 8:
            pushWindowEvent(l, SDL_WINDOWEVENT_RESTORED);
            break;
        case 9:
            pushWindowEvent(l, SDL_WINDOWEVENT_CLOSE);
            break;
        default:
            break;
        }
    });
    // The window's frame can be read back and saved like the headless one.
    loop.setOverlay([](engine::Renderer& r) {
        r.drawRect({640, 100}, engine::Transform::identity(), {255, 255, 255, 255});
    });
    engine::Color4B bottom, middle;
    bool saved = false;
    const test::TempFolder folder;
    const std::string shot = folder / "window.png";
    loop.setAfterFrame([&](FrameLoop& l) {
        // One sample is enough, taken after the first frame and before the hook has pushed any
        // event.
        if (l.getFrameCount() != 1) return;
        bottom = l.getRenderer()->readPixel(160, 560);
        middle = l.getRenderer()->readPixel(160, 284);
        saved = l.getRenderer()->saveScreenshot(shot);
    });
    // The checks below need a run that worked, so a failure stops the test here and shows SDL's
    // reason.
    ASSERT_EQ(loop.run(app), 0) << SDL_GetError();
    ASSERT_NE(loop.getWindow(), nullptr);
    EXPECT_EQ(bottom.r, 255);
    EXPECT_EQ(middle.r, 0);
    EXPECT_TRUE(saved);
    // file_size throws if the file does not exist, so a missing screenshot fails the test here
    // too.
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
    EXPECT_EQ(loop.getFrameCount(), 10u); // pushed before frame 10, handled before frame 11
    EXPECT_EQ(app.touches,
              (std::vector<std::string>{"began 320 568", "moved 0 1136", "ended 0 1136",
                                        "began 320 284", "ended 320 284"}));
    EXPECT_EQ(app.calls, (std::vector<std::string>{"context", "launch", "renderer ready",
                                                   "background", "foreground"}));
}

// Sends a key press without a release. A nonzero `repeat` marks the presses that the system
// generates while a key is held down.
void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// F11 and Alt+Enter switch between full screen and a window; held keys repeat nothing, and no
// other key does anything: Escape neither quits nor leaves (the game has no back key).
TEST_F(FrameLoopTest, F11AndAltEnterToggleFullScreenAndEscapeDoesNothing) {
    setenv("SDL_VIDEODRIVER", "dummy", 0); // no display needed (ctest sets it already)
    struct Step {
        const char* what;
        SDL_Keycode key;
        Uint16 mod;
        Uint8 repeat;
        // The state expected once this step is done, not whether the step changed it. It builds on
        // the steps before, so adding or moving a toggling step flips the values that follow.
        bool fullscreenAfter;
    };
    const Step steps[] = {
        {"F11", SDLK_F11, KMOD_NONE, 0, true},
        {"F11 held down", SDLK_F11, KMOD_NONE, 1, true},
        {"Escape", SDLK_ESCAPE, KMOD_NONE, 0, true},
        {"Alt+Enter", SDLK_RETURN, KMOD_LALT, 0, false},
        {"Enter alone", SDLK_RETURN, KMOD_NONE, 0, false},
        {"Escape in a window", SDLK_ESCAPE, KMOD_NONE, 0, false},
        {"right Alt+keypad Enter", SDLK_KP_ENTER, KMOD_RALT, 0, true},
        {"F11 again", SDLK_F11, KMOD_NONE, 0, false},
    };
    // Eight steps make ten frames: step i is pushed at count i and read at count i + 1, so the
    // last result is read at count 8. One more frame follows, at count 9.
    const unsigned long frames = std::size(steps) + 2;
    TestApp app;
    FrameLoop::Options options;
    options.frameSize = {320, 568};
    options.maxFrames = frames;
    FrameLoop loop(options);
    std::vector<bool> fullscreen; // after each step's key was handled
    loop.setBeforeFrame([&](FrameLoop& l) {
        // The result of the previous key is read before the next key is pushed. At count 3, for
        // example, the hook stores the state after step 2 and then pushes step 3.
        const unsigned long frame = l.getFrameCount();
        // A key pushed before frame n is handled before frame n + 1.
        if (frame >= 1 && frame <= std::size(steps))
            fullscreen.push_back(SDL_GetWindowFlags(l.getWindow()) & SDL_WINDOW_FULLSCREEN);
        if (frame < std::size(steps))
            pushKey(steps[frame].key, steps[frame].mod, steps[frame].repeat);
    });
    ASSERT_EQ(loop.run(app), 0) << SDL_GetError();
    EXPECT_EQ(loop.getFrameCount(), frames) << "a key ended the run";
    EXPECT_TRUE(SDL_GetWindowFlags(loop.getWindow()) & SDL_WINDOW_ALLOW_HIGHDPI);
    // The loop below indexes both lists together, so a short one must stop the test first.
    ASSERT_EQ(fullscreen.size(), std::size(steps));
    for (std::size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(fullscreen[i], steps[i].fullscreenAfter) << "after " << steps[i].what;
    // Keys must not turn into touches, and switching the screen mode must not look like a trip to
    // the background.
    EXPECT_TRUE(app.touches.empty());
    EXPECT_EQ(app.calls, (std::vector<std::string>{"context", "launch", "renderer ready"}));
}

/// Red of the window's own pixel (x, y): what was presented, read past the renderer.
int presentedRed(SDL_Window* window, int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    // No colour is -1, so a missing surface or a point outside it fails the comparison instead of
    // passing as black. Callers must pass coordinates of zero or more.
    if (!surface || x >= surface->w || y >= surface->h) return -1;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    // Rows lie `pitch` bytes apart, which may be more than width times pixel size, so the step is
    // made in bytes.
    const auto* row = static_cast<const Uint8*>(surface->pixels) + std::size_t(y) * surface->pitch;
    Uint32 pixel = 0;
    // Copies just the bytes of one pixel: no alignment is needed and nothing past the last pixel
    // is read.
    std::memcpy(&pixel, row + std::size_t(x) * surface->format->BytesPerPixel,
                surface->format->BytesPerPixel);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    Uint8 r = 0, g = 0, b = 0;
    // Decodes by the surface's own format, so the order of the colour channels does not matter.
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return r;
}

// Straight into the window or through a kept frame texture, the window shows the frame, and
// the frame reads back after presenting, also once later frames were skipped (nothing changed).
TEST_F(FrameLoopTest, WindowShowsAndReadsBackTheFrameWithOrWithoutAKeptFrame) {
    setenv("SDL_VIDEODRIVER", "dummy", 0); // no display needed (ctest sets it already)
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept frame" : "straight into the window");
        // Both modes run inside one test, so the Director is reset here for each, ahead of the new
        // loop.
        engine::Director::destroyInstance();
        TestApp app;
        FrameLoop::Options options;
        options.frameSize = {320, 568};
        options.maxFrames = 4;
        options.keepFrame = keep;
        FrameLoop loop(options);
        loop.setOverlay([](engine::Renderer& r) {
            r.drawRect({640, 100}, engine::Transform::identity(), {255, 255, 255, 255});
        });
        struct Seen {
            int shownBottom, shownMiddle;
            engine::Color4B readBottom, readMiddle;
        };
        std::vector<Seen> seen;
        // Samples every frame in two ways: what the window shows and what the renderer reads back.
        // Both must agree on the white band and the black middle.
        loop.setAfterFrame([&seen](FrameLoop& l) {
            seen.push_back(
                {presentedRed(l.getWindow(), 160, 560), presentedRed(l.getWindow(), 160, 284),
                 l.getRenderer()->readPixel(160, 560), l.getRenderer()->readPixel(160, 284)});
        });
        ASSERT_EQ(loop.run(app), 0) << SDL_GetError();
        EXPECT_EQ(loop.getRenderer()->isKeepingFrame(), keep);
        // The picture stays the same, so fewer than four frames are really drawn. The hook still
        // runs for the skipped ones, which is why four samples are expected below.
        EXPECT_LT(engine::Director::getInstance()->getDrawnFrames(), 4u); // some were skipped
        ASSERT_EQ(seen.size(), 4u);
        for (std::size_t frame = 0; frame < seen.size(); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            EXPECT_EQ(seen[frame].shownBottom, 255);
            EXPECT_EQ(seen[frame].shownMiddle, 0);
            EXPECT_EQ(seen[frame].readBottom.r, 255);
            EXPECT_EQ(seen[frame].readMiddle.r, 0);
        }
    }
}

} // namespace
