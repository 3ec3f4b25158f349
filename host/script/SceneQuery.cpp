#include "host/script/SceneQuery.h"

#include "engine/render/Button.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace host {

namespace {

/// Calls `visit` for every node under `root` in drawing order.
void walkInDrawingOrder(engine::Node* node, const std::function<void(engine::Node*)>& visit) {
    std::vector<engine::Node*> children = node->getChildren();
    std::stable_sort(children.begin(), children.end(), [](engine::Node* a, engine::Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    auto firstNonNegative = std::find_if(children.begin(), children.end(),
                                         [](engine::Node* n) { return n->getLocalZOrder() >= 0; });
    for (auto it = children.begin(); it != firstNonNegative; ++it)
        walkInDrawingOrder(*it, visit);
    visit(node);
    for (auto it = firstNonNegative; it != children.end(); ++it)
        walkInDrawingOrder(*it, visit);
}

engine::Vec2 worldCentre(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

} // namespace

bool isShown(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

engine::Button* findTouchableButton(engine::Node* root, const std::string& normalImage) {
    engine::Button* found = nullptr;
    if (!root) return nullptr;
    walkInDrawingOrder(root, [&](engine::Node* node) {
        auto* button = dynamic_cast<engine::Button*>(node);
        if (button && button->getNormalImage() == normalImage && isShown(button) &&
            button->acceptsTouchAt(worldCentre(button)))
            found = button;
    });
    return found;
}

engine::Sprite* findVisibleSprite(engine::Node* root, const std::string& image) {
    engine::Sprite* found = nullptr;
    if (!root) return nullptr;
    walkInDrawingOrder(root, [&](engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (sprite && sprite->getImagePath() == image && isShown(sprite)) found = sprite;
    });
    return found;
}

} // namespace host
