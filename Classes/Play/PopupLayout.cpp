/*
 * Loads popup elements and attaches them to their parents, with place() as the common last step of
 * the centring helpers. Failed loads pass through as null or an empty sprite. The last two
 * functions prepare the popup node itself and need it non-null.
 */
#include "Play/PopupLayout.h"

#include "Tools/Utility.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

using engine::Director;
using engine::Node;

engine::Size sizeOf(const Node* node) {
    return node ? node->getContentSize() : engine::Size();
}

void place(Node* parent, Node* child, float x, float y) {
    if (!child) return;
    // The position is set even without a parent.
    child->setPosition(x, y);
    if (parent) parent->addChild(child);
}

void placeAtCentre(Node* parent, Node* child) {
    // The centre comes from the parent's size, so without a parent the child is not even
    // positioned. A 600 by 400 parent gives (300, 200).
    if (!parent) return;
    engine::Size size = parent->getContentSize();
    place(parent, child, size.width / 2, size.height / 2);
}

engine::Sprite* loadSprite(const std::string& path) {
    if (auto* sprite = engine::Sprite::create(path)) return sprite;
    // The fallback lets callers scale or position the result without checking whether the image
    // loaded.
    return engine::Sprite::create();
}

engine::Sprite* addSpriteAtCentre(Node* parent, const std::string& path) {
    engine::Sprite* sprite = loadSprite(path);
    placeAtCentre(parent, sprite);
    return sprite;
}

engine::Label* createWhiteLabel(const std::string& text, float fontSize, float width) {
    return Utility::createCustomLabel(text, fontSize, width, engine::Color4B{255, 255, 255, 255});
}

engine::Label* createCentredLabel(const std::string& text, float fontSize, float width) {
    engine::Label* label = createWhiteLabel(text, fontSize, width);
    if (label) label->setAlignment(engine::TextHAlign::Center, engine::TextVAlign::Top);
    return label;
}

void fillScreenCentred(Node* popup) {
    popup->setContentSize(Director::getInstance()->getView().getVisibleSize());
    popup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    popup->setAnchorAffectsPosition(true);
}

void swallowAllTouches(Node* popup) {
    auto* listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, which swallowing depends on.
    listener->onTouchBegan = [](engine::Touch*) { return true; };
    Director::getInstance()->getEventDispatcher().addTouchListener(listener, popup);
}
