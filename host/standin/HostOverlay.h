// HostOverlay: draws the stand-in host's panels above the running scene: coloured boxes with
// their titles and buttons, in the game's font. They lie over the whole window, as a phone's
// ad views do, so they are not cut to the game's area where it leaves bands. Every text keeps
// a margin inside its box. Text that cannot be drawn (font missing) is left out; the boxes are
// always drawn.
#pragma once

#include "engine/core/Ref.h"
#include "host/standin/HostPanel.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Label;
class Renderer;
} // namespace engine

namespace host {

class HostOverlay {
public:
    /// Font of the host's texts (the game's own, which has the Japanese glyphs).
    static constexpr const char* kFont = "fonts/logotypejp_mp_b_1.1.ttf";

    HostOverlay();
    ~HostOverlay();

    /// Draws `panels` bottom to top.
    void draw(engine::Renderer& renderer, const std::vector<HostPanel>& panels);

    /// A text of the last draw and the box it was set in (design units), for tests.
    struct PlacedText {
        engine::Rect box;
        engine::Label* label = nullptr;
    };
    const std::vector<PlacedText>& placedTexts() const { return placed_; }

private:
    void drawText(engine::Renderer& renderer, const std::string& text, const engine::Rect& box,
                  float fontSize, engine::Color3B color);

    std::map<std::string, engine::RefPtr<engine::Label>> labels_;
    std::vector<PlacedText> placed_;
    std::string key_;  ///< Key of the label being looked up (kept for its buffer).
    std::string text_; ///< A text put together for drawing (kept for its buffer).
    bool fontMissing_ = false;
};

} // namespace host
