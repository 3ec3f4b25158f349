/*
 * Checks UTF-8 decoding, encoding and cutting at character boundaries, on valid text and on
 * malformed bytes. Decoding is tested over whole strings, then encoding is checked by decoding its
 * result again. The boundary test relies on the same rule as decoding: each malformed byte counts
 * as a character of its own.
 */
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

std::vector<char32_t> decodeAll(std::string_view s) {
    std::vector<char32_t> out;
    // The walk moves on by the length just decoded, so it ends only if malformed input also
    // reports a length of at least one.
    for (std::size_t i = 0; i < s.size(); i += utf8::decodeAt(s, i).length)
        out.push_back(utf8::decodeAt(s, i).value);
    return out;
}

constexpr char32_t R = utf8::kReplacement;

TEST(Utf8Test, EachMalformedByteDecodesAsOneReplacementAndNothingElseIsLost) {
    const struct {
        const char* name;
        std::string bytes;
        std::vector<char32_t> decoded;
    } cases[] = {
        {"ASCII and kana", "a\xE3\x81\x82", {U'a', U'あ'}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"a genuine U+FFFD", "\xEF\xBF\xBD", {R}},
        {"a stray continuation byte", "a\x80z", {U'a', R, U'z'}},
        {"a sequence cut short", "\xE3\x81", {R, R}},
        {"a sequence cut by an ASCII byte", "\xE3\x81z", {R, R, U'z'}},
        {"an overlong space", "\xC0\xA0", {R, R}},
        {"an encoded surrogate", "\xED\xA0\x80", {R, R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"a lead byte that leads nothing", "\xF8\xFF", {R, R}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeAll(c.bytes), c.decoded);
    }
    // Both inputs decode to the same value, so only this flag tells a bad byte from a real U+FFFD.
    EXPECT_TRUE(utf8::decodeAt("\x80", 0).malformed);
    EXPECT_FALSE(utf8::decodeAt("\xEF\xBF\xBD", 0).malformed);
}

TEST(Utf8Test, EncodingGivesBackWhatDecodingRead) {
    // These are the lowest and highest code points of each encoded length, from one to four bytes.
    for (char32_t cp : {char32_t(0), char32_t(0x7F), char32_t(0x80), char32_t(0x7FF),
                        char32_t(0x800), char32_t(0xFFFF), char32_t(0x10000), char32_t(0x10FFFF)}) {
        const std::string bytes = utf8::encode(cp);
        const utf8::Decoded d = utf8::decodeAt(bytes, 0);
        EXPECT_EQ(d.value, cp);
        EXPECT_EQ(d.length, bytes.size());
    }
    EXPECT_EQ(utf8::encode(0xD800), utf8::encode(R));
    EXPECT_EQ(utf8::encode(0x110000), utf8::encode(R));
}

TEST(Utf8Test, ACutToABoundaryNeverSplitsACharacter) {
    const std::string text = "ab\xE3\x81\x82\xF0\x9F\x98\x80"; // a b あ 😀
    // The kana fills bytes 2 to 4, so limits 3 and 4 fall back to 2; the emoji fills 5 to 8, so 6
    // to 8 fall back to 5. A limit of 10, past the end, gives the size, 9.
    const std::size_t expected[] = {0, 1, 2, 2, 2, 5, 5, 5, 5, 9, 9};
    for (std::size_t max = 0; max < std::size(expected); ++max)
        EXPECT_EQ(utf8::boundaryAtOrBefore(text, max), expected[max]) << max;
    // Between malformed bytes every place is a boundary.
    EXPECT_EQ(utf8::boundaryAtOrBefore("\x80\x80\x80\x80\x80", 3), 3u);
    EXPECT_EQ(utf8::boundaryAtOrBefore("\xE3\x81z", 1), 1u);
}

} // namespace
