// The advertisement rhythm of the results: the rectangle-ad overlay on every fifth result
// (clears and misses together), 0.5 s after the result overlay, and the interstitial with every
// sixth explanation-or-retry popup.
#include "play/PlayFixture.h"

#include "Data/GameManager.h"
#include "Platform/NativeManager.h"
#include "Play/ClearLayer.h"
#include "Play/MissLayer.h"
#include "Play/NextLayer.h"
#include "Play/RetryLayer.h"
#include "Play/TrapAd.h"
#include "engine/core/Director.h"

#include <algorithm>

namespace test {
namespace {

class AdRhythmTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        enterPlay(1, 2);
        closeQuestionCard();
    }
    /// A wrong answer taken back to the question through the retry popup.
    void missAndRetry() {
        answerWrongly();
        closeTrapAdIfShown();
        press("image/result/miss/btn_close_off.png");
        press("image/result/miss/btn_again_off.png");
        closeQuestionCard();
    }
    /// A correct answer, then next to the following question.
    void clearAndGoOn() {
        answerCorrectly();
        closeTrapAdIfShown();
        press("image/result/clear/btn_close_off.png");
        press("image/result/clear/btn_next_off.png");
        closeQuestionCard();
    }
    void closeTrapAdIfShown() {
        stepSeconds(0.6f);
        if (!popups<TrapAd>().empty()) press("image/play/btn_hint_close_off.png");
    }
    int countOf(const std::string& call) const {
        auto calls = hostCalls();
        return int(std::count(calls.begin(), calls.end(), call));
    }
};

TEST_F(AdRhythmTest, FifthResultShowsTheOverlayHalfASecondLaterAndTheTenthNext) {
    for (int i = 0; i < 4; ++i)
        missAndRetry();
    EXPECT_EQ(countOf("showRectangle(1, 380.0)"), 0);
    EXPECT_EQ(GameManager::getInstance()->trapAdCounter, 4);

    // The fifth result: four misses and one clear count together. The press ends in the
    // frame that press() steps; the overlay comes 0.5 s, 30 frames, after that one.
    answerCorrectly();
    step(29);
    EXPECT_TRUE(popups<TrapAd>().empty());
    const std::size_t from = host->calls.size();
    step(1);
    ASSERT_EQ(popups<TrapAd>().size(), 1u);
    EXPECT_EQ(play()->getChildren().back(), popups<TrapAd>()[0]) << "above the clear overlay";
    // The result's ad would cover the overlay's close button: it steps aside meanwhile.
    EXPECT_EQ(hostCalls(from),
              (std::vector<std::string>{"hideRectangle(3)", "showRectangle(1, 380.0)"}));
    EXPECT_EQ(GameManager::getInstance()->trapAdCounter, 0);
    shot("trap-ad");

    // Touches elsewhere reach nothing below; the close button plays no sound.
    const int taps = effectCount("tap.mp3");
    tap({320, 900});
    EXPECT_EQ(popups<ClearLayer>().size(), 1u);
    const std::size_t closing = host->calls.size();
    press("image/play/btn_hint_close_off.png");
    EXPECT_EQ(effectCount("tap.mp3"), taps);
    EXPECT_TRUE(popups<TrapAd>().empty());
    EXPECT_EQ(hostCalls(closing),
              (std::vector<std::string>{"hideRectangle(1)", "showRectangle(3, 20.0)"}));
    press("image/result/clear/btn_close_off.png");
    press("image/result/clear/btn_next_off.png");
    closeQuestionCard();

    for (int i = 0; i < 4; ++i)
        missAndRetry();
    EXPECT_EQ(countOf("showRectangle(1, 380.0)"), 1);
    missAndRetry();
    EXPECT_EQ(countOf("showRectangle(1, 380.0)"), 2);
}

TEST_F(AdRhythmTest, LeavingWithinHalfASecondDropsTheDelayedStepAndKeepsTheCount) {
    // Leaving through the list buttons of the explanation and the retry popup, each pressed
    // before the overlay's 0.5 s are up, the screen fading out for 0.5 s more.
    struct Way {
        const char* name;
        bool miss;
        const char* closeOverlay;
        const char* list;
    };
    const Way ways[] = {
        {"clear", false, "image/result/clear/btn_close_off.png",
         "image/result/clear/btn_list_off.png"},
        {"miss", true, "image/result/miss/btn_close_off.png", "image/result/miss/btn_list_off.png"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (!play()) {
            enterPlay(1, 2);
            closeQuestionCard();
        }
        GameManager::getInstance()->trapAdCounter = 4;
        if (way.miss)
            answerWrongly();
        else
            answerCorrectly();
        const std::size_t from = host->calls.size();
        ASSERT_TRUE(press(way.closeOverlay));
        ASSERT_TRUE(press(way.list));
        stepSeconds(0.2f);
        ASSERT_NE(play(), nullptr) << "still fading out";
        settle();
        stepSeconds(1);
        EXPECT_EQ(play(), nullptr) << "the lists are shown";
        EXPECT_EQ(countOf("showRectangle(1, 380.0)"), 0);
        EXPECT_TRUE(NativeManager::shownRectangles().empty()) << "no ad over the lists";
        for (const std::string& call : hostCalls(from))
            EXPECT_EQ(call.find("showRectangle(1"), std::string::npos) << call;
        EXPECT_EQ(GameManager::getInstance()->trapAdCounter, 5) << "kept for the next result";
    }
}

TEST_F(AdRhythmTest, SixthExplanationOrRetryPopupRequestsTheInterstitialFirst) {
    for (int i = 0; i < 5; ++i)
        missAndRetry();
    EXPECT_EQ(countOf("showInterstitial()"), 0);
    EXPECT_EQ(GameManager::getInstance()->playAdCounter, 5);

    // The sixth: an explanation popup. The request comes after the result's ad is hidden and
    // before the popup is built.
    answerCorrectly();
    closeTrapAdIfShown();
    const std::size_t from = host->calls.size();
    press("image/result/clear/btn_close_off.png");
    EXPECT_EQ(hostCalls(from),
              (std::vector<std::string>{"hideRectangle(3)", "showInterstitial()"}));
    EXPECT_EQ(popups<NextLayer>().size(), 1u);
    EXPECT_EQ(GameManager::getInstance()->playAdCounter, 0);
    press("image/result/clear/btn_next_off.png");
    closeQuestionCard();

    for (int i = 0; i < 5; ++i)
        missAndRetry();
    EXPECT_EQ(countOf("showInterstitial()"), 1);
    // The twelfth: a retry popup, the request after its own rectangle ad.
    answerWrongly();
    closeTrapAdIfShown();
    const std::size_t retryFrom = host->calls.size();
    press("image/result/miss/btn_close_off.png");
    EXPECT_EQ(hostCalls(retryFrom),
              (std::vector<std::string>{"hideRectangle(3)", "showRectangle(2, 20.0)",
                                        "showInterstitial()"}));
    EXPECT_EQ(popups<RetryLayer>().size(), 1u);
}

} // namespace
} // namespace test
