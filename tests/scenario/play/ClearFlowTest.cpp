// A correct answer: progress, the clear overlay with its advertisement, the explanation popup
// and its share, next and list buttons.
#include "play/PlayFixture.h"

#include "BuildSettings.h"
#include "Play/ClearLayer.h"
#include "Play/NextLayer.h"
#include "Play/PlayTexts.h"
#include "Play/QuestionLayer.h"
#include "engine/core/Director.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleEffect.h"

namespace test {
namespace {

using engine::Vec2;
using Status = StageManager::StageStatus;

class ClearFlowTest : public PlayFixture {
protected:
    static Status status(int stage, int section) {
        return StageManager::getSectionStatus(stage, section);
    }
    // enterPlay() pushes the play screen onto this stack, so leaving the screen has to lower the
    // depth by exactly one.
    std::size_t depth() const { return engine::Director::getInstance()->getSceneStack().size(); }
};

TEST_F(ClearFlowTest, ClearStoresProgressOpensTheFollowerAndShowsTheOverlay) {
    struct Case {
        int stage, section;
        Status followerBefore;
        int followerStage, followerSection;
        Status followerAfter;
    } cases[] = {
        {1, 2, Status::Close, 1, 3, Status::Open},
        {1, 3, Status::Clear, 1, 4, Status::Clear}, // a cleared follower stays cleared
        {1, 5, Status::Close, 2, 1, Status::Open},  // end of a stage
        {3, 1, Status::Close, 4, 1, Status::Open},  // past the last stage, written anyway
    };
    // The screen is entered once; each row then loads its own question into it with setIllust().
    enterPlay(1, 1);
    closeQuestionCard();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + "-" + std::to_string(c.section));
        // The follower's status is written before the answer, so a row does not depend on what
        // earlier rows or the launch left in the store.
        StageManager::setSectionStatus(c.followerStage, c.followerSection, c.followerBefore);
        play()->setIllust(c.stage, c.section);
        closeQuestionCard();
        tapIllust(kAnswerCentre);
        // The marks are taken after the tap on the illustration, so only what the answer button
        // sets off is compared.
        const std::size_t from = host->calls.size();
        const int sounds = effectCount("correct_answer.mp3");
        press("image/play/btn_answer_off.png");

        EXPECT_EQ(status(c.stage, c.section), Status::Clear);
        EXPECT_EQ(status(c.followerStage, c.followerSection), c.followerAfter);
        const std::string name = "正解" + std::to_string(c.stage) + "-" + std::to_string(c.section);
        EXPECT_EQ(hostCalls(from),
                  (std::vector<std::string>{"sendScreen(" + name + ")", "showRectangle(3, 20.0)"}));
        EXPECT_EQ(effectCount("correct_answer.mp3"), sounds + 1);
        EXPECT_EQ(popups<ClearLayer>().size(), 1u);
        // The overlay is taken away without its close button, which would hide the ad and open the
        // explanation, and the next row starts with no popup.
        removePopups();
    }
    // Clearing a cleared question again writes Clear again and still shows the overlay.
    play()->setIllust(1, 2);
    closeQuestionCard();
    answerCorrectly();
    EXPECT_EQ(status(1, 2), Status::Clear);
    EXPECT_EQ(lastScreen(), "正解1-2");
    EXPECT_EQ(popups<ClearLayer>().size(), 1u);
}

TEST_F(ClearFlowTest, OverlayLayoutAndItsSparkle) {
    enterPlay(1, 2);
    closeQuestionCard();
    answerCorrectly();
    ASSERT_EQ(popups<ClearLayer>().size(), 1u);
    ClearLayer* overlay = popups<ClearLayer>()[0];
    EXPECT_EQ(play()->getChildren().back(), overlay) << "on top of everything";
    EXPECT_EQ(overlay->getPosition(), Vec2(320, 568));
    ASSERT_GE(overlay->getChildrenCount(), 1u);
    engine::Node* bg = overlay->getChildren()[0];
    EXPECT_EQ(bg->getImagePath(), "image/result/clear/clear_bg.png");
    const engine::Size b = bg->getContentSize();
    ASSERT_EQ(bg->getChildrenCount(), 3u);
    engine::Node* title = bg->getChildren()[0];
    engine::Node* stamp = bg->getChildren()[1];
    engine::Node* close = bg->getChildren()[2];
    EXPECT_EQ(title->getImagePath(), "image/result/clear/title_clear.png");
    const float titleH = title->getContentSize().height;
    // The title's centre lies half its own height below the top of the background, which makes the
    // two top edges meet.
    EXPECT_EQ(title->getPosition(), Vec2(b.width / 2, b.height - titleH / 2));
    EXPECT_EQ(stamp->getImagePath(), "image/result/clear/clear_mikke.png");
    EXPECT_EQ(stamp->getScale(), 0.6f);
    EXPECT_EQ(stamp->getPosition(),
              Vec2(b.width / 2 - 25, title->getPosition().y - titleH / 2 - 85));
    // The sum uses the stamp's content size without the 0.6 scale, and the 85 at the end moves the
    // button up towards the stamp. With the stamp at y = 700 and 400 high and a button 100 high, y
    // is 700 - 200 - 50 + 85 = 535.
    EXPECT_EQ(close->getPosition(),
              Vec2(b.width / 2, stamp->getPosition().y - stamp->getContentSize().height / 2 -
                                    close->getContentSize().height / 2 + 85));
    // The sparkle sits on the overlay at the stamp's position value, above the background.
    ASSERT_EQ(overlay->getChildrenCount(), 2u);
    auto* sparkle = dynamic_cast<engine::ParticleEffect*>(overlay->getChildren()[1]);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getPosition(), stamp->getPosition());
    stepSeconds(0.3f);
    shot("clear-overlay");
}

