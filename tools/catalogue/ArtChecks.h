// ArtChecks: every question's evidence measured on the art sources the illustrations are made
// from (see StageArt): the answer rectangle is the evidence's viewport, a tap on any pixel of
// the evidence is judged right (at least kLeastEvidenceShare of them, measured), and a tap on
// no pixel of another object is.
#pragma once

#include "Data/StageManager.h"
#include "Problem.h"

#include <optional>
#include <string>
#include <vector>

namespace catalogue {

/// The question whose evidence fares worst, and how.
struct WorstEvidence {
    int stage = 0;
    int question = 0;
    double share = 1.0; ///< share of its pixels at which a tap is judged right
};

struct ArtReport {
    Problems problems;
    std::optional<WorstEvidence> worst;     ///< nullopt when nothing could be measured
    std::size_t questionsWithDecoyHits = 0; ///< questions where another object's pixel counts
};

/// A share as people read it, rounded down to a tenth of a percent: "94.9 %".
std::string percent(double share);

/// Measures `stages` against the drawings under `artFolder` (the folder holding stages/): the
/// illustration "NAME.png" is drawn from stages/NAME.svg. `marker` is the marker's size.
ArtReport checkArt(const std::vector<StageManager::StageData>& stages, const std::string& artFolder,
                   engine::Size marker);

} // namespace catalogue
