// The illustration of the play screen: marker placement, the answer button it enables, the
// play-tap sound and the flash at every touch end.
#include "play/PlayFixture.h"

#include "Play/IllustSprite.h"
#include "Play/QuestionLayer.h"
#include "engine/render/Button.h"

namespace test {
namespace {

using engine::Vec2;

// Every case starts on question 2 of stage 1 with its card closed and no marker placed. A case
// taps or drags in the illustration's own coordinates, then reads the public marker, flash and
// button state back directly.
class IllustSpriteTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        enterPlay(1, 2); // no stage-title plate on question 2
        closeQuestionCard();
        illust = play()->illustSprite;
        // A failed check stops SetUp here, before the null illustration is used below.
        ASSERT_NE(illust, nullptr);
        // Count the marker's appearances from here on, keeping the screen's own callback.
        auto screen = illust->onMarkerShown;
        // The wrapper calls the saved callback after counting, so whatever the screen does when
        // the marker appears still happens. It is set on this one illustration, so a replacement
        // made by setIllust would not be counted.
        illust->onMarkerShown = [this, screen] {
            ++shown;
            screen();
        };
    }
    // Touchability and look are separate flags. True needs both, so a case that expects false
    // passes when either one is off.
    bool answerEnabled() const {
        return play()->answerButton->isTouchEnabled() && play()->answerButton->isBright();
    }
    IllustSprite* illust = nullptr;
    int shown = 0;
};

TEST_F(IllustSpriteTest, FirstTapInsideShowsTheMarkerAndEnablesTheAnswerButtonOnce) {
    EXPECT_FALSE(illust->marker->isVisible());
    EXPECT_FALSE(answerEnabled());
    EXPECT_EQ(findImage("image/play/btn_answer_off_gray.png"), play()->answerButton);

    tapIllust({100, 200});
    EXPECT_TRUE(illust->marker->isVisible());
    EXPECT_EQ(illust->marker->getPosition(), Vec2(100, 200));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(answerEnabled());

    // A second tap moves the visible marker but must not fire onMarkerShown again.
    tapIllust({300, 500});
    shot("marker-and-flash");
    EXPECT_EQ(illust->marker->getPosition(), Vec2(300, 500));
    EXPECT_EQ(shown, 1) << "the marker is shown once per illustration";
    EXPECT_TRUE(answerEnabled());
}

TEST_F(IllustSpriteTest, TouchesOnTheEdgeCountAsInsideAndJustOutsideDoNot) {
    const engine::Size size = illust->getContentSize();
    struct Case {
        Vec2 point;
        bool inside;
    } cases[] = {
        {{0, 0}, true},
        {{size.width, size.height}, true},
        {{0, size.height / 2}, true},
        {{size.width / 2, size.height}, true},
        {{-1, size.height / 2}, false},
        {{size.width + 1, size.height / 2}, false},
        {{size.width / 2, -1}, false},
        {{size.width / 2, size.height + 1}, false},
    };
    // All four edges are inclusive: on an illustration 640 wide, x = 0 and x = 640 are inside
    // while -1 and 641 are not. An outside tap must leave the marker where the previous case put
    // it.
    for (const Case& c : cases) {
        Vec2 before = illust->marker->getPosition();
        tapIllust(c.point);
        if (c.inside)
            EXPECT_EQ(illust->marker->getPosition(), c.point) << c.point.x << ", " << c.point.y;
        else
            EXPECT_EQ(illust->marker->getPosition(), before) << c.point.x << ", " << c.point.y;
    }
    // The first case, (0, 0), already shows the marker; the later ones only move it.
    EXPECT_EQ(shown, 1);
}

TEST_F(IllustSpriteTest, DragFromOutsideMovesTheHiddenMarkerButKeepsItHidden) {
    // The background below the illustration (above the answer button) is outside it.
    drag(illustToWorld({320, -5}), illustToWorld({250, 300}));
    // Where the touch begins decides whether the marker appears, while its position follows any
    // move that lands inside. So this drag places the marker without showing it or enabling the
    // button.
    EXPECT_EQ(illust->marker->getPosition(), Vec2(250, 300));
    EXPECT_FALSE(illust->marker->isVisible());
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(answerEnabled());
}

TEST_F(IllustSpriteTest, DragLeavingTheIllustrationKeepsTheLastPositionInside) {
    // The drag covers 500 units in 5 steps. Its last inside point, y = 800, is exactly the upper
    // edge, which counts as inside.
    drag(illustToWorld({300, 400}), illustToWorld({300, 900}), 5);
    // Steps of 100 units: 500, 600, 700, 800 are inside, 900 is not.
    EXPECT_EQ(illust->marker->getPosition(), Vec2(300, 800));
    EXPECT_TRUE(illust->marker->isVisible());
}

