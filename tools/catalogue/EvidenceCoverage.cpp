/*
 * Tries a tap at every pixel covered by the evidence or by other art and counts those that
 * AnswerRule judges right. Where both cover a pixel it counts as evidence, so the second count
 * holds only right answers given on other art alone.
 */
#include "EvidenceCoverage.h"

#include "Play/AnswerRule.h"

#include <algorithm>

namespace catalogue {

EvidenceCoverage measureCoverage(const AlphaMask& evidence, const AlphaMask& others,
                                 const AnswerRect& rect, engine::Size marker) {
    EvidenceCoverage result;
    // Masks of different sizes are compared only where they overlap.
    const int width = std::min(evidence.width, others.width);
    const int height = std::min(evidence.height, others.height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool onEvidence = evidence.at(x, y) >= kCoveredAlpha;
            const bool onOther = !onEvidence && others.at(x, y) >= kCoveredAlpha;
            if (!onEvidence && !onOther) continue;
            // The tap at the pixel's centre, in the game's units: y counts up from the bottom.
            const engine::Vec2 tap(float(x) + 0.5f, float(height - y) - 0.5f);
            // In a mask 800 high, row 0 gives a tap at y 799.5 and row 799 one at 0.5.
            const bool right = AnswerRule::isCorrect(rect.centre, rect.size, tap, marker);
            if (onEvidence) {
                ++result.pixels;
                if (right) ++result.judgedRight;
            } else if (right) {
                if (!result.firstOther) result.firstOther = PixelSpot{x, y};
                ++result.otherJudgedRight;
            }
        }
    }
    return result;
}

} // namespace catalogue
