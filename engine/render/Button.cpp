/*
 * Turns touches into a pressed state and a click, and keeps the sprite's image in step. The touch
 * callbacks set in onEnter change pressed_, setBright changes bright_, and both then call
 * showState, which picks the image from those flags and the stored names. A touch is tested in
 * full when it begins; later moves test only whether the point is inside.
 */
#include "engine/render/Button.h"

#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/render/HitTest.h"
#include "engine/render/Texture.h"
#include "engine/render/WidgetListener.h"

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
    // A name is stored only once the cache yields its texture, so an image that fails to load
    // leaves the earlier name, or an empty one that makes showState fall back to normal_.
    if (!pressed.empty() && cache.get(pressed)) pressedImage_ = pressed;
    if (!disabled.empty() && cache.get(disabled)) disabled_ = disabled;
    showState();
}

void Button::setBright(bool bright) {
    if (bright_ == bright) return;
    bright_ = bright;
    // Without this, a button dimmed under a finger and made bright again would come back showing
    // its pressed image.
    if (!bright_) pressed_ = false;
    showState();
}

void Button::showState() {
    const std::string* image = &normal_;
    if (!bright_ && !disabled_.empty())
        image = &disabled_;
    else if (bright_ && pressed_ && !pressedImage_.empty())
        image = &pressedImage_;
    // Moves and repeated calls often choose the image already shown, and setImage is then skipped.
    if (*image != getImagePath()) setImage(*image);
}

bool Button::acceptsTouchAt(Vec2 worldPoint) const {
    return touchEnabled_ && bright_ && isShownAndRunning(*this) &&
           containsWorldPoint(*this, worldPoint);
}

void Button::onEnter() {
    Sprite::onEnter();
    TouchListener* listener = renewTouchListener(listener_, this, true);
    if (!listener) return;
    listener->onTouchBegan = [this](Touch* touch) {
        if (!acceptsTouchAt(touch->getLocation())) return false;
        pressed_ = true;
        showState();
        return true;
    };
    listener->onTouchMoved = [this](Touch* touch) {
        const bool inside = containsWorldPoint(*this, touch->getLocation());
        if (inside != pressed_) {
            pressed_ = inside;
            showState();
        }
    };
    listener->onTouchEnded = [this](Touch* touch) {
        const bool inside = containsWorldPoint(*this, touch->getLocation());
        // Cleared before the handler runs, so the handler sees isPressed() false and the button
        // drawn released.
        pressed_ = false;
        showState();
        // The flags are read again because the button may have been dimmed or disabled since the
        // touch began.
        if (!inside || !bright_ || !touchEnabled_ || !onClick_) return;
        // The handler may replace onClick_ or remove this button: keep both alive meanwhile.
        RefPtr<Button> keep(this);
        auto onClick = onClick_;
        onClick(this);
    };
    listener->onTouchCancelled = [this](Touch*) {
        pressed_ = false;
        showState();
    };
}

Button::~Button() {
    dropTouchListener(listener_);
}

} // namespace engine
