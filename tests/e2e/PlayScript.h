// Pieces of runner scripts that play the shipped game: from the title to a stage's first
// question, and one correct answer. Waits are in seconds of frames; the lists and popups
// animate for up to half a second.
#pragma once

#include "RunnerProcess.h"

#include <string>
#include <vector>

namespace e2e {

/// Stages whose row the stage list shows without scrolling.
inline constexpr int kStagesOnScreen = 5;

/// From launch to question 1 of stage `stageRow` (1 to kStagesOnScreen, counted from the top
/// of a catalogue that fills the list), with the stage-title plate of its question card taken
/// away: the card's close button is next.
std::vector<std::string> openFirstQuestion(int stageRow);
/// Closes the question card, taps the centre of the answer and presses the answer button;
/// the clear overlay is up when the last wait ends.
std::vector<std::string> answerCorrectly(const AssetQuestion& question);

} // namespace e2e
