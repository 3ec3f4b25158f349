// CardLayout: the text slots of every screen that shows catalogue texts, worked out from the
// sizes of the card and button images under the asset root and the game's font, with the same
// placement rules the screens use to build themselves.
#pragma once

#include "TextSlot.h"

#include <optional>
#include <string>

namespace catalogue {

struct CardLayout {
    TextSlot question;    ///< the question text on the question card
    TextSlot hint;        ///< the hint text on the hint card
    TextSlot explanation; ///< the explanation under the plate of the explanation popup
    TextSlot stageRow;    ///< a stage name along the bottom of its row in the stage list
    TextSlot questionRow; ///< a question's name along the bottom of its row in the question list
    TextSlot stagePlate;  ///< a stage name on the stage-title plate of its first question card
};

/// The slots for the assets under the asset root; nullopt, with the name of the image or font
/// that is missing in `error`, when they cannot be worked out.
std::optional<CardLayout> measureCardLayout(std::string& error);

} // namespace catalogue
