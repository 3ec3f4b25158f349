/*
 * Makes push buttons whose click plays the tap sound and then runs the caller's action, which the
 * button's click handler owns.
 */
#include "Play/TapButton.h"

#include "Platform/SoundManager.h"
#include "engine/render/Button.h"

engine::Button* createTapButton(const std::string& normal, const std::string& pressed,
                                std::function<void()> action) {
    return createTapButton(normal, pressed, "", std::move(action));
}

engine::Button* createTapButton(const std::string& normal, const std::string& pressed,
                                const std::string& disabled, std::function<void()> action) {
    auto* button = engine::Button::create(normal, pressed, disabled);
    if (!button) return nullptr;
    // The sound comes first, so it does not depend on what the action does, and an empty action
    // still clicks.
    button->setOnClick([action = std::move(action)](engine::Button*) {
        playTapSound();
        if (action) action();
    });
    return button;
}

void playTapSound() {
    SoundManager::getInstance()->playSe(SoundManager::SeType::Tap);
}