TEST_F(IllustSpriteTest, EveryTouchEndPlaysThePlayTapAndBlinksTheFlashAtTheMarker) {
    tapIllust({120, 140});
    EXPECT_EQ(effectCount("play_tap.mp3"), 1);
    ASSERT_NE(illust->flash, nullptr);
    EXPECT_EQ(illust->flash->getParent(), illust);
    EXPECT_EQ(illust->flash->getImagePath(), "image/play/flush.png");
    EXPECT_EQ(illust->flash->getPosition(), Vec2(120, 140));
    // Drawn above the marker.
    EXPECT_EQ(illust->getChildren().back(), illust->flash);

    // Twice in and out over 1.2 s, then gone.
    stepSeconds(0.3f);
    EXPECT_GT(illust->flash->getOpacity(), 200);
    stepSeconds(0.3f);
    EXPECT_LT(illust->flash->getOpacity(), 60);
    stepSeconds(0.7f);
    EXPECT_EQ(illust->flash, nullptr);
    EXPECT_EQ(illust->getChildrenCount(), 1u) << "only the marker is left";
}

TEST_F(IllustSpriteTest, ATouchThatBeginsOutsideIsClaimedAndBlinksAtTheUnplacedMarker) {
    tap(illustToWorld({320, -50}));
    EXPECT_EQ(effectCount("play_tap.mp3"), 1);
    ASSERT_NE(illust->flash, nullptr);
    EXPECT_EQ(illust->flash->getPosition(), Vec2(0, 0)) << "the marker's unplaced position";
    EXPECT_FALSE(illust->marker->isVisible());
}

TEST_F(IllustSpriteTest, ANewTouchInsideRemovesTheRunningFlashAtOnce) {
    tapIllust({100, 100});
    engine::Sprite* first = illust->flash;
    ASSERT_NE(first, nullptr);
    touchDown(illustToWorld({200, 200}));
    // The touch's beginning removes the old flash and its end creates the next, so between the two
    // only the marker is a child.
    EXPECT_EQ(illust->flash, nullptr);
    EXPECT_EQ(illust->getChildrenCount(), 1u);
    touchUp(illustToWorld({200, 200}));
    step();
    ASSERT_NE(illust->flash, nullptr);
    EXPECT_EQ(illust->flash->getPosition(), Vec2(200, 200));
}

// A touch that begins outside (a button below) leaves the running flash and starts another:
// each flash leaves when its own blinking ends, and only the newer one is the current one.
TEST_F(IllustSpriteTest, OverlappingFlashesEachLeaveWhenTheirOwnBlinkingEnds) {
    tapIllust({100, 100});
    engine::Sprite* first = illust->flash;
    ASSERT_NE(first, nullptr);
    // The second flash starts 0.5 s after the first. At 1.2 s the first is over and the second is
    // 0.7 s in; at 1.8 s the second is 1.3 s in and over too.
    stepSeconds(0.5f);
    tap(illustToWorld({320, -50}));
    engine::Sprite* second = illust->flash;
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(illust->getChildrenCount(), 3u) << "the marker and both flashes";

    stepSeconds(0.7f); // the first flash's 1.2 s are over
    // The end of the first flash must not clear the flash pointer, which by now refers to the
    // second.
    EXPECT_EQ(illust->flash, second);
    ASSERT_EQ(illust->getChildrenCount(), 2u);
    EXPECT_EQ(illust->getChildren().back(), second) << "the first flash left, not the second";

    stepSeconds(0.6f); // and the second's
    EXPECT_EQ(illust->flash, nullptr);
    EXPECT_EQ(illust->getChildrenCount(), 1u) << "only the marker is left";
}

TEST_F(IllustSpriteTest, AHeaderButtonPressIsAlsoSeenByTheIllustration) {
    // The press reaches both the button and the illustration, so two different sounds play. The
    // card from SetUp is closed, so the one found below was opened by this press.
    press("image/play/btn_confirmation_off.png");
    EXPECT_EQ(effectCount("tap.mp3"), 2) << "one for closing the first card, one for the button";
    EXPECT_EQ(effectCount("play_tap.mp3"), 1);
    EXPECT_NE(illust->flash, nullptr);
    EXPECT_EQ(popups<QuestionLayer>().size(), 1u) << "and the button acted";
}

TEST_F(IllustSpriteTest, AnswerCheckJudgesTheWholeMarkerAgainstTheAnswerRectangle) {
    // The answer rectangle is 200 × 200 around (320, 400); the marker is 56 × 56.
    const float half = illust->marker->getContentSize().width / 2;
    struct Case {
        Vec2 point;
        bool correct;
    } cases[] = {
        {{320, 400}, true},
        {{220 + half, 300 + half}, true},
        {{420 - half, 500 - half}, true},
        {{220 + half - 1, 400}, false},
        {{320, 500 - half + 1}, false},
        {{60, 60}, false},
    };
    for (const Case& c : cases) {
        tapIllust(c.point);
        EXPECT_EQ(illust->answerCheck(), c.correct) << c.point.x << ", " << c.point.y;
    }
}

TEST_F(IllustSpriteTest, AnswerCheckOnAMarkerNeverPlacedJudgesTheOrigin) {
    // The check ignores visibility and reads sectionData at the time of the call. The unplaced
    // marker spans -28 to 28, which fits the rectangle from -50 to 150 around (50, 50) but not the
    // one around (320, 400).
    illust->sectionData.answerPoint = {50, 50};
    EXPECT_TRUE(illust->answerCheck());
    illust->sectionData.answerPoint = {320, 400};
    EXPECT_FALSE(illust->answerCheck());
}

} // namespace
} // namespace test
