// ActionManager: runs the actions of every node; retains each action's target while it runs.
// Actions of a node that is not running are paused.
#pragma once

#include "engine/core/Node.h"

#include <cstddef>
#include <cstdint>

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
    /// Updates so far that walked the entries (the others were slept through).
    std::uint64_t getWalks() const;
    /// Steps every action of running targets by dt seconds; safe against actions that add or
    /// remove actions or nodes. Actions added during the update wait for the next one.
    void update(float dt) {
        if (!sleepsThrough(dt)) step(dt, false);
    }
    /// One frame of the game: update(dt), except that actions started since the last update
    /// (by this frame's touches, scene switch or per-frame hooks) started at this frame's time,
    /// so their first step is 0 s: a 0.5 s delay started by a touch ends 30 frames later.
    /// Paused actions whose target is back resume the same way.
    void stepFrame(float dt) {
        if (!sleepsThrough(dt)) step(dt, true);
    }

    ActionManager();
    ~ActionManager();

private:
    /// Frames in which every action sleeps are counted here, in the manager itself, without
    /// touching an entry: a still screen's frame reads this and nothing else.
    struct Idle {
        bool possible = false; ///< every action asleep, nothing changed since the last walk
        float dt = 0;          ///< the length of each frame slept through
        std::uint32_t frames = 0;
        std::size_t framesLeft = 0;       ///< frames that may be slept through before a walk
        double seconds = 0;               ///< the frames slept through, in seconds
        double soonest = 0;               ///< the least idle time left at the last walk
        std::uint64_t runningChanges = 0; ///< Node::getRunningChanges at the last walk
    };
    struct Impl;
    /// A frame in which every action sleeps, held here without touching an entry.
    bool sleepsThrough(float dt) {
        Idle& s = idle_;
        // Nothing added, removed or woken since the last walk, no sleeper due this frame, no
        // target that started or stopped running, and held steps of one length only.
        if (!s.possible || s.seconds + double(dt) >= s.soonest || s.frames >= s.framesLeft ||
            Node::getRunningChanges() != s.runningChanges || (s.frames > 0 && dt != s.dt))
            return false;
        s.dt = dt;
        ++s.frames;
        s.seconds += double(dt);
        return true;
    }
    void step(float dt, bool freshStartNow);

    Idle idle_;
    Impl* impl_;
};

} // namespace engine
