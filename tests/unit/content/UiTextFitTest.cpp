// The fixed texts of the screens and the house advertisement fall into lines as the catalogue
// tool wants the catalogue's: at the size and wrap width the game sets them, no word cut in
// two, no line wider than the label, no lone last line.
#include "ContentFiles.h"

#include "AssetFolder.h"
#include "TextFit.h"
#include "engine/platform/NativeAdKit.h"

#include <gtest/gtest.h>
#include <picojson.h>

namespace {

using content::assetsDir;

struct UiText {
    std::string text;
    float fontSize;
    float width;
    const char* place;
};

float widthOf(const char* image) {
    const auto size = content::imageSize(assetsDir() / image);
    EXPECT_TRUE(size) << image;
    return size ? float(size->w) : 0;
}

TEST(UiTextFit, EveryFixedTextBreaksWellWhereTheGameSetsIt) {
    ASSERT_TRUE(catalogue::useAssetFolder(assetsDir().string()));
    const float card = widthOf("image/play/popup_big_bg.png");
    picojson::value ad;
    const std::string json =
        content::readFile(assetsDir() / "image/housead/housead.json").value_or("");
    ASSERT_TRUE(picojson::parse(ad, json).empty());
    // The native ad's labels: 48 units, across its 600-unit box less the kit's margins.
    const float adText = 600 - 2 * engine::NativeAdLabel::kMargin;
    const std::vector<UiText> texts = {
        {"ヒントを見ますか？", 30, widthOf("image/play/popup_bg.png"), "the hint dialog"},
        {"設定", 30, card, "the settings card"},
        {"ヒント", 30, card - 20, "the hint card"},
        {"浮気の証拠", 60, card - 60, "the explanation popup"},
        {ad.get("label").to_str(), 48, adText, "the native ad"},
        {ad.get("text").to_str(), 48, adText, "the native ad"},
    };
    for (const UiText& t : texts) {
        catalogue::TextSlot slot;
        slot.place = t.place;
        slot.fontSize = t.fontSize;
        slot.width = slot.inkWidth = t.width;
        slot.room = 1e6f; // the popups leave the room; only how the lines fall is checked here
        const auto problem = catalogue::fitProblem("text", t.text, slot);
        EXPECT_FALSE(problem) << *problem;
    }
}

} // namespace
