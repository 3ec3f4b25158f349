// TestDriver: runs the game deterministically without a window: whole frames of a fixed
// 1/60 s through Director::mainLoop, and touches injected at design coordinates into the
// running scene. Touches are ignored while a transition runs, as on a device.
//
//     engine::TestDriver driver;
//     driver.step(1);                 // the first scene starts
//     driver.tap({320, 400});         // down, one frame, up, one frame
//     driver.stepSeconds(0.5f);
//
// Drawing happens only if the caller gave the director a renderer (a headless one in tests).
#pragma once

#include "engine/core/Math.h"

#include <set>

namespace engine {

class TestDriver {
public:
    /// Seconds of one frame.
    static constexpr float kFrameSeconds = 1.0f / 60;

    /// Runs `frames` frames of kFrameSeconds each.
    void step(int frames = 1);
    /// Runs as many whole frames as `seconds` takes (rounded to the nearest frame; at least
    /// one for any positive time).
    void stepSeconds(float seconds);

    /// A finger goes down at `at` (design coordinates); ignored during a transition or when no
    /// scene runs, and then its moves and release are ignored too.
    void touchDown(Vec2 at, int id = 0);
    void touchMove(Vec2 at, int id = 0);
    void touchUp(Vec2 at, int id = 0);
    /// The system takes the touch away (e.g. the app goes to the background).
    void touchCancel(int id = 0);

    /// touchDown, one frame, touchUp, one frame.
    void tap(Vec2 at, int id = 0);
    /// touchDown at `from`, one frame, then `steps` moves evenly along the way to `to` with a
    /// frame after each, touchUp at `to`, one frame.
    void drag(Vec2 from, Vec2 to, int steps = 10, int id = 0);

    /// Frames this driver has run.
    unsigned long framesRun() const { return frames_; }
    /// True while the finger `id` is down and was accepted.
    bool isTouching(int id = 0) const { return down_.count(id) > 0; }

private:
    std::set<int> down_;
    unsigned long frames_ = 0;
};

} // namespace engine
