// Top: the title screen. Starts the music, reports "トップ", and offers a music switch, a
// review button that opens the store page, and the start button (with two animated arrows)
// that opens stage selection. It stays at the bottom of the scene stack for the whole run; the
// music switch shows the stored sound setting whenever the screen is shown again (the play
// screen's settings popup may have changed it).
#pragma once

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

#include <string>
#include <vector>

namespace engine {
class Button;
}

class Top : public engine::Layer {
public:
    /// The title scene: this screen's layer alone in a new scene.
    static engine::Scene* createScene();
    /// The layer, or null.
    static Top* create();
    bool init() override;
    /// Shown (again): the music switch follows the stored setting.
    void onEnter() override;
    /// Every image the title screen can show (the music switch in both states), in the order
    /// it needs them: what the splash decodes ahead.
    static std::vector<std::string> imageNames();

protected:
    Top() = default;
    friend class engine::Node;

private:
    /// Base name of the music button's images for the current sound setting.
    static std::string musicImageBase();
    void onMusic();
    void onReview();
    void onStart();
    /// Loads the music switch's images for the current setting.
    void showMusicSetting();

    engine::Button* music_ = nullptr; ///< The music switch (a child), null when it is missing.
};
