#include "support/HostTestDriver.h"

#include "host/standin/StandInHost.h"

namespace host {

void HostTestDriver::touchDown(engine::Vec2 at, int id) {
    if (host_.touchBegan(id, at))
        hostTouches_.insert(id);
    else
        driver_.touchDown(at, id);
}

void HostTestDriver::touchMove(engine::Vec2 at, int id) {
    if (hostTouches_.count(id))
        host_.touchMoved(id, at);
    else
        driver_.touchMove(at, id);
}

void HostTestDriver::touchUp(engine::Vec2 at, int id) {
    // erase() returns how many ids it removed, so one call both tests ownership and forgets the
    // touch, leaving the id free for reuse.
    if (hostTouches_.erase(id))
        host_.touchEnded(id, at);
    else
        driver_.touchUp(at, id);
}

void HostTestDriver::touchCancel(int id) {
    if (hostTouches_.erase(id))
        host_.touchCancelled(id);
    else
        driver_.touchCancel(id);
}

void HostTestDriver::tap(engine::Vec2 at, int id) {
    touchDown(at, id);
    step(1);
    touchUp(at, id);
    step(1);
}

void HostTestDriver::drag(engine::Vec2 from, engine::Vec2 to, int steps, int id) {
    touchDown(from, id);
    step(1);
    for (int i = 1; i <= steps; ++i) {
        touchMove(from + (to - from) * (static_cast<float>(i) / steps), id);
        step(1);
    }
    touchUp(to, id);
    step(1);
}

} // namespace host
