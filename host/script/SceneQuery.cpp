/*
 * Flattens a node tree into the order it is drawn, then searches that list from the back so that
 * the first hit is the topmost one. Both finders go through topmost, which passes over nodes
 * hidden by themselves or by an ancestor before it asks the caller's condition. The pointers
 * handed back are plain ones, so they are good only while the scene keeps those nodes.
 */
#include "host/script/SceneQuery.h"

#include "engine/render/Button.h"
#include "engine/render/Sprite.h"

#include <algorithm>

namespace host {

namespace {

void collect(engine::Node* node, std::vector<engine::Node*>& out) {
    // A sorted copy: the query leaves the scene as it is.
    std::vector<engine::Node*> children = node->getChildren();
    // The sort is stable, so children of equal z keep the order getChildren gave. With z of 1, -1,
    // 0, 0 the output is the -1 child, the node itself, both zeros in that order, then 1.
    std::stable_sort(children.begin(), children.end(), [](engine::Node* a, engine::Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    auto firstNonNegative = std::find_if(children.begin(), children.end(),
                                         [](engine::Node* n) { return n->getLocalZOrder() >= 0; });
    for (auto it = children.begin(); it != firstNonNegative; ++it)
        collect(*it, out);
    out.push_back(node);
    for (auto it = firstNonNegative; it != children.end(); ++it)
        collect(*it, out);
}

/// The last node in drawing order of type T for which `match` holds.
template <typename T, typename Match> T* topmost(engine::Node* root, Match match) {
    const std::vector<engine::Node*> nodes = nodesInDrawingOrder(root);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (auto* node = dynamic_cast<T*>(*it); node && isShown(node) && match(*node)) return node;
    return nullptr;
}

} // namespace

std::vector<engine::Node*> nodesInDrawingOrder(engine::Node* root) {
    std::vector<engine::Node*> nodes;
    if (root) collect(root, nodes);
    return nodes;
}

bool isShown(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

engine::Vec2 worldCentre(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

engine::Button* findTouchableButton(engine::Node* root, const std::string& normalImage) {
    return topmost<engine::Button>(root, [&](engine::Button& button) {
        // The centre tested here is the same point a press command later taps.
        return button.getNormalImage() == normalImage &&
               button.acceptsTouchAt(worldCentre(&button));
    });
}

engine::Sprite* findVisibleSprite(engine::Node* root, const std::string& image) {
    return topmost<engine::Sprite>(
        root, [&](engine::Sprite& sprite) { return sprite.getImagePath() == image; });
}

} // namespace host
