#include "Play/AnswerRule.h"

namespace AnswerRule {

bool isCorrect(engine::Vec2 answerPoint, engine::Size answerSize, engine::Vec2 markerPoint,
               engine::Size markerSize) {
    // Right and top are the corner plus the size, in this order and in single precision: at
    // the very edges other ways of rounding would judge a marker differently.
    const float left = answerPoint.x - answerSize.width / 2;
    const float bottom = answerPoint.y - answerSize.height / 2;
    const float right = left + answerSize.width;
    const float top = bottom + answerSize.height;
    const auto inside = [&](float x, float y) {
        return left <= x && x <= right && bottom <= y && y <= top;
    };

    const float halfWidth = markerSize.width / 2;
    const float halfHeight = markerSize.height / 2;
    const engine::Vec2 corners[] = {
        {markerPoint.x - halfWidth, markerPoint.y - halfHeight},
        {markerPoint.x - halfWidth, markerPoint.y + halfHeight},
        {markerPoint.x + halfWidth, markerPoint.y - halfHeight},
        {markerPoint.x + halfWidth, markerPoint.y + halfHeight},
    };
    for (const engine::Vec2& corner : corners) {
        if (!inside(corner.x, corner.y)) return false;
    }
    return true;
}

} // namespace AnswerRule
