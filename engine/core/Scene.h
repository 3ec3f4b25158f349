// Scene: the root of one screen's node tree; the director runs one scene at a time. Its content
// size is the visible size of the view and its anchor does not count for positioning.
#pragma once

#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    friend class Node; // Node::createWith
    Scene() = default;
};

} // namespace engine
