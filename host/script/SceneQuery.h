// SceneQuery: finds what a script names on the running scene: the topmost visible, touchable
// button with a given normal image, and the topmost visible sprite showing a given image.
// "Topmost" is the last one drawn (drawing order: children with z < 0, the node, the rest).
#pragma once

#include <string>

namespace engine {
class Button;
class Node;
class Sprite;
} // namespace engine

namespace host {

/// Null when no such button is up, or none of them would take a touch at its centre.
engine::Button* findTouchableButton(engine::Node* root, const std::string& normalImage);
/// Null when no visible sprite shows `image`.
engine::Sprite* findVisibleSprite(engine::Node* root, const std::string& image);
/// True when `node` and every ancestor are visible.
bool isShown(const engine::Node* node);

} // namespace host
