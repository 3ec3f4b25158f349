// CatalogueChecks: every content check of a loaded catalogue against the assets under the
// asset root (see AssetFolder): numbering, texts present, images present, answer rectangles
// that the player can hit with the marker, characters the font has, and texts that fit
// where the screens show them.
#pragma once

#include "Data/StageManager.h"
#include "Problem.h"

#include <vector>

namespace catalogue {

/// The problems of `stages` (the game's records, in catalogue order), stage by stage and
/// question by question in a fixed order of checks; empty when it passes.
Problems checkCatalogue(const std::vector<StageManager::StageData>& stages);

} // namespace catalogue
