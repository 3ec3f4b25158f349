// AnswerRule: whether the player's marker answers a question. Pure geometry in illustration
// units (origin at the illustration's bottom-left corner, y upwards, one unit per pixel).
#pragma once

#include "engine/core/Math.h"

namespace AnswerRule {

/// True when the whole marker lies inside the answer rectangle; its edges count as inside.
/// `answerPoint` and `markerPoint` are centres, the sizes full widths and heights.
bool isCorrect(engine::Vec2 answerPoint, engine::Size answerSize, engine::Vec2 markerPoint,
               engine::Size markerSize);

} // namespace AnswerRule
