// The question card: its texts and layout, and when it first shows the stage-title plate.
#include "play/PlayFixture.h"

#include "Play/IllustSprite.h"
#include "Play/QuestionLayer.h"
#include "engine/render/Button.h"
#include "engine/render/Label.h"

namespace test {
namespace {

using engine::Vec2;

class QuestionLayerTest : public PlayFixture {
protected:
    // Looks the card up afresh on every call and gives null when none is open. The tests call it
    // again after a press or setIllust, because the card they saw before may be gone by then.
    QuestionLayer* card() const {
        auto cards = popups<QuestionLayer>();
        return cards.empty() ? nullptr : cards.back();
    }
    // The null test has to come first: a card made without a plate has a null titlePlate, and
    // isShown(nullptr) returns true. Unlike isVisible(), isShown also wants every ancestor
    // visible.
    static bool plateShown(const QuestionLayer* card) {
        return card->titlePlate && GameFixture::isShown(card->titlePlate);
    }
    /// The labels of the card's frame, top first.
    static std::vector<engine::Label*> labels(engine::Node* frame) {
        std::vector<engine::Label*> found;
        // Takes direct children only, so a label nested inside one of the frame's buttons is left
        // out. The order is that of getChildren().
        for (engine::Node* child : frame->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) found.push_back(label);
        return found;
    }
};

TEST_F(QuestionLayerTest, StageTitlePlateShowsOnlyOnAQuestionOneCardThatStartsAQuestion) {
    enterPlay(1, 1);
    ASSERT_NE(card(), nullptr);
    EXPECT_TRUE(play()->stageTitleShown);
    ASSERT_TRUE(plateShown(card()));
    EXPECT_EQ(card()->titlePlate->getImagePath(), "image/result/clear/clear_bg.png");
    EXPECT_FALSE(card()->closeButton->isVisible()) << "the card cannot be closed yet";
    shot("stage-title-plate");

    press("image/play/alpha_bg.png");
    // Here titlePlate is hidden but not null, so it can still be read. A card that starts without
    // a plate has a null pointer instead, which is what the later checks look for.
    EXPECT_FALSE(card()->titlePlate->isVisible());
    EXPECT_FALSE(card()->revealButton->isVisible());
    EXPECT_TRUE(card()->closeButton->isVisible());
    shot("question-revealed");
    press("image/play/btn_hint_close_off.png");
    EXPECT_EQ(card(), nullptr);

    // Asked for with the question button, on question 1: no plate.
    press("image/play/btn_confirmation_off.png");
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->titlePlate, nullptr);
    press("image/play/btn_hint_close_off.png");

    // Question 1 started again on the same screen: the flag is set, no plate.
    play()->setIllust(1, 1);
    EXPECT_EQ(card()->titlePlate, nullptr);
    EXPECT_TRUE(card()->closeButton->isVisible());

