#include "engine/render/Button.h"

#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/render/Texture.h"

#include <new>

namespace engine {

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled) {
    auto* button = new (std::nothrow) Button();
    if (button && button->initWithImages(normal, pressed, disabled)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

bool Button::initWithImages(const std::string& normal, const std::string& pressed,
                            const std::string& disabled) {
    if (!initWithFile(normal)) return false;
    normal_ = normal;
    loadTextures(normal, pressed, disabled);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    TextureCache& cache = TextureCache::getInstance();
    // Loading now names a missing file in the log once, when the button is made.
    if (!normal.empty() && cache.get(normal)) normal_ = normal;
    if (!pressed.empty() && cache.get(pressed)) pressedImage_ = pressed;
    if (!disabled.empty() && cache.get(disabled)) disabled_ = disabled;
    showState();
}

void Button::setBright(bool bright) {
    if (bright_ == bright) return;
    bright_ = bright;
    if (!bright_) pressed_ = false;
    showState();
}

void Button::showState() {
    const std::string* image = &normal_;
    if (!bright_ && !disabled_.empty())
        image = &disabled_;
    else if (bright_ && pressed_ && !pressedImage_.empty())
        image = &pressedImage_;
    if (*image != getImagePath()) setImage(*image);
}

bool Button::containsWorldPoint(Vec2 worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool Button::acceptsTouchAt(Vec2 worldPoint) const {
    if (!isRunning() || !touchEnabled_ || !bright_) return false;
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return containsWorldPoint(worldPoint);
}

void Button::onEnter() {
    Sprite::onEnter();
    if (listener_ && !listener_->isRemoved()) return;
    if (listener_) listener_->release();
    listener_ = TouchListener::create();
    if (!listener_) return;
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch) {
        if (!acceptsTouchAt(touch->getLocation())) return false;
        pressed_ = true;
        showState();
        return true;
    };
    listener_->onTouchMoved = [this](Touch* touch) {
        const bool inside = containsWorldPoint(touch->getLocation());
        if (inside != pressed_) {
            pressed_ = inside;
            showState();
        }
    };
    listener_->onTouchEnded = [this](Touch* touch) {
        const bool inside = containsWorldPoint(touch->getLocation());
        pressed_ = false;
        showState();
        if (!inside || !bright_ || !touchEnabled_ || !onClick_) return;
        // The handler may replace onClick_ or remove this button: keep both alive meanwhile.
        RefPtr<Button> keep(this);
        auto onClick = onClick_;
        onClick(this);
    };
    listener_->onTouchCancelled = [this](Touch*) {
        pressed_ = false;
        showState();
    };
    Director::getInstance()->getEventDispatcher().addTouchListener(listener_, this);
}

Button::~Button() {
    if (!listener_) return;
    // Normally cleanup removed the listener already; make sure it can never call back here.
    listener_->onTouchBegan = nullptr;
    listener_->onTouchMoved = nullptr;
    listener_->onTouchEnded = nullptr;
    listener_->onTouchCancelled = nullptr;
    listener_->setEnabled(false);
    if (!listener_->isRemoved())
        if (Director* director = Director::getLiveInstance())
            director->getEventDispatcher().removeListener(listener_);
    listener_->release();
}

} // namespace engine
