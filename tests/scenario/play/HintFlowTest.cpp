// Hints: a seen hint opens at once, three bonus hints per installation, then the store review
// offer (once per run) and after it video offers whose hint opens 120 frames later.
#include "play/PlayFixture.h"

#include "BuildSettings.h"
#include "Data/GameManager.h"
#include "Play/HintDialogLayer.h"
#include "Play/HintLayer.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"

namespace test {
namespace {

using engine::Vec2;

// The two offers differ only in this text; both reach the host as confirmMessage with the same yes
// and no answers. Comparing the text is how the tests tell which offer was made.
const char* const kReviewOffer = "レビューをするとヒントを見ることができます。レビューしますか？";
const char* const kVideoOffer = "動画を見るとヒントを見ることができます。動画を見ますか？";

// Which way a hint opens depends on three things the tests prepare or check: whether the hint was
// seen, the stored count of bonus hints, and the static review and video flags of Play.
class HintFlowTest : public PlayFixture {
protected:
    /// Moves to (stage, section) and presses the hint button.
    void askForHint(int stage, int section) {
        // Moving loads the question and brings up its card, which has to be closed first. The host
        // index is taken after that, so the list starts with the advertisement of the offer.
        play()->setIllust(stage, section);
        closeQuestionCard();
        from = host->calls.size();
        press("image/play/btn_hint_off.png");
    }
    /// The hint text of the card that is open, or "" when none is.
    std::string hintShown() const {
        // Walks from the newest card to its panel and takes the panel's second child; the first
        // one is the title. The sizes are checked before each read by index.
        auto cards = popups<HintLayer>();
        if (cards.empty()) return "";
        const auto& children = cards.back()->getChildren();
        const auto* text = children.empty() || children[0]->getChildren().size() < 2
                               ? nullptr
                               : dynamic_cast<engine::Label*>(children[0]->getChildren()[1]);
        // An empty result alone would look like "no card open", so a card with another layout is
        // reported here. ADD_FAILURE is used because ASSERT macros can't be used in a function
        // that returns a value.
        if (!text) ADD_FAILURE() << "the hint card has no text label where it should";
        return text ? text->getString() : "";
    }
    void closeHintCard() { press("image/play/btn_hint_close_off.png"); }
    std::size_t from = 0;
};

TEST_F(HintFlowTest, ThreeBonusHintsThenTheReviewOfferThenVideoOffers) {
    enterPlay(1, 1);
    closeQuestionCard();
    // Three different questions, because a hint already seen would open without an offer and use
    // up no bonus.
    const int sections[][2] = {{1, 2}, {1, 3}, {1, 4}};
    for (const auto& q : sections) {
        const std::string id = std::to_string(q[0]) + "-" + std::to_string(q[1]);
        SCOPED_TRACE(id);
        askForHint(q[0], q[1]);
        ASSERT_EQ(popups<HintDialogLayer>().size(), 1u);
        EXPECT_EQ(hostCalls(from), std::vector<std::string>{"showRectangle(0, 20.0)"});
        press("image/play/btn_hint_see_off.png");
        // Read from before the hint button, so the list shows the whole order: advertisement
        // shown, hidden on accepting, then the screen name of the bonus hint.
        EXPECT_EQ(hostCalls(from),
                  (std::vector<std::string>{"showRectangle(0, 20.0)", "hideRectangle(0)",
                                            "sendScreen(ボーナスヒント" + id + ")"}));
        EXPECT_TRUE(popups<HintDialogLayer>().empty());
        EXPECT_EQ(hintShown(), "ヒント" + std::to_string(q[1]));
        EXPECT_TRUE(GameManager::isCheckHint(q[0], q[1]));
        closeHintCard();
    }
    // All three bonuses are used up now, which is what turns the next request into the review
    // offer.
    EXPECT_EQ(GameManager::getHintCheckCount(), 3);

    // The fourth: the review offer; accepting opens the store page and the hint at once.
    askForHint(1, 5);
    press("image/play/btn_hint_see_off.png");
    EXPECT_EQ(hostCalls(from),
              (std::vector<std::string>{"showRectangle(0, 20.0)", "hideRectangle(0)",
                                        std::string("confirmMessage(") + kReviewOffer +
                                            ", はい, いいえ)"}));
    EXPECT_TRUE(popups<HintDialogLayer>().empty()) << "the host's dialog shows over the screen";
    EXPECT_EQ(hintShown(), "");
    // Noted while the question is still unanswered, so the calls that follow come from the answer
    // alone.
    const std::size_t answered = host->calls.size();
    // Plays the host's part: the dialog is not drawn by the game, its result arrives as a message.
    hostAnswers("confirm_positive");
    EXPECT_EQ(hostCalls(answered),
              (std::vector<std::string>{"sendScreen(レビューヒント1-5)",
                                        std::string("openURL(") + settings::kStoreUrl + ")"}));
    EXPECT_EQ(hintShown(), "ヒント5");
    // This flag switches later requests from the review offer to video offers. The count stays at
    // 3, since a hint gained by a review is not a bonus hint.
    EXPECT_TRUE(Play::_global_bool_review);
    EXPECT_EQ(GameManager::getHintCheckCount(), 3);
    closeHintCard();

    // After that, video offers: the hint of the question on screen opens 120 frames later.
    askForHint(2, 1);
    press("image/play/btn_hint_see_off.png");
    EXPECT_EQ(lastHostCall(from), std::string("confirmMessage(") + kVideoOffer + ", はい, いいえ)");
    const std::size_t video = host->calls.size();
    hostAnswers("confirm_positive");
    EXPECT_EQ(hostCalls(video),
              (std::vector<std::string>{"sendScreen(レビューヒント2-1)", "showAdstir()"}));
    EXPECT_TRUE(Play::_global_bool_video);
    // 119 frames must not be enough and one more must be, which pins the delay at exactly 120
    // frames.
    step(119);
    EXPECT_EQ(hintShown(), "");
    // The hint counts as seen only when its card opens, not when the video is started.
    EXPECT_FALSE(GameManager::isCheckHint(2, 1));
    step();
    EXPECT_EQ(hintShown(), "ヒント1");
    EXPECT_TRUE(GameManager::isCheckHint(2, 1));
    EXPECT_FALSE(Play::_global_bool_video);
    // Longer than another full delay: a count still running would open a second card within these
    // 200 frames.
    step(200);
    EXPECT_EQ(popups<HintLayer>().size(), 1u);
}

TEST_F(HintFlowTest, ASeenHintOpensDirectlyAlsoInALaterRun) {
    // Written before the play screen is entered, as it would be found after a restart.
    GameManager::checkHint(1, 3); // stored by an earlier run
    enterPlay(1, 3);
    closeQuestionCard();
    from = host->calls.size();
    press("image/play/btn_hint_off.png");
    EXPECT_TRUE(popups<HintDialogLayer>().empty());
    EXPECT_EQ(hintShown(), "ヒント3");
    EXPECT_EQ(hostCalls(from), std::vector<std::string>{}) << "no offer, no ad, no screen name";
    // Showing a seen hint again takes nothing from the three bonus hints.
    EXPECT_EQ(GameManager::getHintCheckCount(), 0);
}

TEST_F(HintFlowTest, DecliningTheReviewKeepsTheReviewOffer) {
    // Uses up the bonus hints directly, so the first request already gets the review offer.
    for (int i = 0; i < 3; ++i)
        GameManager::incrementHintCheckCount();
    enterPlay(1, 2);
    closeQuestionCard();
    // The second round shows that a refusal changes nothing: the same review offer comes again,
    // not a video offer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        from = host->calls.size();
        press("image/play/btn_hint_off.png");
        press("image/play/btn_hint_see_off.png");
        EXPECT_EQ(lastHostCall(from),
                  std::string("confirmMessage(") + kReviewOffer + ", はい, いいえ)");
        const std::size_t declined = host->calls.size();
        hostAnswers("confirm_negative");
        // One frame more, so that something the answer had put off to the next step would show as
        // well.
        step();
        EXPECT_EQ(hostCalls(declined), std::vector<std::string>{});
        EXPECT_FALSE(Play::_global_bool_review);
        EXPECT_FALSE(GameManager::isCheckHint(1, 2));
        EXPECT_EQ(hintShown(), "");
    }
}

TEST_F(HintFlowTest, ASecondVideoBeforeTheFirstHintOpensRestartsTheCount) {
    for (int i = 0; i < 3; ++i)
        GameManager::incrementHintCheckCount();
    // Stands for a review already accepted, so the requests go straight to the video offer.
    Play::_global_bool_review = true;
    enterPlay(1, 2);
    closeQuestionCard();
    press("image/play/btn_hint_off.png");
    press("image/play/btn_hint_see_off.png");
    hostAnswers("confirm_positive");
    // Half of the delay. Without a restart the hint would open 60 frames after the second video;
    // the 119 frames below, 179 since the first, must pass without it.
    step(60);
    press("image/play/btn_hint_off.png");
    press("image/play/btn_hint_see_off.png");
    hostAnswers("confirm_positive");
    step(119);
    EXPECT_TRUE(popups<HintLayer>().empty());
    step();
    EXPECT_EQ(popups<HintLayer>().size(), 1u);
    step(200);
    // Both videos share one flag and one count, so they lead to a single card.
    EXPECT_EQ(popups<HintLayer>().size(), 1u) << "only one hint card opens";
}

TEST_F(HintFlowTest, CloseOnTheOfferHidesTheAdAndRecordsNothing) {
    enterPlay(1, 2);
    closeQuestionCard();
    from = host->calls.size();
    press("image/play/btn_hint_off.png");
    // at() throws when no offer is open, so the test fails there instead of reading past the end.
    HintDialogLayer* offer = popups<HintDialogLayer>().at(0);
    EXPECT_EQ(offer->getPosition(), Vec2(320, 568));
    shot("hint-offer");
    press("image/play/btn_hint_close_off.png");
    // Closing hides the same rectangle 0 that opening showed, and no screen name is sent.
    EXPECT_EQ(hostCalls(from),
              (std::vector<std::string>{"showRectangle(0, 20.0)", "hideRectangle(0)"}));
    EXPECT_TRUE(popups<HintDialogLayer>().empty());
    EXPECT_EQ(GameManager::getHintCheckCount(), 0);
    EXPECT_FALSE(GameManager::isCheckHint(1, 2));
}

TEST_F(HintFlowTest, OfferAndCardLayout) {
    enterPlay(1, 2);
    closeQuestionCard();
    press("image/play/btn_hint_off.png");
    HintDialogLayer* offer = popups<HintDialogLayer>().at(0);
    engine::Node* panel = offer->getChildren()[0];
    EXPECT_EQ(panel->getImagePath(), "image/play/popup_bg.png");
    EXPECT_EQ(panel->getPosition(), Vec2(320, 568 + 200));
    const engine::Size p = panel->getContentSize();
    ASSERT_EQ(panel->getChildrenCount(), 3u);
    auto* question = dynamic_cast<engine::Label*>(panel->getChildren()[0]);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getString(), "ヒントを見ますか？");
    const float qh = question->getContentSize().height;
    // The upper edge of the question is 90 units below that of the panel.
    EXPECT_EQ(question->getPosition(), Vec2(p.width / 2, p.height - qh / 2 - 90));
    engine::Node* see = panel->getChildren()[1];
    engine::Node* close = panel->getChildren()[2];
    // The column is built downwards from edge to edge: 40 units from the question to the see
    // button, then 10 units to the close button.
    const float seeY = question->getPosition().y - qh / 2 - see->getContentSize().height / 2 - 40;
    EXPECT_EQ(see->getPosition(), Vec2(p.width / 2, seeY));
    EXPECT_EQ(close->getPosition(), Vec2(p.width / 2, seeY - see->getContentSize().height / 2 -
                                                          close->getContentSize().height / 2 - 10));

