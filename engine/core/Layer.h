// Layer: a full-screen container node (content size = visible size, anchor not counted for
// positioning). ColorLayer additionally fills its content rectangle with a colour.
#pragma once

#include "engine/core/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    friend class Node; // Node::createWith
    Layer() = default;
};

class ColorLayer : public Layer {
public:
    /// A layer of the visible size filled with `color` (alpha blends).
    static ColorLayer* create(Color4B color);
    static ColorLayer* create(Color4B color, float width, float height);
    bool initWithColor(Color4B color, float width, float height);
    bool init() override;
    void draw(Renderer& renderer, const Transform& nodeToWorld) override;

protected:
    friend class Node; // Node::createWith
    ColorLayer() = default;
};

} // namespace engine
