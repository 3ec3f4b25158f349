// TapButton: the push buttons of the play screen and its popups. A button acts only when a
// press is released on it; it then plays the tap sound and runs its action.
#pragma once

#include "engine/render/Button.h"

#include <functional>
#include <string>

/// A push button with a normal and a pressed image and no disabled image. Null when the normal
/// image is missing (the engine logs the file name).
engine::Button* createTapButton(const std::string& normal, const std::string& pressed,
                                std::function<void()> action);

/// The same with a disabled image, shown while the button is not bright.
engine::Button* createTapButton(const std::string& normal, const std::string& pressed,
                                const std::string& disabled, std::function<void()> action);

/// The tap sound of buttons (silent while sound is switched off).
void playTapSound();
