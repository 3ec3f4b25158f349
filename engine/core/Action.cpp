/*
 * Turns seconds into progress for update(): startWithTarget() rewinds the clock, then step()
 * advances it until done.
 */
#include "engine/core/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void Action::stop() {}

bool IntervalAction::initWithDuration(float seconds) {
    duration_ = std::max(seconds, 0.0f);
    return true;
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
    firstStep_ = true;
}

float IntervalAction::step(float dt) {
    if (done_) return dt;
    firstStep_ = false;
    elapsed_ += dt;
    // A zero duration ends here even when dt is 0, so the division below never has a zero divisor.
    if (elapsed_ + kTimeTolerance >= duration_) {
        done_ = true;
        update(1);
        // Two 0.3 s steps of a 0.5 s action return 0.1; ending early within the tolerance would
        // give a negative, hence the clamp.
        return static_cast<float>(std::max(0.0, elapsed_ - duration_));
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

} // namespace engine
