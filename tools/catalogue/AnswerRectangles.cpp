/*
 * Measures where a marker may lie in an answer rectangle and still count. Questions of right or
 * wrong go to AnswerRule through judgedCorrect, so their results follow the game's own edge
 * handling, while markerCentres and overlap are plain geometry on the rectangle's edges. The two
 * are meant to be chained: shrink two rectangles to their centre areas, then ask whether those
 * overlap.
 */
#include "AnswerRectangles.h"

#include "Play/AnswerRule.h"

#include <algorithm>
#include <cmath>

namespace catalogue {

namespace {

bool judgedCorrect(const AnswerRect& rect, engine::Vec2 marker, engine::Size markerSize) {
    return AnswerRule::isCorrect(rect.centre, rect.size, marker, markerSize);
}

} // namespace

bool insideIllustration(const AnswerRect& rect) {
    return rect.left() >= 0 && rect.bottom() >= 0 && rect.right() <= kIllustSize.width &&
           rect.top() <= kIllustSize.height;
}

// Probes only the four corners of the play square, (±8, ±8) from the centre for a play of 16. They
// stand for the points between them because the accepted positions form an upright box.
bool fitsMarkerWithPlay(const AnswerRect& rect, engine::Size marker) {
    const float half = kMarkerPlay / 2;
    for (float dx : {-half, half})
        for (float dy : {-half, half})
            if (!judgedCorrect(rect, rect.centre + engine::Vec2(dx, dy), marker)) return false;
    return true;
}

// A 200 × 150 rectangle and a 100 × 100 marker leave centres in a 100 × 50 area. The clamp keeps
// an oversized marker from giving a negative size, which would swap left and right.
AnswerRect markerCentres(const AnswerRect& rect, engine::Size marker) {
    return AnswerRect{rect.centre, engine::Size(std::max(0.0f, rect.size.width - marker.width),
                                                std::max(0.0f, rect.size.height - marker.height))};
}

bool overlap(const AnswerRect& a, const AnswerRect& b) {
    return a.left() < b.right() && b.left() < a.right() && a.bottom() < b.top() &&
           b.bottom() < a.top();
}

engine::Vec2 nearestMiss(const AnswerRect& rect, engine::Size marker) {
    if (!judgedCorrect(rect, rect.centre, marker)) return rect.centre;
    // The rule fails once a marker edge crosses a rectangle edge, near the slack of that axis;
    // the rule itself decides the exact step around it.
    constexpr float kStep = 0.25f;
    constexpr int kSteps = 16;
    const float slackX = (rect.size.width - marker.width) / 2;
    const float slackY = (rect.size.height - marker.height) / 2;
    const struct {
        engine::Vec2 direction;
        float slack;
    } ways[] = {{{1, 0}, slackX}, {{-1, 0}, slackX}, {{0, 1}, slackY}, {{0, -1}, slackY}};
    engine::Vec2 best = rect.centre;
    float bestDistance = INFINITY;
    for (const auto& way : ways) {
        // Probing starts 2 units short of the slack and covers 4 units in 17 steps. With width 200
        // and marker 100 the slack is 50, so distances 48 to 52 are tried and the first one judged
        // wrong is kept.
        const float first = std::max(0.0f, way.slack - kStep * kSteps / 2);
        float found = way.slack + kStep * kSteps; // beyond any rounding at the edge
        for (int i = 0; i <= kSteps; ++i) {
            const float d = first + kStep * float(i);
            if (!judgedCorrect(rect, rect.centre + way.direction * d, marker)) {
                found = d;
                break;
            }
        }
        // Strictly less, so on a tie the earlier direction stays: right, left, up, then down.
        if (found < bestDistance) {
            bestDistance = found;
            best = rect.centre + way.direction * found;
        }
    }
    return best;
}

} // namespace catalogue
