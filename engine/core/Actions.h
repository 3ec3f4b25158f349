// The concrete actions. Each `create` returns an autoreleased action or null.
//
//     sprite->runAction(Sequence::create({DelayTime::create(0.5f), FadeOut::create(0.3f),
//                                         CallFunc::create([] { ... })}));
#pragma once

#include "engine/core/Action.h"
#include "engine/core/Math.h"
#include "engine/core/NamedImage.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Moves the target to a position (parent's coordinates) over `seconds`.
class MoveTo : public IntervalAction {
public:
    static MoveTo* create(float seconds, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 from_, to_;
};

/// Fades the target's opacity to `opacity` (0..255) over `seconds`.
class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float seconds, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    std::uint8_t from_ = 0, to_ = 0;
};

/// Fades the target's opacity from its current value to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float seconds);
};

/// Fades the target's opacity from its current value to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float seconds);
};

/// Scales the target to (sx, sy) over `seconds`.
class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float seconds, float scale);
    static ScaleTo* create(float seconds, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float fromX_ = 1, fromY_ = 1, toX_ = 1, toY_ = 1;
};

/// Does nothing for `seconds`.
class DelayTime : public IntervalAction {
public:
    static DelayTime* create(float seconds);
    void update(float t) override { (void)t; }
    double getIdleTime() const override { return getTimeLeft(); }
};

/// Calls a function once, at the moment it is reached.
class CallFunc : public Action {
public:
    static CallFunc* create(std::function<void()> fn);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }

private:
    std::function<void()> fn_;
    bool done_ = false;
};

/// Removes the target from its parent (with cleanup) when reached.
class RemoveSelf : public Action {
public:
    static RemoveSelf* create();
    float step(float dt) override;
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;

private:
    bool done_ = false;
};

/// Runs actions one after another; time that overshoots one step carries into the next.
class Sequence : public Action {
public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;
    float getDuration() const override;
    double getIdleTime() const override;
    ~Sequence() override;

private:
    std::vector<Action*> actions_;
    std::size_t current_ = 0;
};

/// Runs an action `times` times in a row.
class Repeat : public Action {
public:
    static Repeat* create(Action* action, unsigned times);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;
    float getDuration() const override;
    double getIdleTime() const override;
    ~Repeat() override;

private:
    Action* inner_ = nullptr;
    unsigned times_ = 0;
    unsigned count_ = 0;
};

/// Runs an action again and again until stopped.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    float getDuration() const override { return -1; }
    double getIdleTime() const override;
    ~RepeatForever() override;

private:
    Action* inner_ = nullptr;
    bool stopped_ = false;
};

/// Shows image frames one after another on the target (Node::setImage), `secondsPerFrame`
/// each. With `restoreOriginal` the image shown before it started comes back when it stops.
class Animate : public IntervalAction {
public:
    /// Frames shared by animations made alike (each remembers the texture it was found as).
    using Frames = std::shared_ptr<std::vector<NamedImage>>;
    static Frames makeFrames(const std::vector<std::string>& framePaths);

    static Animate* create(std::vector<std::string> framePaths, float secondsPerFrame,
                           bool restoreOriginal = false);
    /// The same with frames made once (makeFrames) for every animation that shows them.
    static Animate* createSharing(Frames frames, float secondsPerFrame,
                                  bool restoreOriginal = false);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    /// Until the next frame shows (or the animation ends).
    double getIdleTime() const override;
    /// The frame an animation of `count` frames lasting `duration` shows `elapsed` seconds
    /// after its start: the last one from its end on (for what shows frames by a clock of its
    /// own, as an animation would).
    static int frameAt(double elapsed, float duration, int count);

private:
    Frames frames_;
    NamedImage original_;
    bool restore_ = false;
    int shown_ = -1;
};

} // namespace engine
