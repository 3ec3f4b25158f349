// The play screen: its layout from the images' own sizes, the answer button, the order of
// questions, the per-frame step that opens a delayed hint, a missing illustration, and a
// stage's images let go of once the screen leaves the stage.
#include "play/PlayFixture.h"

#include "Play/ClearLayer.h"
#include "Play/ConfigLayer.h"
#include "Play/HintDialogLayer.h"
#include "Play/HintLayer.h"
#include "Play/IllustSprite.h"
#include "Play/MissLayer.h"
#include "Play/NextLayer.h"
#include "Play/QuestionLayer.h"
#include "Play/RetryLayer.h"
#include "Play/TapButton.h"
#include "Play/TrapAd.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/Button.h"
#include "engine/render/Texture.h"

namespace test {
namespace {

using engine::Vec2;

class PlayScreenTest : public PlayFixture {};

engine::Node* childWithImage(engine::Node* parent, const std::string& image) {
    for (engine::Node* child : parent->getChildren())
        if (child->getImagePath() == image) return child;
    return nullptr;
}

TEST_F(PlayScreenTest, LayoutFollowsTheImagesSizes) {
    enterPlay(1, 2);
    Play* screen = play();
    engine::Sprite* bg = screen->background;
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getImagePath(), "image/play/bg.jpg");
    const engine::Size b = bg->getContentSize();
    EXPECT_EQ(bg->getPosition(),
              Vec2(screen->getContentSize().width / 2, screen->getContentSize().height / 2));

    engine::Node* header = childWithImage(bg, "image/play/header_bg.png");
    ASSERT_NE(header, nullptr);
    const engine::Size h = header->getContentSize();
    EXPECT_EQ(header->getPosition(), Vec2(b.width / 2, b.height - h.height / 2));

    // Back from the left edge; settings, question and hint from the right edge leftwards.
    auto button = [&](const std::string& image) {
        for (engine::Node* child : header->getChildren())
            if (auto* found = dynamic_cast<engine::Button*>(child))
                if (found->getNormalImage() == image) return found;
        return static_cast<engine::Button*>(nullptr);
    };
    auto* back = button("image/play/btn_back_off.png");
    auto* settings = button("image/play/btn_config_off.png");
    auto* question = button("image/play/btn_confirmation_off.png");
    auto* hint = button("image/play/btn_hint_off.png");
    ASSERT_TRUE(back && settings && question && hint);
    auto w = [](engine::Node* n) { return n->getContentSize().width; };
    EXPECT_EQ(back->getPosition(), Vec2(w(back) / 2 + 10, h.height - 50));
    EXPECT_EQ(settings->getPosition(), Vec2(h.width - w(settings) / 2 - 10, h.height - 50));
    EXPECT_EQ(question->getPosition().x,
              settings->getPosition().x - w(settings) / 2 - 10 - w(question) / 2);
    EXPECT_EQ(hint->getPosition().x,
              question->getPosition().x - w(question) / 2 - 10 - w(hint) / 2);
    EXPECT_EQ(hint->getPosition().y, h.height - 50);

    engine::Button* answer = screen->answerButton;
    const engine::Size a = answer->getContentSize();
    EXPECT_EQ(answer->getParent(), bg);
    EXPECT_EQ(answer->getPosition(), Vec2(b.width / 2, a.height / 2 + 110));

