// ActionManager: runs the actions of every node; retains each action's target while it runs.
// Actions of a node that is not running are paused.
#pragma once

#include <cstddef>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    /// Steps every action of running targets by dt seconds; safe against actions that add or
    /// remove actions or nodes.
    void update(float dt);

    ActionManager();
    ~ActionManager();

private:
    struct Impl;
    Impl* impl_;
};

} // namespace engine
