// Button: a push button with normal, pressed and disabled images. It claims and swallows a
// touch that begins on it while it is touch-enabled and bright, shows the pressed image while
// the finger is on it, and acts only when the press is released inside. A button that is not
// bright shows its disabled image and does not act.
#pragma once

#include "engine/render/Sprite.h"

#include <functional>
#include <string>

namespace engine {

class TouchListener;

class Button : public Sprite {
public:
    /// `pressed` and `disabled` may be empty (the normal image is used). Null when the normal
    /// image is missing.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    bool initWithImages(const std::string& normal, const std::string& pressed,
                        const std::string& disabled);
    /// Replaces the images (an empty name keeps the current one).
    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled = "");
    const std::string& getNormalImage() const { return normal_; }

    /// Called when a press is released inside the button.
    void setOnClick(std::function<void(Button*)> onClick) { onClick_ = std::move(onClick); }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    /// Not bright: shows the disabled image and ignores touches.
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    bool isPressed() const { return pressed_; }
    /// True when a touch at world point `p` would be taken (running, visible, enabled, inside).
    bool acceptsTouchAt(Vec2 worldPoint) const;

    void onEnter() override;

protected:
    Button() = default;
    ~Button() override;
    /// Shows the image for the current state (disabled, pressed or normal).
    void showState();
    std::string normal_, pressedImage_, disabled_;
    std::function<void(Button*)> onClick_;
    bool touchEnabled_ = true;
    bool bright_ = true;
    bool pressed_ = false;
    TouchListener* listener_ = nullptr;
};

} // namespace engine
