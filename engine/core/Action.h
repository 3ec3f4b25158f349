// Action: something a node does over time (move, fade, scale, wait, call, repeat, animate).
// Run with `node->runAction(action)`; the action manager retains the action and its target
// while it runs, pauses it while the target is not running, and drops it on cleanup.
#pragma once

#include "engine/core/Ref.h"

#include <algorithm>

namespace engine {

class Node;

class Action : public Ref {
public:
    /// Binds the action to its target and resets its time; called by the action manager.
    virtual void startWithTarget(Node* target);
    /// Advances by dt seconds. Returns the part of dt that was not used because the action
    /// finished during this step (0 while it runs), so sequences carry overshoot onward.
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    /// Called once when the action ends or is stopped.
    virtual void stop();
    /// Duration in seconds; negative for actions that never end.
    virtual float getDuration() const { return 0; }
    /// Seconds of its own time, from now, in which stepping it changes nothing but its clock:
    /// the target is left alone, nothing is called and the action does not end. 0 when it may
    /// act on the next step. The action manager steps an idle action only once that time is
    /// nearly over, with each of the frames' steps it held back, in order.
    virtual double getIdleTime() const { return 0; }

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    int tag_ = -1;
};

/// Base of actions that run for a fixed duration and are driven by progress t in [0, 1].
class IntervalAction : public Action {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    float getDuration() const override { return duration_; }
    /// Seconds left until it ends (0 once done).
    double getTimeLeft() const { return done_ ? 0 : std::max(0.0, duration_ - elapsed_); }
    /// Applies progress t (0 at start, 1 at the end) to the target.
    virtual void update(float t) = 0;
    /// Sums of 1/60 s land a hair below round durations: a step that comes this close to the
    /// end still ends the action.
    static constexpr double kTimeTolerance = 1e-6;

protected:
    bool initWithDuration(float seconds);
    float duration_ = 0;
    double elapsed_ = 0; ///< Seconds since the start (double: long sums of 1/60 stay exact).
    bool done_ = false;
    bool firstStep_ = true; ///< True until the first step after startWithTarget.
};

} // namespace engine
