// AnswerRectangles: the answer rectangle of a question judged with the game's own answer rule:
// whether the marker can be placed inside it with room to spare, and where the marker stops
// counting when it moves away from the centre. Illustration units, origin at the bottom-left
// corner, y upwards.
#pragma once

#include "engine/core/Math.h"

namespace catalogue {

/// Size of every illustration; "answer_y" is counted down from the top of this height.
inline constexpr engine::Size kIllustSize{640, 800};
/// Play that the marker must have inside a rectangle, in total on each axis (half each side).
inline constexpr float kMarkerPlay = 16;

struct AnswerRect {
    engine::Vec2 centre;
    engine::Size size;

    float left() const { return centre.x - size.width / 2; }
    float right() const { return left() + size.width; }
    float bottom() const { return centre.y - size.height / 2; }
    float top() const { return bottom() + size.height; }
};

/// True when the rectangle lies wholly inside the illustration (edges included).
bool insideIllustration(const AnswerRect& rect);

/// True when the game judges the marker correct at every point up to kMarkerPlay / 2 away
/// from the centre on both axes: the rectangle is at least the marker plus the play.
bool fitsMarkerWithPlay(const AnswerRect& rect, engine::Size marker);

/// Where the game judges a marker of size `marker` right when its centre lies there: the
/// rectangle shrunk by half the marker on every side (of no size when the marker is larger).
AnswerRect markerCentres(const AnswerRect& rect, engine::Size marker);

/// True when the insides of two rectangles meet (touching edges do not).
bool overlap(const AnswerRect& a, const AnswerRect& b);

/// The marker position nearest to the centre that the game judges wrong, found along both
/// axes to 1/4 unit; the centre itself when the marker fails there.
engine::Vec2 nearestMiss(const AnswerRect& rect, engine::Size marker);

} // namespace catalogue
