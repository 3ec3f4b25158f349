// ActionManager: runs the actions of every node; retains each action's target while it runs.
// Actions of a node that is not running are paused.
#pragma once

#include "engine/core/Node.h"

#include <cstddef>

namespace engine {

class Action;

class ActionManager {
public:
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    /// Actions the last update stepped. An action that is idle for a while (a delay, an
    /// animation between frames, see Action::getIdleTime) is not stepped until just before its
    /// idle time ends, and then given every step held back, in order: the result is the same,
    /// and a frame in which no action acts touches none of them.
    std::size_t getSteppedInLastUpdate() const;
    /// Seconds of updates that would step no action: each running action is idle (see
    /// Action::getIdleTime) at least that long. 0 while one is awake or was just added;
    /// infinity when none runs.
    double secondsAsleep() const;
    /// Steps every action of running targets by dt seconds; safe against actions that add or
    /// remove actions or nodes. Actions added during the update wait for the next one.
    void update(float dt) { step(dt, false); }
    /// One frame of the game: update(dt), except that actions started since the last update
    /// (by this frame's touches, scene switch or per-frame hooks) started at this frame's time,
    /// so their first step is 0 s: a 0.5 s delay started by a touch ends 30 frames later.
    /// Paused actions whose target is back resume the same way.
    void stepFrame(float dt) { step(dt, true); }

    ActionManager();
    ~ActionManager();

private:
    struct Impl;
    void step(float dt, bool freshStartNow);

    Impl* impl_;
};

} // namespace engine