    IllustSprite* illust = screen->illustSprite;
    EXPECT_EQ(illust->getImagePath(), "image/illust/stage01.png");
    EXPECT_EQ(illust->getParent(), bg);
    EXPECT_EQ(illust->getPosition(), Vec2(b.width / 2, answer->getPosition().y + a.height / 2 + 10 +
                                                           illust->getContentSize().height / 2));
    // Drawn in the order header, answer button, illustration; popups on the play layer.
    EXPECT_EQ(bg->getChildren().back(), illust);
    EXPECT_EQ(screen->getChildren().front(), bg);
    ASSERT_EQ(popups<QuestionLayer>().size(), 1u);
    EXPECT_EQ(popups<QuestionLayer>()[0]->getPosition(),
              Vec2(screen->getContentSize().width / 2, screen->getContentSize().height / 2));
    shot("question-card");
}

// The buttons of the play screen and its popups are tap buttons: on release the tap sound
// plays first, then the action runs; a press dragged off plays nothing.
TEST_F(PlayScreenTest, ATapButtonSoundsBeforeItActs) {
    enterPlay(1, 2);
    closeQuestionCard();
    std::vector<int> heardWhenActing;
    engine::Button* button =
        createTapButton("image/play/btn_hint_off.png", "image/play/btn_hint_on.png",
                        [&] { heardWhenActing.push_back(effectCount("tap.mp3")); });
    ASSERT_NE(button, nullptr);
    button->setPosition(320, 300);
    removePopups();
    play()->addChild(button, 100);
    const int before = effectCount("tap.mp3");
    const engine::Vec2 centre = button->convertToWorldSpace(
        {button->getContentSize().width / 2, button->getContentSize().height / 2});
    touchDown(centre);
    step();
    touchMove(centre + engine::Vec2(0, 400));
    touchUp(centre + engine::Vec2(0, 400));
    step();
    EXPECT_EQ(effectCount("tap.mp3"), before) << "released off the button";
    tap(centre);
    EXPECT_EQ(heardWhenActing, (std::vector<int>{before + 1}));
}

// The rectangle-ad overlay, the hint offer and the settings black the screen out; the hint
// card and the question card dim it.
TEST_F(PlayScreenTest, EachPopupFillsTheScreenWithItsOwnAlpha) {
    enterPlay(1, 2);
    const struct {
        const char* name;
        ModalLayer* popup;
        int alpha;
    } cases[] = {
        {"rectangle-ad overlay", TrapAd::create(), 255},
        {"hint offer", HintDialogLayer::create(), 255},
        {"settings", ConfigLayer::create(), 255},
        {"hint card", HintLayer::create(play()->stageData.getSectionData(2)), 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.popup, nullptr);
        EXPECT_EQ(c.popup->getFillAlpha(), c.alpha);
        EXPECT_EQ(c.popup->getOpacity(), 255) << "the content above the fill stays opaque";
        EXPECT_EQ(c.popup->getContentSize(), engine::Size(640, 1136));
    }
}

TEST_F(PlayScreenTest, ScreenNameIsSentForEveryQuestionShown) {
    enterPlay(2, 4);
    ASSERT_FALSE(host->screens().empty());
    EXPECT_EQ(lastScreen(), "ステージ2-4");
    play()->setIllust(1, 3);
    EXPECT_EQ(lastScreen(), "ステージ1-3");
    EXPECT_EQ(play()->stageData.stageId, 1);
    EXPECT_EQ(play()->currentSection, 3);
}

TEST_F(PlayScreenTest, AnswerButtonActsOnlyOnReleaseInside) {
    enterPlay(1, 2);
    closeQuestionCard();
    tapIllust(kAnswerCentre);
    engine::Button* answer = play()->answerButton;
    ASSERT_TRUE(answer->isTouchEnabled() && answer->isBright());
    const int taps = effectCount("tap.mp3");
    engine::LogCapture log;

    // Pressed, dragged off and released elsewhere: nothing.
    Vec2 centre = answer->convertToWorldSpace(
        {answer->getContentSize().width / 2, answer->getContentSize().height / 2});
    touchDown(centre);
    step();
    touchMove(centre + Vec2(0, -100));
    step();
    touchUp(centre + Vec2(0, -100));
    step();
    EXPECT_EQ(effectCount("tap.mp3"), taps);
    EXPECT_FALSE(log.contains("正解だよ"));

    // Released on it: the tap sound, then the judgement.
    press("image/play/btn_answer_off.png");
    EXPECT_EQ(effectCount("tap.mp3"), taps + 1);
    EXPECT_TRUE(log.contains("正解だよ"));
}

TEST_F(PlayScreenTest, AnswerButtonIsGreyAndUntouchableAfterEveryChangeOfIllustration) {
    enterPlay(1, 2);
    closeQuestionCard();
    tapIllust({100, 100});
    engine::RefPtr<IllustSprite> before(play()->illustSprite);
    ASSERT_TRUE(play()->answerButton->isBright());

    play()->setIllust(1, 2); // the same question again, as a retry does
    EXPECT_NE(play()->illustSprite, before.get());
    EXPECT_EQ(before->getParent(), nullptr) << "the old illustration is off the screen";
    EXPECT_FALSE(play()->illustSprite->marker->isVisible());
    EXPECT_FALSE(play()->answerButton->isTouchEnabled());
    EXPECT_FALSE(play()->answerButton->isBright());
    closeQuestionCard();
    EXPECT_EQ(findButton("image/play/btn_answer_off.png"), play()->answerButton);
    EXPECT_FALSE(
        play()->answerButton->acceptsTouchAt(play()->answerButton->convertToWorldSpace({10, 10})));

    tapIllust({100, 100});
    EXPECT_TRUE(play()->answerButton->isTouchEnabled());
    EXPECT_TRUE(play()->answerButton->isBright());
}

TEST_F(PlayScreenTest, NextStageFollowsTheIdsOfTheCurrentStage) {
    enterPlay(1, 1);
    struct Case {
        int stage, section, nextStage, nextSection;
    } cases[] = {
        {1, 1, 1, 2}, {1, 4, 1, 5}, {1, 5, 2, 1}, // end of a stage
        {2, 2, 3, 1},                             // 3 is missing: the stage ends at the gap
        {2, 4, 3, 1}, {3, 1, 4, 1}, // past the last stage: not checked against the catalogue
    };
    for (const Case& c : cases) {
        play()->setIllust(c.stage, c.section);
        auto next = play()->nextStage();
        EXPECT_EQ(next.size(), 2u);
        EXPECT_EQ(next["stage"], c.nextStage) << c.stage << "-" << c.section;
        EXPECT_EQ(next["section"], c.nextSection) << c.stage << "-" << c.section;
    }
}

TEST_F(PlayScreenTest, BackButtonPopsThePlayScene) {
    enterPlay(1, 2);
    closeQuestionCard();
    const std::size_t depth = engine::Director::getInstance()->getSceneStack().size();
    press("image/play/btn_back_off.png");
    EXPECT_EQ(effectCount("tap.mp3"), 2);
    settle();
    EXPECT_EQ(engine::Director::getInstance()->getSceneStack().size(), depth - 1);
    EXPECT_EQ(play(), nullptr) << "the popped screen is destroyed and the shared instance cleared";
}

TEST_F(PlayScreenTest, AStagesImagesGoOnceTheScreenLeavesTheStage) {
    enterPlay(1, 5);
    StageManager::getInstance()->stages[1].illust = "stage02.png";
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    // Held here too, to see whether anything else still holds them.
    auto hold = [&cache](const std::string& name) {
        engine::Texture* texture = cache.get(name);
        if (texture) texture->retain();
        return texture;
    };
    closeQuestionCard();
    answerCorrectly();
    press("image/result/clear/btn_close_off.png"); // the explanation with its close-up
    engine::Texture* illust = hold("image/illust/stage01.png");
    engine::Texture* closeUp = hold("image/answer/answer01_01.png");
    ASSERT_NE(illust, nullptr);
    ASSERT_NE(closeUp, nullptr);
    EXPECT_EQ(illust->getReferenceCount(), 3u); // the cache, the illustration and this test

    // Next: question 1 of stage 2 on the same screen.
    press("image/result/clear/btn_next_off.png");
    settle();
    ASSERT_EQ(play()->stageData.stageId, 2);
    EXPECT_EQ(illust->getReferenceCount(), 1u);
    EXPECT_EQ(closeUp->getReferenceCount(), 1u);
    engine::Texture* nextIllust = hold("image/illust/stage02.png");
    ASSERT_NE(nextIllust, nullptr);
    EXPECT_EQ(nextIllust, play()->illustSprite->getTexture());

    // Back to the lists: the screen goes, and stage 2's illustration with it.
    closeQuestionCard();
    press("image/play/btn_back_off.png");
    settle();
    ASSERT_EQ(play(), nullptr);
    EXPECT_EQ(nextIllust->getReferenceCount(), 1u);
    for (engine::Texture* texture : {illust, closeUp, nextIllust})
        texture->release();
}

// A missing illustration file, or a stage whose catalogue names none (an empty name, logged
// once when the catalogue is read, not here).
class MissingIllustrationTest : public PlayScreenTest,
                                public testing::WithParamInterface<const char*> {};

TEST_P(MissingIllustrationTest, LeavesAWorkingScreen) {
    const std::string name = GetParam();
    engine::LogCapture log;
    launchToTop();
    auto stages = catalogue();
    stages[1].illust = name;
    StageManager::getInstance()->stages = stages;
    engine::Director::getInstance()->pushScene(Play::createScene(2, 1));
    settle();
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(play()->illustSprite, nullptr);
    if (name.empty()) {
        EXPECT_FALSE(log.contains("image/illust/")) << "no file was looked for";
    } else {
        EXPECT_TRUE(log.contains("image/illust/" + name));
    }
    EXPECT_FALSE(play()->answerButton->isBright());
    EXPECT_EQ(popups<QuestionLayer>().size(), 1u) << "the question still opens";
    closeQuestionCard();
    tap({320, 600}); // where the illustration would be
    EXPECT_FALSE(play()->answerButton->isBright());
    // Were the button pressed anyway, there is no marker to judge: a wrong answer.
    play()->answerButton->setTouchEnabled(true);
    play()->answerButton->setBright(true);
    press("image/play/btn_answer_off.png");
    EXPECT_FALSE(log.contains("正解だよ"));
    EXPECT_EQ(lastScreen(), "不正解2-1");
    removePopups();

    // Moving on to a question with an illustration works.
    play()->setIllust(1, 1);
    ASSERT_NE(play()->illustSprite, nullptr);
    closeQuestionCard();
    answerCorrectly();
    EXPECT_TRUE(log.contains("正解だよ"));
}

INSTANTIATE_TEST_SUITE_P(Names, MissingIllustrationTest, testing::Values("no_such_file.png", ""),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(*info.param ? "MissingFile" : "EmptyName");
                         });

