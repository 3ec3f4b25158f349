/*
 * Runs one inner action a set number of times on one target. The run counter is the shared state:
 * starting zeroes it, each finished run raises it, and reaching the limit means done. Time a run
 * leaves unused goes straight into the next.
 */
#include "engine/core/Actions.h"

#include <new>

namespace engine {

Repeat* Repeat::create(Action* action, unsigned times) {
    if (!action) return nullptr;
    auto* repeat = new (std::nothrow) Repeat();
    if (!repeat) return nullptr;
    repeat->inner_ = action;
    repeat->times_ = times;
    action->retain();
    repeat->autorelease();
    return repeat;
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    count_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

float Repeat::step(float dt) {
    float left = dt;
    while (count_ < times_) {
        const unsigned run = count_;
        left = inner_->step(left);
        // A step may stop this action from inside; then nothing more of it runs.
        if (count_ != run || !inner_->isDone()) return 0;
        inner_->stop();
        if (count_ != run) return 0;
        ++count_;
        if (count_ < times_) inner_->startWithTarget(target_);
    }
    return left;
}

bool Repeat::isDone() const {
    return count_ >= times_;
}

void Repeat::stop() {
    if (count_ < times_) {
        // Set before the inner stop, so a step() under way sees the changed count and returns.
        count_ = times_;
        inner_->stop();
    }
}

double Repeat::getIdleTime() const {
    return count_ < times_ ? inner_->getIdleTime() : 0;
}

float Repeat::getDuration() const {
    const float once = inner_->getDuration();
    // A negative inner duration gives -1 whatever the count; 0.5 three times gives 1.5.
    return once < 0 ? -1 : once * static_cast<float>(times_);
}

} // namespace engine