    // Once the flag is cleared, the next question-1 start shows it again, once.
    press("image/play/btn_hint_close_off.png");
    // The stage changes as well in the next call, but that alone does not bring the plate back:
    // the test below makes the same call with the flag set and gets none.
    play()->stageTitleShown = false;
    play()->setIllust(2, 1);
    EXPECT_TRUE(plateShown(card()));
    EXPECT_TRUE(play()->stageTitleShown);
}

TEST_F(QuestionLayerTest, FirstCardOnAnotherQuestionShowsNoPlateButSetsTheFlag) {
    enterPlay(1, 3);
    EXPECT_EQ(card()->titlePlate, nullptr);
    EXPECT_TRUE(play()->stageTitleShown);
    press("image/play/btn_hint_close_off.png");
    play()->setIllust(2, 1);
    EXPECT_EQ(card()->titlePlate, nullptr) << "the flag was taken by the first card";
}

TEST_F(QuestionLayerTest, CardShowsNumberAndQuestionLaidOutOnTheFrame) {
    enterPlay(1, 3);
    QuestionLayer* layer = card();
    EXPECT_EQ(layer->getContentSize(), engine::Size(640, 1136));
    // Backdrop (scaled 1.1) first, then the frame that holds the content.
    auto children = layer->getChildren();
    ASSERT_GE(children.size(), 2u);
    engine::Node* backdrop = children[0];
    engine::Node* frame = children[1];
    EXPECT_EQ(backdrop->getScale(), 1.1f);
    EXPECT_EQ(backdrop->getPosition(), Vec2(320, 568));
    EXPECT_EQ(frame->getPosition(), Vec2(320, 568));
    const engine::Size f = frame->getContentSize();

    auto texts = labels(frame);
    ASSERT_EQ(texts.size(), 2u);
    engine::Label* title = texts[0];
    engine::Label* question = texts[1];
    EXPECT_EQ(title->getString(), "QUESTION.3");
    EXPECT_EQ(title->getContentSize().width, f.width - 20);
    const float titleH = title->getContentSize().height;
    // Positions are label centres, with y running upwards: the title's top edge lies 60 below the
    // frame's top. In a frame 800 high, a title 40 high is centred at 800 - 20 - 60 = 720. The
    // question's top edge then lies 30 + 10 = 40 below the title's bottom edge, at 660.
    EXPECT_EQ(title->getPosition(), Vec2(f.width / 2, f.height - titleH / 2 - 60));
    // Both lists count from zero, so question 3 of stage 1 is sections[2] of entry 0.
    EXPECT_EQ(question->getString(), catalogue()[0].sections[2].question);
    EXPECT_EQ(question->getContentSize().width, f.width - 160);
    EXPECT_EQ(question->getPosition(),
              Vec2(f.width / 2, title->getPosition().y - titleH / 2 - 30 -
                                    question->getContentSize().height / 2 - 10));
    // Half the button's height less 90 puts its lower edge 90 units below the frame's own, so it
    // reaches outside the frame.
    EXPECT_EQ(layer->closeButton->getPosition(),
              Vec2(f.width / 2, layer->closeButton->getContentSize().height / 2 - 90));
}

TEST_F(QuestionLayerTest, DarkLayerDimsTheScreenWhileTheCardStaysOpaque) {
    enterPlay(1, 3);
    QuestionLayer* layer = card();
    EXPECT_EQ(layer->getFillAlpha(), 200);
    EXPECT_EQ(layer->getColor(), engine::Color3B::BLACK);
    // The fill alpha of 200 belongs to the dark layer alone; a label that inherited it would
    // display less than 255 here.
    for (engine::Label* label : labels(layer->getChildren()[1]))
        EXPECT_EQ(label->getDisplayedOpacity(), 255) << label->getString();
    EXPECT_EQ(layer->closeButton->getDisplayedOpacity(), 255);

    // A point of the header, outside the card: dimmed to 55/255 of its colour.
    shot("dimmed");
    // Black at alpha 200 leaves (255 - 200) / 255 of what lies beneath, so a channel of 204
    // becomes 44. The same point must be read with the card open and closed; the tolerance of 3
    // takes up rounding.
    const engine::Color4B dimmed = renderer->readPixel(600, 60);
    closeQuestionCard();
    shot("undimmed");
    const engine::Color4B plain = renderer->readPixel(600, 60);
    EXPECT_NEAR(dimmed.r, plain.r * 55 / 255, 3);
    EXPECT_NEAR(dimmed.g, plain.g * 55 / 255, 3);
    EXPECT_NEAR(dimmed.b, plain.b * 55 / 255, 3);
}

TEST_F(QuestionLayerTest, OpenCardSwallowsEveryTouchOutsideItsButtons) {
    enterPlay(1, 3);
    // Counted before the taps, so that only sounds caused by them can make the comparison fail.
    const int playTaps = effectCount("play_tap.mp3");
    tap({320, 600});  // over the illustration, outside the card's buttons
    tap({550, 1086}); // over the settings button of the header
    EXPECT_EQ(effectCount("play_tap.mp3"), playTaps);
    EXPECT_EQ(effectCount("tap.mp3"), 0);
    EXPECT_FALSE(play()->illustSprite->marker->isVisible());
    EXPECT_EQ(popups<QuestionLayer>().size(), 1u);
}

} // namespace
} // namespace test
