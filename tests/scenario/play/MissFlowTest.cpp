// A wrong answer: the miss overlay, the retry popup and its three ways on, and the see-answer
// flow through the host's confirmation dialog and a share.
#include "play/PlayFixture.h"

#include "BuildSettings.h"
#include "Data/GameManager.h"
#include "Play/ClearLayer.h"
#include "Play/IllustSprite.h"
#include "Play/MissLayer.h"
#include "Play/NextLayer.h"
#include "Play/QuestionLayer.h"
#include "Play/RetryLayer.h"
#include "engine/core/Director.h"
#include "engine/platform/KeyValueStore.h"

#include <set>

namespace test {
namespace {

using engine::Vec2;
using Status = StageManager::StageStatus;

// The dialog text is spelled out in full because the recorded host call is compared as one string.
const char* const kSeeAnswerQuestion = "シェアすると答えを見ることができます。シェアしますか？";

// Most cases note how many host calls exist, act, then compare only the calls made since, in
// order. The host's reply to the dialog is simulated as a custom event, so listener counts show
// whether the game is still waiting for one.
class MissFlowTest : public PlayFixture {
protected:
    /// Enters 1-2, answers wrongly and closes the miss overlay: the retry popup is up.
    void openRetry() {
        // This path raises both ad counters to 1: trapAdCounter with the miss overlay and
        // playAdCounter with the retry popup. Cases that start here count on from those values.
        enterPlay(1, 2);
        closeQuestionCard();
        answerWrongly();
        press("image/result/miss/btn_close_off.png");
        ASSERT_EQ(popups<RetryLayer>().size(), 1u);
    }
    static std::size_t listeners(const char* name) {
        return engine::Director::getInstance()->getEventDispatcher().customListenerCount(name);
    }
};

TEST_F(MissFlowTest, MissWritesNoProgressAndShowsTheOverlayWithItsAd) {
    enterPlay(1, 2);
    // A question not yet written reads as Close, so setting Open first gives the miss a distinct
    // value to leave untouched.
    StageManager::setSectionStatus(1, 2, Status::Open);
    closeQuestionCard();
    tapIllust(kFarFromAnswer);
    // Taken between placing the marker and pressing the button, so the list below holds only what
    // the press caused. That is why answerWrongly() is not used here.
    const std::size_t from = host->calls.size();
    press("image/play/btn_answer_off.png");

    EXPECT_EQ(hostCalls(from),
              (std::vector<std::string>{"sendScreen(不正解1-2)", "showRectangle(3, 20.0)"}));
    EXPECT_EQ(effectCount("incorrect_answer.mp3"), 1);
    EXPECT_EQ(StageManager::getSectionStatus(1, 2), Status::Open);
    // The key for question 3 must not exist at all: a miss does not open the next question.
    EXPECT_FALSE(engine::KeyValueStore::getInstance().hasKey("StageStatus1-3"));
    ASSERT_EQ(popups<MissLayer>().size(), 1u);
    EXPECT_EQ(GameManager::getInstance()->trapAdCounter, 1);

    // The children are read by index, so the overlay must add title, icon and close button in this
    // order. Each is placed from the one above it, and the icon's height enters the sums without
    // its 0.45 scale.
    MissLayer* overlay = popups<MissLayer>()[0];
    engine::Node* bg = overlay->getChildren()[0];
    const engine::Size b = bg->getContentSize();
    ASSERT_EQ(bg->getChildrenCount(), 3u);
    engine::Node* title = bg->getChildren()[0];
    engine::Node* icon = bg->getChildren()[1];
    engine::Node* close = bg->getChildren()[2];
    const float titleH = title->getContentSize().height;
    EXPECT_EQ(title->getPosition(), Vec2(b.width / 2, b.height - titleH / 2 + 10));
    EXPECT_EQ(icon->getScale(), 0.45f);
    EXPECT_EQ(icon->getPosition(),
              Vec2(b.width / 2 - 25, title->getPosition().y - titleH / 2 - 75));
    EXPECT_EQ(close->getPosition(),
              Vec2(b.width / 2, icon->getPosition().y - icon->getContentSize().height / 2 -
                                    close->getContentSize().height / 2 + 180));
    shot("miss-overlay");

    // A later correct answer clears it as usual.
    press("image/result/miss/btn_close_off.png");
    press("image/result/miss/btn_again_off.png");
    closeQuestionCard();
    answerCorrectly();
    EXPECT_EQ(StageManager::getSectionStatus(1, 2), Status::Clear);
}

TEST_F(MissFlowTest, CloseOpensTheRetryPopupWithItsOwnAd) {
    enterPlay(1, 2);
    closeQuestionCard();
    answerWrongly();
    const std::size_t from = host->calls.size();
    press("image/result/miss/btn_close_off.png");
    // The miss overlay's ad is hidden before the popup's own is shown, so the two are not up
    // together.
    EXPECT_EQ(hostCalls(from),
              (std::vector<std::string>{"hideRectangle(3)", "showRectangle(2, 20.0)"}));
    EXPECT_TRUE(popups<MissLayer>().empty());
    ASSERT_EQ(popups<RetryLayer>().size(), 1u);
    EXPECT_EQ(GameManager::getInstance()->playAdCounter, 1);

    RetryLayer* popup = popups<RetryLayer>()[0];
    engine::Node* bg = popup->getChildren()[0];
    const engine::Size b = bg->getContentSize();
    ASSERT_EQ(bg->getChildrenCount(), 4u);
    engine::Node* title = bg->getChildren()[0];
    auto* again = findButton("image/result/miss/btn_again_off.png");
    auto* list = findButton("image/result/miss/btn_list_off.png");
    auto* answer = findButton("image/result/miss/btn_answer_off.png");
    ASSERT_TRUE(again && list && answer);
    // For a title 200 high, quarter is 50. The title's centre then lies 35 below the backdrop's
    // top, and the top edge of the again button 30 below that centre.
    const float quarter = title->getContentSize().height / 4;
    EXPECT_EQ(title->getScale(), 0.4f);
    EXPECT_EQ(title->getPosition(), Vec2(b.width / 2, b.height - quarter + 15));
    const float againY = title->getPosition().y - quarter - again->getContentSize().height / 2 + 20;
    EXPECT_EQ(again->getPosition(), Vec2(b.width / 2, againY));
    const float againBottom = againY - again->getContentSize().height / 2;
    // The two lower buttons stand 15 either side of the middle, a gap of 30, and 10 below the
    // again button.
    EXPECT_EQ(list->getPosition(), Vec2(b.width / 2 - 15 - list->getContentSize().width / 2,
                                        againBottom - list->getContentSize().height / 2 - 10));
    EXPECT_EQ(answer->getPosition(), Vec2(b.width / 2 + 15 + answer->getContentSize().width / 2,
                                          againBottom - answer->getContentSize().height / 2 - 10));
    shot("retry");
}

TEST_F(MissFlowTest, RetryTitleIsDrawnAnewForEveryPopup) {
    enterPlay(1, 2);
    std::set<std::string> titles;
    // The popups are created but not added to the screen. A set drops repeats and order, so the
    // case asks only that all three titles turn up within twelve popups and no other does.
    for (int i = 0; i < 12; ++i) {
        auto* popup = RetryLayer::create();
        ASSERT_NE(popup, nullptr);
        titles.insert(popup->getChildren()[0]->getChildren()[0]->getImagePath());
    }
    EXPECT_EQ(titles, (std::set<std::string>{"image/result/miss/miss_title1.png",
                                             "image/result/miss/miss_title2.png",
                                             "image/result/miss/miss_title3.png"}));
}

TEST_F(MissFlowTest, AgainRebuildsTheSameQuestion) {
    openRetry();
    // The reference keeps the old illustration alive after the screen drops it. Its parent can
    // then still be read, and its address cannot be reused by the new one, which would upset the
    // comparison below.
    engine::RefPtr<IllustSprite> before(play()->illustSprite);
    const std::size_t from = host->calls.size();
    press("image/result/miss/btn_again_off.png");
    EXPECT_EQ(hostCalls(from),
              (std::vector<std::string>{"hideRectangle(2)", "sendScreen(ステージ1-2)"}));
    EXPECT_TRUE(popups<RetryLayer>().empty());
    EXPECT_NE(play()->illustSprite, before.get());
    EXPECT_EQ(before->getParent(), nullptr);
    EXPECT_FALSE(play()->illustSprite->marker->isVisible());
    EXPECT_FALSE(play()->answerButton->isBright());
    EXPECT_EQ(popups<QuestionLayer>().size(), 1u);
    EXPECT_EQ(play()->currentSection, 2);
}

TEST_F(MissFlowTest, ListHidesTheAdAndLeaves) {
    openRetry();
    // The depth is noted before leaving and compared after settle(), once the change of scene has
    // run its course.
    const std::size_t depth = engine::Director::getInstance()->getSceneStack().size();
    const std::size_t from = host->calls.size();
    press("image/result/miss/btn_list_off.png");
    EXPECT_EQ(hostCalls(from), std::vector<std::string>{"hideRectangle(2)"});
    settle();
    EXPECT_EQ(engine::Director::getInstance()->getSceneStack().size(), depth - 1);
}

TEST_F(MissFlowTest, DecliningLeavesEverythingAsItWas) {
    openRetry();
    const std::size_t from = host->calls.size();
    press("image/result/miss/btn_answer_off.png");
    EXPECT_EQ(hostCalls(from), std::vector<std::string>{std::string("confirmMessage(") +
                                                        kSeeAnswerQuestion + ", はい, いいえ)"});
    EXPECT_EQ(listeners("confirm_positive"), 1u);
    EXPECT_EQ(listeners("confirm_negative"), 1u);

    hostAnswers("confirm_negative");
    // A reveal runs on a later frame, so a few frames are given to prove that declining queued
    // none.
    step(3);
    EXPECT_EQ(listeners("confirm_positive"), 0u);
    EXPECT_EQ(listeners("confirm_negative"), 0u);
    // The single call is the dialog itself: no share was made and the ad was not hidden.
    EXPECT_EQ(hostCalls(from).size(), 1u);
    EXPECT_EQ(popups<RetryLayer>().size(), 1u);
    EXPECT_EQ(StageManager::getSectionStatus(1, 2), Status::Close);

    // The button can be pressed again and asks again.
    press("image/result/miss/btn_answer_off.png");
    EXPECT_EQ(host->callsOf("confirmMessage").size(), 2u);
    EXPECT_EQ(listeners("confirm_positive"), 1u);
}

TEST_F(MissFlowTest, AgreeingSharesClearsAndOpensTheExplanationWithoutTheShareEverFinishing) {
    openRetry();
    GameManager* game = GameManager::getInstance();
    const int trap = game->trapAdCounter;
    press("image/result/miss/btn_answer_off.png");
    // Noted after the press, so the dialog call is left out and the list begins with the share.
    const std::size_t from = host->calls.size();
    hostAnswers("confirm_positive");
    const std::string message =
        std::string("[部屋1]の[問2]が分からない…。誰か彼を成敗して！ #Velvane！") +
        settings::kStoreUrl;
    // The answer triggers the share at once; the reveal has not run yet. Either answer removes
    // both listeners.
    EXPECT_EQ(hostCalls(from), std::vector<std::string>{"shareTwitter(" + message + ", )"});
    EXPECT_EQ(listeners("confirm_positive"), 0u);
    EXPECT_EQ(listeners("confirm_negative"), 0u);

    // The host never reports back on the share; the answer shows on the next frame.
    step();
    EXPECT_EQ(hostCalls(from),
              (std::vector<std::string>{"shareTwitter(" + message + ", )",
                                        "sendScreen(答えを見る1-2)", "hideRectangle(2)"}));
    // The reveal counts the question as cleared and opens the next one, but goes straight to the
    // explanation: no clear overlay and no screen name of a correct answer.
    EXPECT_EQ(StageManager::getSectionStatus(1, 2), Status::Clear);
    EXPECT_EQ(StageManager::getSectionStatus(1, 3), Status::Open);
    EXPECT_TRUE(popups<RetryLayer>().empty());
    EXPECT_TRUE(popups<ClearLayer>().empty());
    ASSERT_EQ(popups<NextLayer>().size(), 1u);
    EXPECT_EQ(game->trapAdCounter, trap);
    EXPECT_EQ(game->playAdCounter, 2) << "the retry popup and the explanation";
    for (const auto& name : host->screens())
        EXPECT_NE(name, "正解1-2");
}

TEST_F(MissFlowTest, ADialogClosedWithoutAnAnswerLeavesNoSecondListener) {
    openRetry();
    press("image/result/miss/btn_answer_off.png"); // closed by the host without an answer
    press("image/result/miss/btn_answer_off.png");
    // The second press replaces the first pair of listeners. If it added another pair, one
    // agreement would share twice.
    EXPECT_EQ(listeners("confirm_positive"), 1u);
    EXPECT_EQ(listeners("confirm_negative"), 1u);
    hostAnswers("confirm_positive");
    hostAnswers("confirm_positive"); // a second answer reaches nobody
    step(2);
    EXPECT_EQ(host->callsOf("shareTwitter").size(), 1u);
    EXPECT_EQ(popups<NextLayer>().size(), 1u);
    EXPECT_TRUE(popups<RetryLayer>().empty());
}

TEST_F(MissFlowTest, RevealAfterThePlayScreenIsGoneTouchesNothing) {
    openRetry();
    press("image/result/miss/btn_answer_off.png");
    hostAnswers("confirm_positive");
    // The screen goes before the queued reveal runs.
    engine::Director::getInstance()->popScene();
    step(3);
    EXPECT_EQ(play(), nullptr);
    EXPECT_EQ(StageManager::getSectionStatus(1, 2), Status::Close);
    for (const auto& name : host->screens())
        EXPECT_NE(name, "答えを見る1-2");
}

TEST_F(MissFlowTest, RevealAfterTheRetryPopupIsGoneStillShowsTheAnswer) {
    openRetry();
    press("image/result/miss/btn_answer_off.png");
    hostAnswers("confirm_positive");
    // The same gap, but only the popup goes. The reveal depends on the play screen being there,
    // not on the popup that asked.
    popups<RetryLayer>()[0]->removeFromParent();
    step(3);
    EXPECT_EQ(StageManager::getSectionStatus(1, 2), Status::Clear);
    EXPECT_EQ(popups<NextLayer>().size(), 1u);
}

TEST_F(MissFlowTest, AnAnswerLeftForAScreenThatIsGoneIsIgnored) {
    openRetry();
    press("image/result/miss/btn_answer_off.png"); // no answer comes while the screen lives
    press("image/result/miss/btn_list_off.png");
    settle();
    ASSERT_EQ(play(), nullptr);
    // The listeners from the unanswered dialog must go with the screen; otherwise this late answer
    // would still start a share.
    hostAnswers("confirm_positive");
    step(3);
    EXPECT_TRUE(host->callsOf("shareTwitter").empty());
}

} // namespace
} // namespace test
