// TextSlot: where the game sets one kind of catalogue text: the label it makes (font size, wrap
// width, line height) and the room the lines have before they run into what lies below or
// beside them, or off their card. Design units.
#pragma once

#include <string>

namespace catalogue {

struct TextSlot {
    std::string place;    ///< where the text is shown, for messages ("the question card")
    float fontSize = 30;  ///< in design units
    float width = 0;      ///< the label's wrap width
    float lineHeight = 0; ///< distance between baselines; 0: the font's own line height
    float room = 0;       ///< height the lines may take
    float inkWidth = 0;   ///< widest a line may be (less than `width` where a mark sits beside)
    /// For a label turned about its centre (lines centred): the turn in degrees, positive
    /// clockwise, and the rectangle centred on the label that every glyph must stay inside.
    float rotation = 0;
    float areaWidth = 0;
    float areaHeight = 0;
};

} // namespace catalogue