// A question whose catalogue names no close-up opens its explanation without one, looking for
// no file.
TEST_F(PlayScreenTest, AQuestionWithoutACloseUpExplainsWithoutOne) {
    engine::LogCapture log;
    launchToTop();
    auto stages = catalogue();
    stages[0].sections[1].answerImage = "";
    StageManager::getInstance()->stages = stages;
    engine::Director::getInstance()->pushScene(Play::createScene(1, 2));
    settle();
    ASSERT_NE(play(), nullptr);
    closeQuestionCard();
    answerCorrectly();
    press("image/result/clear/btn_close_off.png");
    ASSERT_EQ(popups<NextLayer>().size(), 1u);
    EXPECT_FALSE(log.contains("image/answer/")) << "no file was looked for";
    EXPECT_TRUE(press("image/result/clear/btn_next_off.png")) << "the popup works";
}

// With the stage's images decoded ahead (as its question list does), the play screen and every
// popup of a question decode nothing when they first open: the miss overlay, the retry popup
// (its title decoded while the miss overlay shows), the clear overlay, the explanation with its
// close-up, the hint offer and the settings. The popups are decoded while the player looks for
// the answer (from the closing of the question card), and only then.
TEST_F(PlayScreenTest, ItsPopupsDecodeNothingWhenTheStageWasDecodedAhead) {
    launchToTop();
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    textures.preload(Play::imageNames(catalogue()[0].illust));
    textures.finishPreloading();
    const std::size_t before = textures.getDecodeCounts().onDemand;
    enterPlay(1, 1);
    textures.finishPreloading(); // the question's close-up, queued when the question opened
    const std::size_t withTheCard = textures.pendingPreloads();
    closeQuestionCard();
    textures.finishPreloading();
    EXPECT_GT(textures.pendingPreloads(), withTheCard) << "the popups, queued by the card closing";
    answerWrongly();
    ASSERT_EQ(popups<MissLayer>().size(), 1u);
    // The miss queued the one retry title the popup will show.
    const std::size_t pending = textures.pendingPreloads();
    std::vector<std::string> others = RetryLayer::titleImageNames();
    ASSERT_GE(play()->retryTitle, 1);
    others.erase(others.begin() + (play()->retryTitle - 1));
    textures.preload(RetryLayer::titleImageNames());
    EXPECT_EQ(textures.pendingPreloads(), pending + 2) << "the other two were not queued";
    textures.dropPreloads(others);
    textures.finishPreloading();
    press("image/result/miss/btn_close_off.png");
    ASSERT_EQ(popups<RetryLayer>().size(), 1u);
    press("image/result/miss/btn_again_off.png");
    EXPECT_LT(textures.pendingPreloads(), pending) << "a new card let go of the popups not shown";
    closeQuestionCard();
    textures.finishPreloading();
    const std::size_t beforeTheClear = textures.pendingPreloads();
    answerCorrectly();
    ASSERT_EQ(popups<ClearLayer>().size(), 1u);
    // Only the explanation follows the clear: the other popups wait for the next card, so
    // more went than the overlay took.
    EXPECT_GT(beforeTheClear - textures.pendingPreloads(), ClearLayer::imageNames().size());
    press("image/result/clear/btn_close_off.png");
    ASSERT_EQ(popups<NextLayer>().size(), 1u);
    ASSERT_TRUE(press("image/result/clear/btn_next_off.png"));
    closeQuestionCard();
    textures.finishPreloading();
    press("image/play/btn_hint_off.png");
    EXPECT_EQ(popups<HintDialogLayer>().size(), 1u);
    removePopups();
    press("image/play/btn_config_off.png");
    EXPECT_EQ(popups<ConfigLayer>().size(), 1u);
    EXPECT_EQ(textures.getDecodeCounts().onDemand, before);
}

