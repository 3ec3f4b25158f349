// Label::breakLines with a fixed-width measure: every code point is 10 units wide.
#include "engine/render/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

float fixedWidth(const std::string& s) {
    float w = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) w += 10; // one per code point (lead bytes only)
    return w;
}

struct Case {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;
};

class LineBreakingTest : public ::testing::TestWithParam<Case> {};

TEST_P(LineBreakingTest, BreaksAsExpected) {
    const Case& c = GetParam();
    EXPECT_EQ(engine::Label::breakLines(c.text, c.width, fixedWidth), c.lines);
}

const Case kCases[] = {
    {"japanese_anywhere", "あいうえおかきくけこ", 50, {"あいうえお", "かきくけこ"}},
    {"full_stop_never_starts_a_line", "あいうえ。かき", 40, {"あいう", "え。かき"}},
    {"long_vowel_never_starts_a_line", "あいうー", 30, {"あい", "うー"}},
    {"small_kana_never_starts_a_line", "あいきゃ", 30, {"あい", "きゃ"}},
    {"comma_and_closing_bracket", "「あい」、うえ", 40, {"「あ", "い」、う", "え"}},
    {"opening_bracket_never_ends_a_line", "あい「うえ」", 30, {"あい", "「う", "え」"}},
    {"latin_at_spaces", "hello world foo", 110, {"hello world", "foo"}},
    {"latin_narrower", "hello world foo", 100, {"hello", "world foo"}},
    {"trailing_spaces_do_not_count", "abc   def", 35, {"abc", "def"}},
    {"long_word_is_cut", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
    {"latin_then_japanese", "Velvaneは楽しい", 90, {"Velvaneは楽", "しい"}},
    // Words stay whole: katakana runs (long vowel mark, small and half-width forms included) and
    // Latin letters and digits, half- or full-width; the break moves to the run's edge.
    {"katakana_word_whole", "このレシートです", 40, {"この", "レシート", "です"}},
    {"katakana_with_long_vowel", "あデザートい", 40, {"あ", "デザート", "い"}},
    {"katakana_words_split_at_middle_dot", "アイ・ウエオ", 40, {"アイ・", "ウエオ"}},
    {"half_width_katakana_word", "あｱｶｳﾝﾄ", 50, {"あ", "ｱｶｳﾝﾄ"}},
    {"full_width_latin_and_digits", "あいＰＲ２０２６年", 40, {"あい", "ＰＲ２０", "２６年"}},
    {"latin_and_digits_in_japanese", "第iPhone15版", 80, {"第", "iPhone15", "版"}},
    {"katakana_next_to_latin_breaks", "アイABC", 30, {"アイ", "ABC"}},
    {"katakana_word_wider_than_a_line_is_cut", "アカウント", 30, {"アカウ", "ント"}},
    {"newline_always_breaks", "あ\nい", 100, {"あ", "い"}},
    {"empty_line_kept", "a\n\nb", 100, {"a", "", "b"}},
    {"crlf", "a\r\nb", 100, {"a", "b"}},
    {"no_width_no_wrapping", "ab cd あいう", 0, {"ab cd あいう"}},
    {"fits_exactly", "あいう", 30, {"あいう"}},
    {"narrower_than_a_glyph", "あい", 5, {"あ", "い"}},
    {"empty_text", "", 100, {}},
    {"question_and_exclamation", "ほんと！？です", 30, {"ほん", "と！？", "です"}},
    // The word joiner U+2060 glues its neighbours and is dropped from the lines.
    {"joiner_keeps_a_word_whole", "あいう\u2060え\u2060お", 40, {"あい", "うえお"}},
    {"joiner_has_no_width", "あ\u2060い\u2060う", 30, {"あいう"}},
    {"joined_word_wider_than_a_line_is_cut", "あ\u2060い\u2060う\u2060え", 20, {"あい", "うえ"}},
    {"joiner_dropped_without_wrapping", "プリ\u2060クラ", 0, {"プリクラ"}},
    {"joiner_at_the_ends", "\u2060あい\u2060", 10, {"あ", "い"}},
    {"joiner_before_a_space_and_latin", "ab\u2060 cd", 20, {"ab", "cd"}},
    // Dropping a joiner after a malformed byte must not splice the bytes on its two sides
    // into a character ("\xe2" + "\x81\xa0" would read as a new joiner): it stays, and glues.
    {"joiner_after_a_malformed_byte_stays", "\xe2\u2060\x81\xa0", 0, {"\xe2\u2060\x81\xa0"}},
    {"kept_joiner_still_glues", "あ\xe2\u2060\x81\xa0い", 20, {"あ", "\xe2\u2060\x81\xa0", "い"}},
    {"joiner_between_malformed_bytes_and_a_character", "\xe3\x83\u2060あ", 0, {"\xe3\x83あ"}},
};

INSTANTIATE_TEST_SUITE_P(Table, LineBreakingTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineBreakingRules, NoBytesAreLostOrInventedAndMalformedTextIsSafe) {
    // Without spaces, the lines put together give back the text exactly.
    const std::vector<std::string> texts = {
        "これは長い日本語の文章です。改行の位置を確かめます。ラーメン、ください！",
        std::string("\xff\xfe\xe3\x81"
                    "abc\xe3\x81\x82\xf0\x9f",
                    12),
        std::string("\xe3\x81\x82\x80\x80\xc0", 6),
        // Overlong forms of a space (two and three bytes) and a surrogate are not characters.
        "abc\xc0\xa0"
        "def\xe0\x80\xa0"
        "ghi\xed\xa0\x80"
        "jk",
    };
    for (const std::string& text : texts) {
        for (float width : {5.0f, 20.0f, 35.0f, 70.0f}) {
            const auto lines = engine::Label::breakLines(text, width, fixedWidth);
            std::string joined;
            for (const auto& line : lines) {
                EXPECT_FALSE(line.empty());
                joined += line;
            }
            EXPECT_EQ(joined, text) << "width " << width;
        }
    }
}

TEST(LineBreakingRules, NoLineStartsWithClosingPunctuationAtAnyWidth) {
    const std::string text =
        "ラーメンを食べた。とても美味しかった、また行きたい。「本当？」と聞かれた。ちょっと"
        "待ってね。スープーが好き。";
    const std::vector<std::string> forbidden = {"。", "、", "ー", "」", "？", "ょ", "っ"};
    for (float width = 30; width <= 200; width += 10) {
        for (const auto& line : engine::Label::breakLines(text, width, fixedWidth)) {
            EXPECT_LE(fixedWidth(line), width) << line;
            for (const auto& f : forbidden)
                EXPECT_NE(line.rfind(f, 0), 0u) << line;
        }
    }
}

TEST(LineBreakingCost, ATextThatFitsIsMeasuredOnceAndALongerOneStillBreaks) {
    // A list of thousands of rows lays out two one-line labels a row: one measure each.
    struct Text {
        const char* text;
        float width;
        std::size_t lines;
        std::size_t maxMeasures;
    };
    const Text texts[] = {
        {"FILE.01", 200, 1, 1},
        {"生成されたステージ 1", 200, 1, 1},
        {"あいうえおかきくけこさしすせそ", 50, 3, 20},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.text);
        std::size_t measures = 0;
        const auto counting = [&](const std::string& s) {
            ++measures;
            return fixedWidth(s);
        };
        EXPECT_EQ(engine::Label::breakLines(t.text, t.width, counting).size(), t.lines);
        EXPECT_LE(measures, t.maxMeasures);
    }
}

