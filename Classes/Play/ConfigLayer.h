// ConfigLayer: the settings popup. An opaque black layer with a card 200 units above the
// screen's centre: share, music on/off, store review and close buttons. The opener supplies
// what sharing sends (onShare) and what closing does besides removing the popup (onClose).
#pragma once

#include "Play/ModalLayer.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
}

class ConfigLayer : public ModalLayer {
public:
    static ConfigLayer* create();
    /// Every image this popup can show: what the play screen decodes ahead.
    static std::vector<std::string> imageNames();

    ~ConfigLayer() override;
    bool init() override;

    /// Run when the close button is released, if set.
    std::function<void()> onClose;
    /// Run when the share button is released; the opener sets it.
    std::function<void()> onShare;

protected:
    friend class engine::Node;
    ConfigLayer() = default;

private:
    /// "image/play/btn_music_on" while sound is on, else "image/play/btn_music_off".
    static std::string musicImageBase();
    void toggleMusic(engine::Button* music);
};
