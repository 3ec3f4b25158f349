// ContactSheet: one picture of every question of a catalogue, for people to look over before
// it ships: per question the illustration with the answer rectangle, the marker at the
// rectangle's centre and, faded in a yellow square (the box the answer rule judges), at the
// nearest place where the game stops counting it, then the question text, the hint and any
// problem the checks found. One row per stage.
#pragma once

#include "Data/StageManager.h"
#include "Problem.h"

#include <string>
#include <vector>

namespace catalogue {

/// Renders the sheet headless with the engine's renderer and writes it as PNG to `outPath`.
/// Images and the font come from the asset root. False, with the reason in `error`, when the
/// sheet cannot be drawn or written.
bool renderContactSheet(const std::vector<StageManager::StageData>& stages,
                        const Problems& problems, const std::string& title,
                        const std::string& outPath, std::string& error);

} // namespace catalogue
