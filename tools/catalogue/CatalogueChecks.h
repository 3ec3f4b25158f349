// CatalogueChecks: every content check of a loaded catalogue against the assets under the
// asset root (see AssetFolder): numbering, texts present, images present, answer rectangles
// that the player can hit with the marker, characters the font has, and texts that fit
// where the screens show them; with the art sources at hand, also the evidence of every question
// against its answer rectangle (see ArtChecks).
#pragma once

#include "Data/StageManager.h"
#include "Problem.h"

#include <string>
#include <vector>

namespace catalogue {

struct CheckOptions {
    /// The folder of the art sources (holding stages/stageNN.svg); empty: the art is not
    /// measured.
    std::string artFolder;
    /// The browser build's font (a subset of the game's: build-web/cmake/packed/fonts/); a text
    /// with a character it lacks, though the game's font has it, is a problem too. Empty: not
    /// checked.
    std::string browserFont;
};

/// The problems of `stages` (the game's records, in catalogue order), stage by stage and
/// question by question in a fixed order of checks; empty when it passes. What was measured
/// that people want to see either way (the worst evidence) goes to `notes` when given.
Problems checkCatalogue(const std::vector<StageManager::StageData>& stages,
                        const CheckOptions& options = {},
                        std::vector<std::string>* notes = nullptr);

} // namespace catalogue
