// Utility: small helpers shared by the screens and popups. createCustomLabel makes every menu
// and popup text in the game's own font, so they share one typeface and one way of setting
// size, wrapping width and colour.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Label.h"

#include <string>

class Utility {
public:
    /// The game's TrueType font (a path under the assets).
    static constexpr const char* kFontPath = "fonts/logotypejp_mp_b_1.1.ttf";

    /// A new autoreleased label showing `text` (up to its first NUL) in the game's font at
    /// `fontSize` design units, laid out in lines at most `width` units wide: the label is
    /// always `width` wide and as high as its lines. Aligned left and top, coloured `colour`
    /// (the alpha becomes the label's opacity), anchored at its centre. Null when the font
    /// cannot be opened.
    static engine::Label* createCustomLabel(std::string text, float fontSize, float width,
                                            engine::Color4B colour);
};
