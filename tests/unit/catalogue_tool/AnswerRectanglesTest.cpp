// The rectangle geometry of the checks and the sheet, against the game's answer rule.
#include "AnswerRectangles.h"

#include "Play/AnswerRule.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using catalogue::AnswerRect;
using engine::Size;
using engine::Vec2;

const Size kMarker{56, 56};

TEST(AnswerRectangles, MarkerFitsWithSixteenToSpareEachWay) {
    const struct {
        Size size;
        bool fits;
    } cases[] = {
        {{72, 72}, true},  {{71.9f, 72}, false}, {{72, 71.9f}, false},
        {{300, 72}, true}, {{56, 56}, false},    {{-100, 100}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(catalogue::fitsMarkerWithPlay(AnswerRect{{300, 300}, c.size}, kMarker), c.fits)
            << c.size.width << " x " << c.size.height;
    }
}

TEST(AnswerRectangles, NearestMissIsWhereTheRuleStopsCountingOnTheTighterAxis) {
    const struct {
        AnswerRect rect;
        Vec2 direction; // the axis with the least room, first found
        float slack;    // room of the marker on that axis
    } cases[] = {
        {{{200, 300}, {100, 80}}, {0, 1}, 12},
        {{{320, 400}, {64, 200}}, {1, 0}, 4},
        {{{100.5f, 99.25f}, {90, 90}}, {1, 0}, 17},
    };
    for (const auto& c : cases) {
        const Vec2 miss = catalogue::nearestMiss(c.rect, kMarker);
        const Vec2 offset = miss - c.rect.centre;
        const float distance = std::hypot(offset.x, offset.y);
        EXPECT_FALSE(AnswerRule::isCorrect(c.rect.centre, c.rect.size, miss, kMarker));
        EXPECT_TRUE(AnswerRule::isCorrect(c.rect.centre, c.rect.size,
                                          c.rect.centre + offset * ((distance - 0.25f) / distance),
                                          kMarker));
        EXPECT_GT(distance, c.slack);
        EXPECT_LE(distance, c.slack + 0.25f);
        EXPECT_NEAR(offset.x / distance, c.direction.x, 1e-6);
        EXPECT_NEAR(offset.y / distance, c.direction.y, 1e-6);
    }
    // A rectangle the marker cannot fit in fails at its centre already.
    const AnswerRect tiny{{50, 50}, {40, 40}};
    EXPECT_EQ(catalogue::nearestMiss(tiny, kMarker), tiny.centre);
}

TEST(AnswerRectangles, InsideAndOverlapCountEdgesAsApart) {
    const AnswerRect flush{{36, 764}, {72, 72}}; // corner on the illustration's top-left
    EXPECT_TRUE(catalogue::insideIllustration(flush));
    EXPECT_FALSE(catalogue::insideIllustration(AnswerRect{{35.5f, 764}, {72, 72}}));
    EXPECT_FALSE(catalogue::insideIllustration(AnswerRect{{36, 764.5f}, {72, 72}}));

    const AnswerRect right{{108, 764}, {72, 72}};   // shares the edge x = 72
    const AnswerRect under{{36, 692.5f}, {72, 72}}; // reaches half a unit into `flush`
    EXPECT_FALSE(catalogue::overlap(flush, right));
    EXPECT_TRUE(catalogue::overlap(flush, under));
    EXPECT_TRUE(catalogue::overlap(under, flush));
}

TEST(AnswerRectangles, MarkerCentresLieHalfAMarkerInsideEveryEdge) {
    const AnswerRect rect{{200, 500}, {100, 80}};
    const AnswerRect centres = catalogue::markerCentres(rect, kMarker);
    EXPECT_EQ(centres.centre, rect.centre);
    EXPECT_EQ(centres.size, Size(44, 24));
    // Every corner of it is judged right, one unit beyond any edge is not.
    for (const Vec2 corner :
         {Vec2(centres.left(), centres.bottom()), Vec2(centres.right(), centres.top())})
        EXPECT_TRUE(AnswerRule::isCorrect(rect.centre, rect.size, corner, kMarker));
    EXPECT_FALSE(
        AnswerRule::isCorrect(rect.centre, rect.size, Vec2(centres.right() + 1, 500), kMarker));
    EXPECT_EQ(catalogue::markerCentres(AnswerRect{{200, 500}, {40, 80}}, kMarker).size,
              Size(0, 24));
}

} // namespace