TEST(LineBreakingCost, EachLineMeasuresAboutItselfNotTheRestOfTheParagraph) {
    // Code points measured over the whole breaking, for texts of n and 2n code points at a
    // width of 20 code points: measuring the rest of the paragraph for each line grows with
    // the square of the text (a 40,000-letter run would cost 40 million); here it stays a
    // small multiple of the text and doubles with it.
    struct Text {
        const char* name;
        std::string unit; // repeated to length
    };
    const Text texts[] = {
        {"latin_run_without_a_break", "a"},
        {"japanese", "あいうえお、かきくけこ。"},
        {"latin_words", "word "},
        {"joined_japanese", "あ\u2060い\u2060"},
        {"katakana_run_without_a_break", "ア"},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.name);
        const auto measuredFor = [&](std::size_t repeats) {
            std::string text;
            for (std::size_t i = 0; i < repeats; ++i)
                text += t.unit;
            std::size_t measured = 0;
            const auto counting = [&](const std::string& s) {
                const float w = fixedWidth(s);
                measured += std::size_t(w / 10);
                return w;
            };
            const std::size_t lines = engine::Label::breakLines(text, 200, counting).size();
            EXPECT_GE(lines, fixedWidth(text) / 200 / 2); // lines are not empty
            return double(measured) / (fixedWidth(text) / 10);
        };
        const double perCodePoint = measuredFor(4000 / t.unit.size());
        EXPECT_LT(perCodePoint, 12);
        EXPECT_LT(measuredFor(8000 / t.unit.size()), perCodePoint * 1.1);
    }
}

} // namespace
