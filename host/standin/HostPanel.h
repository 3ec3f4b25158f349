// HostPanel: one thing the stand-in host shows over the game, in design units: a rectangle
// advertisement placeholder, a full-screen placeholder (interstitial, "AdSilicon", rewarded
// video) or the confirmation dialog, with the buttons it offers.
#pragma once

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace host {

struct HostPanel {
    enum class Kind { Rectangle, Interstitial, AdSilicon, Video, Dialog };

    struct Button {
        std::string label;
        engine::Rect frame; ///< design units
    };

    Kind kind = Kind::Rectangle;
    int place = -1;     ///< the rectangle's place; -1 for the others
    engine::Rect frame; ///< design units
    std::string title;  ///< text shown on the panel (the dialog's message)
    std::vector<Button> buttons;

    /// Full-screen placeholders and the dialog block the game while they are up.
    bool isModal() const { return kind != Kind::Rectangle; }
};

/// "rectangle", "interstitial", "adsilicon", "video" or "dialog" (for traces and messages).
const char* kindName(HostPanel::Kind kind);

} // namespace host
