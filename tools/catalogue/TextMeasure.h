// TextMeasure: a catalogue text laid out as the game's labels lay it out: the engine's line
// breaking, measured in the game's font at the label's pixel size, one line skip (or the
// label's own line height) per line.
#pragma once

#include "TextSlot.h"
#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace catalogue {

struct MeasuredText {
    std::vector<std::string> lines; ///< the lines after breaking
    float height = 0;               ///< height the lines take, design units
    std::vector<float> lineWidths;  ///< width of every line, design units
    float widest = 0;               ///< width of the widest line, design units
    float lineSkip = 0;             ///< distance between baselines, design units
    /// For turned slots only: per line that shows anything, the box around its drawn glyphs
    /// with the lines centred as the label draws them; origin at the label's centre, y up.
    std::vector<engine::Rect> inkBoxes;
};

/// `text` laid out for `slot`; nullopt when the game's font cannot be opened under the asset
/// root.
std::optional<MeasuredText> measureText(const std::string& text, const TextSlot& slot);

} // namespace catalogue
