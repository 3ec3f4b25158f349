// Every character the game shows in its own font must have a glyph in the shipped font: the
// house ad's texts and the fixed texts of the screens. (The catalogue's texts are checked by
// the catalogue tool's checks, in CatalogueContentTest.)
#include "ContentFiles.h"

#include "GlyphCoverage.h"

#include <gtest/gtest.h>
#include <picojson.h>

#include <SDL_ttf.h>

#include <cstdio>
#include <set>

namespace {

using content::assetsDir;

// Texts the screens set in the game's font themselves (labels, titles, counters).
const char* const kScreenTexts[] = {
    "FILE.%02d",  "QUESTION.%02d",      "QUESTION.%d", "0123456789/",
    "浮気の証拠", "ヒントを見ますか？", "ヒント",      "設定",
};

void collectStrings(const picojson::value& v, std::vector<std::string>& out) {
    if (v.is<std::string>()) out.push_back(v.get<std::string>());
    if (v.is<picojson::array>())
        for (const auto& e : v.get<picojson::array>())
            collectStrings(e, out);
    if (v.is<picojson::object>())
        for (const auto& [key, e] : v.get<picojson::object>())
            collectStrings(e, out);
}

class FontCoverage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        auto path = assetsDir() / "fonts" / "logotypejp_mp_b_1.1.ttf";
        font = TTF_OpenFont(path.string().c_str(), 30);
        ASSERT_NE(font, nullptr) << TTF_GetError();
    }
    void TearDown() override {
        if (font != nullptr) TTF_CloseFont(font);
        TTF_Quit();
    }

    // Characters of the texts that the font has no glyph for (line breaks excepted).
    std::set<char32_t> missing(const std::vector<std::string>& texts) {
        std::set<char32_t> out;
        for (const auto& text : texts) {
            const auto gaps = catalogue::missingGlyphs(font, text);
            EXPECT_TRUE(gaps) << "not UTF-8: " << text;
            if (gaps) out.insert(gaps->begin(), gaps->end());
        }
        return out;
    }

    TTF_Font* font = nullptr;
};

std::string describe(const std::set<char32_t>& cps) {
    return catalogue::describeCodePoints(std::vector<char32_t>(cps.begin(), cps.end()));
}

TEST_F(FontCoverage, FontHasAGlyphForTheScreensAndTheHouseAd) {
    std::vector<std::string> texts(std::begin(kScreenTexts), std::end(kScreenTexts));
    picojson::value ad;
    auto json = content::readFile(assetsDir() / "image/housead/housead.json").value_or("");
    ASSERT_TRUE(picojson::parse(ad, json).empty());
    collectStrings(ad, texts);
    auto gaps = missing(texts);
    EXPECT_TRUE(gaps.empty()) << "missing code points: " << describe(gaps);
}

TEST_F(FontCoverage, SymbolOutsideTheFontIsReported) {
    // U+2661 (white heart suit) is not in the font: the check above must be able to fail.
    EXPECT_EQ(missing({"ハート\u2661"}), std::set<char32_t>{U'\u2661'});
    // The word joiner is not in the font either, but labels drop it rather than draw it.
    EXPECT_EQ(missing({"プリ\u2060クラ"}), std::set<char32_t>{});
}

} // namespace
