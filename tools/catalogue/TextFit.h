// TextFit: whether a catalogue text fits the slot the game sets it in: no line wider than the
// slot allows, no word (a run of katakana, or of Latin letters and digits) cut in two because
// it is wider than the label, no paragraph that ends in a line of one or two characters, no
// break between characters the author tied together with a word joiner (U+2060), and no more
// lines than the room below the text holds.
#pragma once

#include "TextSlot.h"

#include <optional>
#include <string>

namespace catalogue {

/// What is wrong with `text` (the catalogue key `field`) in `slot`, as one message; nullopt
/// when it fits. An unreadable font is reported as such.
std::optional<std::string> fitProblem(const std::string& field, const std::string& text,
                                      const TextSlot& slot);

} // namespace catalogue
