/*
 * Restarts one inner action each time it ends, until stop() sets the flag that step() checks after
 * every call into the inner action. With an inner run of 0.2, a step of 0.5 completes two runs and
 * puts 0.1 into the third.
 */
#include "engine/core/Actions.h"

#include <new>

namespace engine {

RepeatForever* RepeatForever::create(Action* action) {
    if (!action) return nullptr;
    auto* repeat = new (std::nothrow) RepeatForever();
    if (!repeat) return nullptr;
    repeat->inner_ = action;
    action->retain();
    repeat->autorelease();
    return repeat;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    stopped_ = false;
    inner_->startWithTarget(target);
}

float RepeatForever::step(float dt) {
    float left = dt;
    while (!stopped_) {
        const float before = left;
        left = inner_->step(left);
        if (stopped_ || !inner_->isDone()) return 0;
        inner_->stop();
        if (stopped_) return 0;
        inner_->startWithTarget(target_);
        // Runs that take no time (a bare CallFunc) happen once per frame, not endlessly.
        if (left <= 0 || left >= before) return 0;
    }
    return 0;
}

double RepeatForever::getIdleTime() const {
    return stopped_ ? 0 : inner_->getIdleTime();
}

void RepeatForever::stop() {
    if (stopped_) return;
    // Set before the inner stop, so a nested stop() returns at once and step() starts no further
    // run.
    stopped_ = true;
    inner_->stop();
}

} // namespace engine