// A popup closed holds no pixels once the next card closes (those that can open next are
// decoded ahead again), and a play screen left leaves none of its images' pixels behind.
TEST_F(PlayScreenTest, ClosedPopupsAndALeftPlayScreenHoldNoPixels) {
    launchToTop();
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    enterPlay(1, 1);
    closeQuestionCard();
    textures.finishPreloading();
    answerWrongly();
    ASSERT_EQ(popups<MissLayer>().size(), 1u);
    engine::Texture* backdrop = textures.get("image/result/miss/miss_bg.png"); // shown
    ASSERT_NE(backdrop, nullptr);
    ASSERT_FALSE(backdrop->isUnloaded());
    press("image/result/miss/btn_close_off.png");
    press("image/result/miss/btn_again_off.png");
    closeQuestionCard();
    EXPECT_TRUE(backdrop->isUnloaded());
    std::vector<engine::Texture*> screen;
    for (const std::string& name : Play::imageNames(""))
        if (engine::Texture* texture = textures.get(name); texture && texture->getSdlTexture())
            screen.push_back(texture);
    ASSERT_FALSE(screen.empty());
    ASSERT_TRUE(press("image/play/btn_back_off.png"));
    settle();
    ASSERT_EQ(play(), nullptr);
    for (engine::Texture* texture : screen)
        EXPECT_TRUE(texture->isUnloaded()) << texture->getPath();
}

} // namespace
} // namespace test
