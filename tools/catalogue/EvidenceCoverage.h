// EvidenceCoverage: how fairly a question's answer rectangle treats a player's taps, measured on
// the pixels of the drawing with the game's own answer rule. A tap on a pixel puts the marker's
// centre there; every pixel of the evidence should then be judged right, and no pixel of
// another object.
#pragma once

#include "AnswerRectangles.h"
#include "SvgRaster.h"

#include <cstddef>
#include <optional>

namespace catalogue {

/// Least share of the evidence's pixels at which a tap must be judged right.
inline constexpr double kLeastEvidenceShare = 0.95;

/// A pixel belongs to an object where the object alone covers at least half of it.
inline constexpr int kCoveredAlpha = 128;

struct PixelSpot {
    int x = 0; ///< column, from the left
    int y = 0; ///< row, from the top
};

struct EvidenceCoverage {
    std::size_t pixels = 0;      ///< pixels of the evidence
    std::size_t judgedRight = 0; ///< of them, those where a tap is judged right
    /// Pixels of other objects, where the evidence does not cover them, at which a tap is
    /// judged right, and the first of them in reading order.
    std::size_t otherJudgedRight = 0;
    std::optional<PixelSpot> firstOther;

    /// judgedRight / pixels; 0 for evidence that draws nothing.
    double share() const { return pixels ? double(judgedRight) / double(pixels) : 0.0; }
};

/// Measures `rect` (illustration units, y up) against the evidence drawn alone and the other
/// objects drawn without it, both masks of the whole illustration, one pixel per unit.
EvidenceCoverage measureCoverage(const AlphaMask& evidence, const AlphaMask& others,
                                 const AnswerRect& rect, engine::Size marker);

} // namespace catalogue
