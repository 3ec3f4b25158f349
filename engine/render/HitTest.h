// HitTest (engine-internal): what touchable and clipping widgets ask of a node: is it shown,
// does a world point fall on it, and where do its bounds lie in world space.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Node;

/// True when `node` runs and it and all its ancestors are visible.
bool isShownAndRunning(const Node& node);
/// True when `worldPoint` lies in the node's content rectangle (edges count).
bool containsWorldPoint(const Node& node, Vec2 worldPoint);
/// The axis-aligned bounds of the rectangle (0, 0, size) carried through `toWorld`.
Rect worldBounds(const Transform& toWorld, Size size);

} // namespace engine