TEST_F(ClearFlowTest, CloseHidesTheAdAndOpensTheExplanation) {
    enterPlay(1, 2);
    closeQuestionCard();
    answerCorrectly();
    const std::size_t from = host->calls.size();
    press("image/result/clear/btn_close_off.png");
    // One call is the whole list because this is the first explanation or retry popup of the test;
    // the interstitial request joins in only with the sixth.
    EXPECT_EQ(hostCalls(from), std::vector<std::string>{"hideRectangle(3)"});
    EXPECT_TRUE(popups<ClearLayer>().empty());
    ASSERT_EQ(popups<NextLayer>().size(), 1u);
    NextLayer* popup = popups<NextLayer>()[0];
    EXPECT_EQ(popup->getPosition(), Vec2(320, 568));

    // Background, then panel with number, heading and answer image, plate with the text.
    engine::Node* bg = popup->getChildren()[0];
    const engine::Size b = bg->getContentSize();
    // The panel and the plate come first and are found by index; the three buttons checked further
    // down bring the count to five.
    ASSERT_GE(bg->getChildrenCount(), 5u);
    engine::Node* panel = bg->getChildren()[0];
    engine::Node* plate = bg->getChildren()[1];
    EXPECT_EQ(panel->getImagePath(), "image/play/popup_big_bg.png");
    const engine::Size p = panel->getContentSize();
    EXPECT_EQ(panel->getPosition(), Vec2(b.width / 2, b.height - p.height / 2 - 50));
    ASSERT_EQ(panel->getChildrenCount(), 3u);
    auto* number = dynamic_cast<engine::Label*>(panel->getChildren()[0]);
    auto* heading = dynamic_cast<engine::Label*>(panel->getChildren()[1]);
    engine::Node* image = panel->getChildren()[2];
    ASSERT_TRUE(number && heading);
    EXPECT_EQ(number->getString(), "QUESTION.2");
    EXPECT_EQ(number->getPosition(),
              Vec2(p.width / 2, p.height - number->getContentSize().height / 2 - 60));
    // This heading is not part of the test catalogue, so it has to come from the popup itself and
    // not from the question.
    EXPECT_EQ(heading->getString(), "浮気の証拠");
    EXPECT_EQ(heading->getPosition(),
              Vec2(p.width / 2, p.height - heading->getContentSize().height / 2 - 110));
    EXPECT_EQ(image->getImagePath(), "image/answer/answer01_01.png");
    EXPECT_EQ(image->getPosition(),
              Vec2(p.width / 2, p.width / 2 - image->getContentSize().height / 2 + 20));
    EXPECT_EQ(plate->getImagePath(), "image/result/clear/kaisetsu.png");
    const engine::Size k = plate->getContentSize();
    // The plate hangs directly under the panel with no gap: the panel's lower edge is the plate's
    // upper edge.
    EXPECT_EQ(plate->getPosition(),
              Vec2(b.width / 2, panel->getPosition().y - p.height / 2 - k.height / 2));
    ASSERT_EQ(plate->getChildrenCount(), 1u);
    auto* text = dynamic_cast<engine::Label*>(plate->getChildren()[0]);
    ASSERT_NE(text, nullptr);
    // Sections are stored from index 0, so question 2 of stage 1 is sections[1].
    EXPECT_EQ(text->getString(), catalogue()[0].sections[1].answer);
    // The text box is measured from the popup, 40 units less each way, and not from the plate that
    // holds the label.
    const engine::Size box(popup->getContentSize().width - 40, popup->getContentSize().height - 40);
    EXPECT_EQ(text->getContentSize(), box);
    // Half the box height is taken off so that the box's upper edge, not its middle, lies 50 units
    // below the plate's middle. The text therefore starts at the same height whatever the size of
    // the box.
    EXPECT_EQ(text->getPosition(), Vec2(k.width / 2, k.height / 2 - box.height / 2 - 50));

    // Share in the middle, list 20 units left of it, next 20 units right of it.
    auto* share = findButton("image/result/clear/btn_share_off.png");
    auto* list = findButton("image/result/clear/btn_list_off.png");
    auto* next = findButton("image/result/clear/btn_next_off.png");
    ASSERT_TRUE(share && list && next);
    const engine::Size s = share->getContentSize();
    // Half the height plus 120 puts the lower edge at 120. The list and next buttons follow the
    // same rule, so the three stand on one line even if their heights differ.
    EXPECT_EQ(share->getPosition(), Vec2(b.width / 2, s.height / 2 + 120));
    // The distance runs from edge to edge, hence both half widths. On a background 640 wide, with
    // share 200 and list 160 wide, x is 320 - 100 - 80 - 20 = 120, and a next button of 160
    // mirrors it at 520.
    EXPECT_EQ(list->getPosition(),
              Vec2(b.width / 2 - s.width / 2 - list->getContentSize().width / 2 - 20,
                   list->getContentSize().height / 2 + 120));
    EXPECT_EQ(next->getPosition(),
              Vec2(b.width / 2 + s.width / 2 + next->getContentSize().width / 2 + 20,
                   next->getContentSize().height / 2 + 120));
    EXPECT_EQ(findButton("image/result/clear/btn_close_off.png"), nullptr) << "no close button";
    shot("explanation");
}

