/*
 * Calls a function on each step until it returns false; starting the action again re-arms it.
 */
#include "engine/core/Actions.h"

#include <new>

namespace engine {

Ticker* Ticker::create(std::function<bool(float dt)> tick, std::function<double()> idle) {
    // step calls tick_ unchecked, and an empty std::function would throw.
    if (!tick) return nullptr;
    auto* action = new (std::nothrow) Ticker();
    if (!action) return nullptr;
    action->tick_ = std::move(tick);
    action->idle_ = std::move(idle);
    action->autorelease();
    return action;
}

void Ticker::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

float Ticker::step(float dt) {
    if (done_) return dt;
    done_ = !tick_(dt);
    // The last tick uses up its time too: in a Sequence the next action's first step gets 0.
    return 0;
}

} // namespace engine
