// SceneQuery: finds things on the running scene as a player sees them, for scripts, the
// browser tests' locator, the benchmarks and the scenario tests: every node in drawing order,
// whether a node shows, the topmost visible, touchable button with a given normal image and
// the topmost visible sprite showing a given image. "Topmost" is the last one drawn (drawing
// order: children with z < 0, the node, the rest, each in order of arrival).
#pragma once

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Node;
class Sprite;
} // namespace engine

namespace host {

/// `root` and every node under it in drawing order (first drawn first); empty for null.
std::vector<engine::Node*> nodesInDrawingOrder(engine::Node* root);
/// True when `node` and every ancestor are visible.
bool isShown(const engine::Node* node);
/// The centre of `node`'s content in world coordinates.
engine::Vec2 worldCentre(const engine::Node* node);
/// Null when no such button is up, or none of them would take a touch at its centre.
engine::Button* findTouchableButton(engine::Node* root, const std::string& normalImage);
/// Null when no visible sprite shows `image`.
engine::Sprite* findVisibleSprite(engine::Node* root, const std::string& image);

} // namespace host
