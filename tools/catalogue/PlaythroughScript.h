// PlaythroughScript: a runner script (JSON Lines, one command an object) that plays a whole
// catalogue from a fresh store through the real screens: title, stage list, question list,
// then every question of every stage answered right (the marker placed at the centre of the
// answer rectangle), through the clear overlay and the explanation popup, dismissing every
// advertisement the game's rhythms bring up on the way, to the stage list after the last
// stage's clear. The script knows the rhythms and the places it taps; a run that disagrees
// with the game stops at the first command that finds the wrong screen.
#pragma once

#include "Data/StageManager.h"

#include <optional>
#include <string>
#include <vector>

namespace catalogue {

struct PlaythroughScript {
    std::vector<std::string> lines; ///< one JSON object each, without newlines
    int questions = 0;
    int trapAds = 0;       ///< rectangle-ad overlays closed (every fifth result)
    int interstitials = 0; ///< interstitial placeholders closed, from play and the lists
};

/// The script for `stages` (loaded as the game loads them, and passing the catalogue checks:
/// numbered 1, 2, 3, …, no stage without questions), whose list rows are `rowHeight` design
/// units high. Nullopt, with the reason in `error`, when a stage's row shows at neither end
/// of the stage list's scroll (a list of more than ten stages or so). With `passes` above 1 the
/// run plays the whole catalogue that many times, each pass from the stage list the last one
/// ended on (a soak: the questions are answered again, the rhythms go on counting).
std::optional<PlaythroughScript>
writePlaythroughScript(const std::vector<StageManager::StageData>& stages, float rowHeight,
                       std::string& error, int passes = 1);

} // namespace catalogue
