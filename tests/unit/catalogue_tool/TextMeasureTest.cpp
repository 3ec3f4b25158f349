// The checks measure texts without building labels; they must agree with the labels the game
// builds (the game's factory for the cards and rows, a fixed line height for the explanation).
#include "CatalogueFixture.h"

#include "AssetFolder.h"
#include "TextMeasure.h"
#include "Tools/Utility.h"
#include "engine/core/Ref.h"
#include "engine/render/Label.h"

namespace catalogue_test {
namespace {

class TextMeasure : public CatalogueFixture {
protected:
    void TearDown() override {
        engine::AutoreleasePool::drain();
        CatalogueFixture::TearDown();
    }
};

TEST_F(TextMeasure, AgreesWithTheGamesLabels) {
    ASSERT_TRUE(catalogue::useAssetFolder(assets_.string()));
    const char* texts[] = {
        "彼はショートヘア。なのに枕もとに、あるはずのない物が…。それはどれ？",
        "「ずっと一緒」と書かれたプリクラ！一緒に写っているのは私じゃない女の子だよ。",
        "Happy Birthday ミカ! yuto_0810 liked it.\n二行目\n\nそして四行目",
        "",
    };
    const struct {
        float fontSize, width, lineHeight;
    } slots[] = {{30, 400, 0}, {30, 370, 0}, {34, 600, 40}, {90, 640, 0}};
    for (const char* text : texts) {
        for (const auto& s : slots) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(s.fontSize));
            catalogue::TextSlot slot;
            slot.fontSize = s.fontSize;
            slot.width = s.width;
            slot.lineHeight = s.lineHeight;
            const auto measured = catalogue::measureText(text, slot);
            ASSERT_TRUE(measured);
            engine::Label* label =
                Utility::createCustomLabel(text, s.fontSize, s.width, engine::Color4B{});
            ASSERT_NE(label, nullptr);
            if (s.lineHeight > 0) label->setLineHeight(s.lineHeight);
            EXPECT_EQ(measured->lines, label->getLines());
            EXPECT_FLOAT_EQ(measured->height, label->getContentSize().height);
            EXPECT_LE(measured->widest, s.width);
        }
    }
}

TEST_F(TextMeasure, InkOfATurnedLabelLiesInsideItsLines) {
    ASSERT_TRUE(catalogue::useAssetFolder(assets_.string()));
    catalogue::TextSlot plate;
    plate.fontSize = 90;
    plate.width = 640;
    plate.rotation = -10;
    const auto measured = catalogue::measureText("彼の\nカレンダー", plate);
    ASSERT_TRUE(measured);
    ASSERT_EQ(measured->inkBoxes.size(), 2u);
    const float half = measured->lineSkip; // two lines: the block is one skip above and below
    for (std::size_t i = 0; i < 2; ++i) {
        const engine::Rect& ink = measured->inkBoxes[i];
        // Centred lines: as much ink left of the middle as right of it, give or take a glyph's
        // side bearing; each line's ink within its own line.
        EXPECT_NEAR(ink.getMinX() + ink.getMaxX(), 0, 12);
        EXPECT_LE(ink.size.width, measured->lineWidths[i]);
        EXPECT_LE(ink.getMaxY(), half - float(i) * measured->lineSkip);
        EXPECT_GE(ink.getMinY(), half - float(i + 1) * measured->lineSkip);
        EXPECT_GT(ink.size.height, 40);
    }
    EXPECT_GT(measured->inkBoxes[1].size.width, measured->inkBoxes[0].size.width);
}

} // namespace
} // namespace catalogue_test
