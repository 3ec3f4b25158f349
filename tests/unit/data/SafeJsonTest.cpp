// The guarded parser's own limits: size, depth, trailing text, and number conversions.
#include "Data/SafeJson.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Calls SafeJson directly, with no store, log or asset folder. The parse table sets texts exactly
// at a limit beside texts one step past it, and the later tests cover message length, member
// lookup and the conversions from double to int and float. Failure leaves different traces: a
// refused parse resets its output to null and fills the error, while a refused conversion leaves
// its output untouched.
std::string nestedArrays(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

std::string nestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "{\"a\":";
    // The innermost 1 adds no level, so the depth is the number of objects. Arrays and objects
    // share one limit: 64 objects pass, and the same text inside one array is level 65 and is
    // refused.
    return text + "1" + std::string(depth, '}');
}

struct ParseCase {
    const char* name;
    std::string text;
    bool accepted;
    const char* error; ///< start of the error when refused
};

TEST(SafeJsonTest, ParseLimits) {
    // "[1]" takes 3 bytes and the spaces fill the rest, so the text is exactly as long as the
    // limit and one more space exceeds it.
    const std::string padded = "[1]" + std::string(SafeJson::kMaxTextBytes - 3, ' ');
    // Byte positions count from 0 and skip white space: in "{} x" the extra text is at byte 3, in
    // "[][]" at byte 2. Texts with a raw NUL need an explicit length, or the string would end at
    // that byte. Ten closing brackets in a string must not be subtracted, as 65 real levels would
    // then pass for 55.
    const ParseCase cases[] = {
        {"64 nested arrays", nestedArrays(64), true, ""},
        {"65 nested arrays", nestedArrays(65), false, "nesting is deeper than 64"},
        {"64 nested objects", nestedObjects(64), true, ""},
        {"65 nested objects", nestedObjects(65), false, "nesting is deeper than 64"},
        {"mixed nesting over the limit", "[" + nestedObjects(64) + "]", false,
         "nesting is deeper than 64"},
        {"brackets inside strings do not count", "[\"" + std::string(100, '[') + "\"]", true, ""},
        {"an escaped quote does not end a string", "[\"\\\"" + std::string(100, '{') + "\"]", true,
         ""},
        {"closing brackets in strings do not hide depth",
         "[\"" + std::string(10, ']') + "\"," + nestedArrays(64) + "]", false,
         "nesting is deeper than 64"},
        {"exactly the size limit", padded, true, ""},
        {"one byte over the size limit", padded + " ", false, "text is larger than"},
        {"white space after the value", "{} \t\r\n", true, ""},
        {"text after the value", "{} x", false, "text after the value at byte 3"},
        {"a second value", "[][]", false, "text after the value at byte 2"},
        {"a NUL after the value", std::string("[]\0", 3), false, "text after the value"},
        {"a NUL inside a string", std::string("[\"a\0b\"]", 7), false, "syntax error"},
        {"an escaped NUL inside a string", "[\"a\\u0000b\"]", true, ""},
        {"number out of double range", "[1e400]", false, "number out of range"},
        {"negative number out of double range", "{\"x\":-1e400}", false, "number out of range"},
        {"empty text", "", false, "syntax error"},
        {"truncated", "{\"a\":[1,2", false, "syntax error"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The output starts as a number and the error as "stale", so the checks below prove that
        // parse resets the error on success and the output on failure.
        picojson::value out(1.0);
        std::string error = "stale";
        EXPECT_EQ(SafeJson::parse(c.text, out, error), c.accepted) << error;
        if (c.accepted) {
            EXPECT_EQ(error, "");
            EXPECT_FALSE(out.is<picojson::null>());
        } else {
            // Only the start of the message is compared, which leaves room for a position or an
            // excerpt after it.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
            EXPECT_TRUE(out.is<picojson::null>());
        }
    }
}

TEST(SafeJsonTest, ParserMessagesAreShortened) {
    picojson::value out;
    std::string error;
    // The parser's message quotes the text near the error, so a long line would otherwise reach
    // the log almost in full.
    ASSERT_FALSE(SafeJson::parse("[x" + std::string(10000, 'y') + "]", out, error));
    EXPECT_LT(error.size(), 200u);
    ASSERT_FALSE(SafeJson::parse("[x" + std::string(200, 'y') + "]", out, error));
    // The cut is marked with three dots, so a shortened message can be told from a complete one.
    EXPECT_EQ(error.substr(error.size() - 3), "...");
}

TEST(SafeJsonTest, ParsedValueIsTheWholeDocument) {
    picojson::value out;
    std::string error;
    ASSERT_TRUE(SafeJson::parse(" {\"a\": [1, \"x\"], \"b\": null} ", out, error));
    ASSERT_TRUE(out.is<picojson::object>());
    const picojson::object& object = out.get<picojson::object>();
    ASSERT_NE(SafeJson::findMember(object, "a"), nullptr);
    EXPECT_EQ(SafeJson::findMember(object, "a")->serialize(), "[1,\"x\"]");
    ASSERT_NE(SafeJson::findMember(object, "b"), nullptr);
    // A key that is present with the value null gives a pointer to that null; nullptr is kept for
    // a key that is absent.
    EXPECT_TRUE(SafeJson::findMember(object, "b")->is<picojson::null>());
    EXPECT_EQ(SafeJson::findMember(object, "c"), nullptr);
}

TEST(SafeJsonTest, IntConversionTruncatesWithinRange) {
    struct Case {
        picojson::value value;
        bool ok;
        int expected;
    };
    // The fraction is dropped before the range is judged: 2147483647.9 still gives INT_MAX and
    // -2147483648.9 gives INT_MIN, while 2147483648.0 and -2147483649.0 are refused. The check has
    // to come before the cast, because converting a double outside the int range is undefined.
    // Text such as "1" and booleans are not converted.
    const Case cases[] = {
        {picojson::value(2.9), true, 2},
        {picojson::value(-1.5), true, -1},
        {picojson::value(-0.9), true, 0},
        {picojson::value(2147483647.0), true, INT_MAX},
        {picojson::value(2147483647.9), true, INT_MAX},
        {picojson::value(2147483648.0), false, 0},
        {picojson::value(-2147483648.0), true, INT_MIN},
        {picojson::value(-2147483648.9), true, INT_MIN},
        {picojson::value(-2147483649.0), false, 0},
        {picojson::value(1e300), false, 0},
        {picojson::value(std::string("1")), false, 0},
        {picojson::value(true), false, 0},
        {picojson::value(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.serialize());
        // A value that no case expects, so that an output written despite a refusal is noticed.
        int out = 12345;
        EXPECT_EQ(SafeJson::toInt(c.value, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.expected : 12345);
    }
}

TEST(SafeJsonTest, FloatConversionNarrowsWithinRange) {
    struct Case {
        picojson::value value;
        bool ok;
        float expected;
    };
    // The largest float is about 3.403e38, so -3.4e38 fits and 3.5e38 does not. A double like 0.1
    // is rounded to the nearest float, which is what 0.1f holds, so exact comparison works.
    const Case cases[] = {
        {picojson::value(150.0), true, 150.0f},
        {picojson::value(0.1), true, 0.1f},
        {picojson::value(-3.4e38), true, -3.4e38f},
        {picojson::value(3.5e38), false, 0},
        {picojson::value(-1e39), false, 0},
        {picojson::value(std::string("1")), false, 0},
        {picojson::value(picojson::array{}), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.serialize());
        float out = 7;
        EXPECT_EQ(SafeJson::toFloat(c.value, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.expected : 7.0f);
    }
}

} // namespace