    // No bonus hint has been used in this test, so the card opens at once, without a dialog of the
    // host.
    press("image/play/btn_hint_see_off.png");
    HintLayer* card = popups<HintLayer>().at(0);
    engine::Node* big = card->getChildren()[0];
    EXPECT_EQ(big->getImagePath(), "image/play/popup_big_bg.png");
    const engine::Size b = big->getContentSize();
    auto* title = dynamic_cast<engine::Label*>(big->getChildren()[0]);
    auto* hint = dynamic_cast<engine::Label*>(big->getChildren()[1]);
    engine::Node* cardClose = big->getChildren()[2];
    ASSERT_TRUE(title && hint);
    EXPECT_EQ(title->getString(), "ヒント");
    const float th = title->getContentSize().height;
    EXPECT_EQ(title->getPosition(), Vec2(b.width / 2, b.height - th / 2 - 80));
    // Centred on the card, this width leaves a margin of 95 units on either side for the text to
    // wrap within.
    EXPECT_EQ(hint->getContentSize().width, b.width - 190);
    // The two tens add up: the hint starts 20 units below the title's lower edge and grows
    // downwards with its number of lines.
    EXPECT_EQ(hint->getPosition(), Vec2(b.width / 2, title->getPosition().y - th / 2 - 10 -
                                                         hint->getContentSize().height / 2 - 10));
    // Puts the button's lower edge 70 units below the card. A button 100 high has its centre at
    // -20 and reaches from -70 to 30, so it straddles the card's edge.
    EXPECT_EQ(cardClose->getPosition(),
              Vec2(b.width / 2, cardClose->getContentSize().height / 2 - 70));
    shot("hint-card");
}

} // namespace
} // namespace test
