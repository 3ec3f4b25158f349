/*
 * Answers visibility and geometry questions about nodes without changing them; points are tested
 * in the node's own space, while bounds are computed in world space.
 */
#include "engine/render/HitTest.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace engine {

bool isShownAndRunning(const Node& node) {
    if (!node.isRunning()) return false;
    for (const Node* n = &node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool containsWorldPoint(const Node& node, Vec2 worldPoint) {
    // Testing in node space makes a turned node match its turned rectangle, not the larger box
    // around it.
    const Vec2 local = node.convertToNodeSpace(worldPoint);
    const Size size = node.getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

Rect worldBounds(const Transform& toWorld, Size size) {
    const Vec2 corners[4] = {toWorld.apply(Vec2(0, 0)), toWorld.apply(Vec2(size.width, 0)),
                             toWorld.apply(Vec2(size.width, size.height)),
                             toWorld.apply(Vec2(0, size.height))};
    // A quarter turn taking (x, y) to (-y, x) carries a 10 by 20 size to x from -20 to 0 and y
    // from 0 to 10, giving Rect(-20, 0, 20, 10).
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace engine