TEST_F(ClearFlowTest, NextMovesToTheFollowingQuestionWithItsCard) {
    enterPlay(1, 2);
    closeQuestionCard();
    answerCorrectly();
    press("image/result/clear/btn_close_off.png");
    const std::size_t from = host->calls.size();
    press("image/result/clear/btn_next_off.png");
    // Loading the next question reports its screen name and nothing else, so no ad call may appear
    // here.
    EXPECT_EQ(hostCalls(from), std::vector<std::string>{"sendScreen(ステージ1-3)"});
    EXPECT_EQ(play()->currentSection, 3);
    EXPECT_TRUE(popups<NextLayer>().empty());
    EXPECT_EQ(popups<QuestionLayer>().size(), 1u);
    // The answer button was pressed on the question before; the new question has to start with it
    // dimmed again.
    EXPECT_FALSE(play()->answerButton->isBright());
}

TEST_F(ClearFlowTest, NextAtTheLastQuestionOfTheGameAndListLeaveThePlayScreen) {
    // Question 1 is the only one of stage 3, and stage 3 is the last of the catalogue, so next has
    // nowhere to go from there and acts like the list button.
    struct Case {
        int stage, section;
        const char* button;
    } cases[] = {
        {3, 1, "image/result/clear/btn_next_off.png"},
        {1, 2, "image/result/clear/btn_list_off.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        enterPlay(c.stage, c.section);
        closeQuestionCard();
        answerCorrectly();
        press("image/result/clear/btn_close_off.png");
        // The depth is read with the explanation already open, so the difference comes from the
        // button alone.
        const std::size_t before = depth();
        const std::size_t from = host->calls.size();
        press(c.button);
        EXPECT_EQ(hostCalls(from), std::vector<std::string>{}) << "no question is loaded";
        // The screen fades out before it goes, so the stack is only read once the transition has
        // ended.
        settle();
        EXPECT_EQ(depth(), before - 1);
        EXPECT_EQ(play(), nullptr);
    }
}

TEST_F(ClearFlowTest, TheExplanationShowsTheQuestionJustClearedHoweverLongTheOverlayShowed) {
    // The explanation is made while the overlay shows: closing at once, after a while, and on
    // the question after (made again, not the one before) all show the question cleared, once.
    enterPlay(1, 1);
    closeQuestionCard();
    // The four rounds take questions 1 to 4, and each next lands on a question of the same stage,
    // at last 1-5. They also stay below the fifth result, whose advertisement overlay would come
    // up half a second after the answer and lie over the close button.
    for (const float shown : {0.0f, 1.0f, 1.0f, 0.05f}) {
        const int section = play()->currentSection;
        SCOPED_TRACE("question " + std::to_string(section));
        answerCorrectly();
        stepSeconds(shown);
        press("image/result/clear/btn_close_off.png");
        stepSeconds(0.5f); // a making left scheduled would show now
        ASSERT_EQ(popups<NextLayer>().size(), 1u);
        // The path runs from the popup to its background and on to the panel, the background's
        // first child.
        engine::Node* panel = popups<NextLayer>()[0]->getChildren()[0]->getChildren()[0];
        auto* number = dynamic_cast<engine::Label*>(panel->getChildren()[0]);
        ASSERT_NE(number, nullptr);
        // The number is what tells the questions apart here, since the test catalogue gives all of
        // them the same answer image.
        EXPECT_EQ(number->getString(), "QUESTION." + std::to_string(section));
        EXPECT_EQ(panel->getChildren()[2]->getImagePath(),
                  NextLayer::answerImagePath(
                      catalogue()[0].sections[std::size_t(section - 1)].answerImage));
        press("image/result/clear/btn_next_off.png");
        ASSERT_EQ(play()->currentSection, section + 1);
        closeQuestionCard();
    }
}

TEST_F(ClearFlowTest, ShareTwiceSendsTwoSharesAndChangesNothing) {
    enterPlay(1, 2);
    closeQuestionCard();
    answerCorrectly();
    press("image/result/clear/btn_close_off.png");
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    // The status is read straight from the store, under a key made of stage and section, so that a
    // write made by sharing would show up.
    const int status = store.getInt("StageStatus1-2");
    press("image/result/clear/btn_share_off.png");
    press("image/result/clear/btn_share_off.png");
    // The shared picture is the illustration of the stage, not the answer image shown in the
    // popup, and the host gets its full path.
    const std::string path =
        engine::Files::getInstance().fullPathForFilename("image/illust/stage01.png");
    ASSERT_FALSE(path.empty());
    const std::string message =
        std::string("[部屋1]の[問2]をクリア！許す？別れちゃう？ #Velvane！") + settings::kStoreUrl;
    auto shares = host->callsOf("shareTwitter");
    ASSERT_EQ(shares.size(), 2u);
    for (const auto& share : shares)
        EXPECT_EQ(share.args, (std::vector<std::string>{message, path}));
    // Sharing leaves the popup open, which is why the second press finds its button and sends the
    // same post again.
    EXPECT_EQ(popups<NextLayer>().size(), 1u);
    EXPECT_EQ(store.getInt("StageStatus1-2"), status);
}

TEST_F(ClearFlowTest, SharesNameTheStageAndQuestionWithoutWordJoiners) {
    // The shipped catalogue ties words with U+2060 so that labels keep them on one line; a
    // post reads the names as plain text.
    const std::string joiner = "\xE2\x81\xA0";
    enterPlay(1, 2);
    // The names are changed on the play screen's own data after enterPlay(), which installs the
    // plain catalogue, and before the answer, so the explanation is made with the tied names.
    StageManager::StageData& stage = play()->stageData;
    stage.stageName = "部" + joiner + "屋1";
    // One joiner stands inside the name and one at its end, so removing only the first would fail.
    stage.sections[1].sectionName = "問" + joiner + "2" + joiner;
    closeQuestionCard();
    answerCorrectly();
    press("image/result/clear/btn_close_off.png");
    press("image/result/clear/btn_share_off.png");
    auto shares = host->callsOf("shareTwitter");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].args[0],
              std::string("[部屋1]の[問2]をクリア！許す？別れちゃう？ #Velvane！") +
                  settings::kStoreUrl);
    // The text for asking for help is built directly from the same tied names, without opening the
    // popup that sends it.
    EXPECT_EQ(play_text::helpShare(stage.stageName, stage.sections[1].sectionName),
              std::string("[部屋1]の[問2]が分からない…。誰か彼を成敗して！ #Velvane！") +
                  settings::kStoreUrl);
}

