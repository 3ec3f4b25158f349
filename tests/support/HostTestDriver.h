// HostTestDriver: the engine's test driver with the stand-in host in front, as the runner has
// it: every touch is offered to the host first and reaches the game only when the host does
// not take it (a modal panel is up). Frames run exactly as with engine::TestDriver.
//
//     host::StandInHost host;  host.install();
//     host::HostTestDriver driver(host);
//     driver.tap({320, 568});   // a dialog button, or the game when no dialog is up
#pragma once

#include "engine/core/Math.h"
#include "support/TestDriver.h"

#include <set>

namespace host {

class StandInHost;

class HostTestDriver {
public:
    explicit HostTestDriver(StandInHost& host) : host_(host) {}

    void step(int frames = 1) { driver_.step(frames); }
    void stepSeconds(float seconds) { driver_.stepSeconds(seconds); }

    void touchDown(engine::Vec2 at, int id = 0);
    void touchMove(engine::Vec2 at, int id = 0);
    void touchUp(engine::Vec2 at, int id = 0);
    void touchCancel(int id = 0);
    /// touchDown, one frame, touchUp, one frame.
    void tap(engine::Vec2 at, int id = 0);
    /// touchDown at `from`, one frame, `steps` moves each followed by a frame, touchUp at `to`,
    /// one frame.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10, int id = 0);

    engine::TestDriver& engineDriver() { return driver_; }
    unsigned long framesRun() const { return driver_.framesRun(); }

private:
    StandInHost& host_;
    engine::TestDriver driver_;
    std::set<int> hostTouches_; ///< touches the host took
};

} // namespace host
