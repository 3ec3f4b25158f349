// The answer rule: the whole marker must lie inside the answer rectangle, edges included.
#include "Play/AnswerRule.h"

#include <gtest/gtest.h>

namespace {

using engine::Size;
using engine::Vec2;

// One row of the boundary table. Both points are centres, so a shape reaches half its size to each
// side of its point.
struct Case {
    const char* name;
    Vec2 answerPoint;
    Size answerSize;
    Vec2 markerPoint;
    Size markerSize;
    bool expected;
};

// Walks the marker across each edge of one rectangle: a marker that just touches an edge still
// counts, and one unit further does not. For the left edge, a 20-unit marker at x = 70 spans 60 to
// 80 and fits, while at x = 69 it starts at 59 and fails.
TEST(AnswerRuleTest, Boundaries) {
    // Answer rectangle centred at (100, 650), 80 × 60: x in [60, 140], y in [620, 680].
    const Vec2 c{100, 650};
    // The exact-fit rows use this size for the marker too, so a shift of one unit in any direction
    // must fail.
    const Size a{80, 60};
    // Half of this is 10, so the marker's centre may range over x 70 to 130 and y 630 to 670.
    const Size m{20, 20};
    const Case cases[] = {
        {"exact fit, centred", c, a, c, a, true},
        {"exact fit, one unit left", c, a, {99, 650}, a, false},
        {"exact fit, one unit right", c, a, {101, 650}, a, false},
        {"exact fit, one unit down", c, a, {100, 649}, a, false},
        {"exact fit, one unit up", c, a, {100, 651}, a, false},
        {"small marker at the centre", c, a, c, m, true},
        {"touching the left edge", c, a, {70, 650}, m, true},
        {"touching the right edge", c, a, {130, 650}, m, true},
        {"touching the bottom edge", c, a, {100, 630}, m, true},
        {"touching the top edge", c, a, {100, 670}, m, true},
        {"in the bottom-left corner", c, a, {70, 630}, m, true},
        {"in the top-right corner", c, a, {130, 670}, m, true},
        {"one unit past the left edge", c, a, {69, 650}, m, false},
        {"one unit past the right edge", c, a, {131, 650}, m, false},
        {"one unit past the bottom edge", c, a, {100, 629}, m, false},
        {"one unit past the top edge", c, a, {100, 671}, m, false},
        {"only the top-right corner out", c, a, {131, 671}, m, false},
        {"centre inside, marker crossing", c, a, {135, 650}, m, false},
        {"far away", c, a, {500, 100}, m, false},
        {"wider than the rectangle", c, a, c, {81, 10}, false},
        {"taller than the rectangle", c, a, c, {10, 61}, false},
        {"larger than the rectangle", c, a, c, {200, 200}, false},
        {"zero-sized marker on the corner", c, a, {60, 620}, {0, 0}, true},
        {"zero-sized rectangle, zero marker on it", c, {0, 0}, c, {0, 0}, true},
        // With answer_y = 100 the centre lies at y = 700 of an 800-unit illustration.
        {"a flipped centre", {50, 700}, {20, 20}, {50, 700}, {10, 10}, true},
        {"not at the unflipped centre", {50, 700}, {20, 20}, {50, 100}, {10, 10}, false},
        // Odd sizes have half-unit halves: nothing may round them to whole units.
        {"odd sizes, exact fit", {10, 20}, {3, 5}, {10, 20}, {3, 5}, true},
        {"odd sizes, half a unit right", {10, 20}, {3, 5}, {10.5f, 20}, {3, 5}, false},
        {"odd sizes, half a unit down", {10, 20}, {3, 5}, {10, 19.5f}, {3, 5}, false},
    };
    for (const Case& t : cases) {
        // Names the row in a failure message; with EXPECT_EQ below, a failing row does not stop
        // the later ones.
        SCOPED_TRACE(t.name);
        EXPECT_EQ(AnswerRule::isCorrect(t.answerPoint, t.answerSize, t.markerPoint, t.markerSize),
                  t.expected);
    }
}

// Sweeps marker centres over a grid around the rectangle, so that no offset can make up for a
// marker that is too large in one dimension.
TEST(AnswerRuleTest, NoMarkerLargerThanTheRectangleFitsAnywhere) {
    const Vec2 c{320, 400};
    const Size a{40, 30};
    // Steps of 0.5 are exact in float, so the loop lands on 0 and on 30 itself: 121 values per
    // axis.
    for (float dx = -30; dx <= 30; dx += 0.5f) {
        for (float dy = -30; dy <= 30; dy += 0.5f) {
            const Vec2 p{c.x + dx, c.y + dy};
            // Only the width is too large here. At dx = 0 the marker spans 299.75 to 340.25
            // against 300 to 340, so it sticks out by a quarter unit on both sides; the next check
            // does the same for the height.
            ASSERT_FALSE(AnswerRule::isCorrect(c, a, p, {40.5f, 1}));
            ASSERT_FALSE(AnswerRule::isCorrect(c, a, p, {1, 30.5f}));
        }
    }
}

} // namespace