TEST_F(ClearFlowTest, NextFromQuestionFourClearsTheStageTitleFlag) {
    struct Case {
        int stage, section;
        // Stage 2 holds questions 1, 2 and 4, so its question 4 is also its last and next leads to
        // 3-1. That makes it possible to see the flag cleared on the first card of a new stage.
        bool plateOnNextCard;
    } cases[] = {
        {2, 4, true},  // question 4, followed by question 1 of stage 3: the plate shows
        {1, 5, false}, // question 5, followed by question 1 of stage 2: the flag stays set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + "-" + std::to_string(c.section));
        enterPlay(c.stage, c.section);
        EXPECT_TRUE(play()->stageTitleShown);
        closeQuestionCard();
        answerCorrectly();
        press("image/result/clear/btn_close_off.png");
        press("image/result/clear/btn_next_off.png");
        ASSERT_EQ(play()->currentSection, 1);
        ASSERT_EQ(popups<QuestionLayer>().size(), 1u);
        // A null titlePlate means the card was built without the plate, as happens when the flag
        // was still set.
        EXPECT_EQ(popups<QuestionLayer>()[0]->titlePlate != nullptr, c.plateOnNextCard);
        closeQuestionCard();
        // Going back ends this play screen, so the next row enters a new one, where the flag is
        // expected to be set again.
        press("image/play/btn_back_off.png");
        settle();
    }
}

} // namespace
} // namespace test
