// The game's label factory: its font, the fixed width, wrapping, alignment and colour.
#include "menus/MenuFixture.h"

#include "Tools/Utility.h"

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"

namespace test {
namespace {

class UtilityTest : public MenuFixture {
protected:
    /// Shows `label` alone on white, its lower left corner at (0, 0), and draws a frame.
    void showAlone(engine::Label* label) {
        auto* stage = engine::Scene::create();
        auto* white = engine::ColorLayer::create(engine::Color4B{255, 255, 255, 255});
        stage->addChild(white);
        const engine::Size size = label->getContentSize();
        // The factory gives a centred anchor, so half the size puts the lower left corner at the
        // origin: a label 200 wide gets x = 100.
        label->setPosition(size.width / 2, size.height / 2);
        stage->addChild(label);
        engine::Director::getInstance()->runWithScene(stage);
        step(2);
    }
    /// Dark pixels in the frame columns [x0, x1) of the rows [y0, y1) (frame pixels, y down).
    int darkPixels(int x0, int x1, int y0, int y1) {
        int dark = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto p = renderer->readPixel(x, y);
                // A pixel is dark when its three channels add up to less than 200 out of 765, so
                // white and pale glyph edges do not count: grey 66 gives 198 and counts, grey 67
                // gives 201 and does not.
                dark += int(p.r) + p.g + p.b < 200;
            }
        return dark;
    }
};

TEST_F(UtilityTest, ShortTextIsTheGivenWidthLeftAlignedInTheGameFontAndColour) {
    engine::Label* label = Utility::createCustomLabel("12/60", 45, 200, {0, 0, 0, 255});
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 200);
    EXPECT_GT(label->getContentSize().height, 0);
    EXPECT_EQ(label->getLines(), std::vector<std::string>{"12/60"});
    EXPECT_EQ(label->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getParent(), nullptr);

    showAlone(label);
    const int height = int(label->getContentSize().height);
    // The label stands at the bottom of a frame 1136 rows high, so with y pointing down it fills
    // the last rows: a height of 60 gives rows 1076 to 1135.
    const int top = 1136 - height;
    EXPECT_GT(darkPixels(0, 100, top, 1136), 50) << "the text starts at the left edge";
    EXPECT_EQ(darkPixels(150, 200, top, 1136), 0) << "nothing in the right quarter";
}

TEST_F(UtilityTest, EmptyTextKeepsTheWidthAndShowsNothing) {
    engine::Label* label = Utility::createCustomLabel("", 30, 320, {0, 0, 0, 255});
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 320);
    showAlone(label);
    // A fixed band of the bottom 136 rows is read, since the test makes no demand on the height of
    // an empty label.
    EXPECT_EQ(darkPixels(0, 320, 1000, 1136), 0);
}

TEST_F(UtilityTest, LongTextWrapsAndGrowsInHeightOnly) {
    // A single character measures one line at the same size and width, so growth can be checked
    // without a line height written into the test.
    engine::Label* one = Utility::createCustomLabel("あ", 30, 200, {0, 0, 0, 255});
    engine::Label* many = Utility::createCustomLabel(
        "彼のスマートフォンに残された一枚の写真から証拠を探し出してください", 30, 200,
        {0, 0, 0, 255});
    ASSERT_TRUE(one && many);
    EXPECT_FLOAT_EQ(many->getContentSize().width, 200);
    EXPECT_GT(many->getLines().size(), 2u);
    EXPECT_GT(many->getContentSize().height, 2 * one->getContentSize().height);
}

TEST_F(UtilityTest, TextEndsAtItsFirstNulAndTheAlphaBecomesTheOpacity) {
    // The length 14 counts seven characters, the NUL and the six after it. Without it the
    // std::string would itself end at the NUL and the factory would never see the rest.
    engine::Label* label =
        Utility::createCustomLabel(std::string("FILE.01\0hidden", 14), 30, 300, {10, 20, 30, 128});
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "FILE.01");
    EXPECT_EQ(label->getColor(), (engine::Color3B{10, 20, 30}));
    EXPECT_EQ(label->getOpacity(), 128);
}

} // namespace
} // namespace test
