// Script lines: every command read with its fields, and every kind of bad line refused with
// its line number and the reason.
#include "host/script/Script.h"

#include <gtest/gtest.h>

namespace {

using host::ScriptCommand;
using Kind = ScriptCommand::Kind;

// One line for each kind of command, plus a second drag without "steps". The twelve lines give
// eleven commands because the third is blank.
TEST(ScriptTest, ReadsEveryCommand) {
    const std::string text = R"({"press": "image/top/btn_start.png"}
{"tap": [100, 200.5]}

{"drag": [[1, 2], [3, 4]], "steps": 4}
{"drag": [[1, 2], [3, 4]]}
{"tap_in": "image/illust/a.png", "at": [10, 20]}
{"wait": 1.5}
{"frames": 120}
{"host": "confirmPositive"}
{"shot": "title"}
{"background": true}
{"foreground": true}
)";
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(host::parseScript(text, commands, error)) << error;
    ASSERT_EQ(commands.size(), 11u);
    EXPECT_EQ(commands[0].kind, Kind::Press);
    // `text` carries the one string a command has: an image path, a host answer or a shot name,
    // depending on the kind.
    EXPECT_EQ(commands[0].text, "image/top/btn_start.png");
    EXPECT_EQ(commands[1].kind, Kind::Tap);
    // `from` holds the position for tap and tap_in too; a drag adds `to`. Fractions are kept.
    EXPECT_EQ(commands[1].from, engine::Vec2(100, 200.5f));
    EXPECT_EQ(commands[2].line, 4) << "blank lines still count";
    EXPECT_EQ(commands[2].kind, Kind::Drag);
    EXPECT_EQ(commands[2].from, engine::Vec2(1, 2));
    EXPECT_EQ(commands[2].to, engine::Vec2(3, 4));
    EXPECT_EQ(commands[2].steps, 4);
    EXPECT_EQ(commands[3].steps, 10) << "default steps";
    EXPECT_EQ(commands[4].kind, Kind::TapIn);
    EXPECT_EQ(commands[4].text, "image/illust/a.png");
    EXPECT_EQ(commands[4].from, engine::Vec2(10, 20));
    EXPECT_EQ(commands[5].kind, Kind::Wait);
    EXPECT_FLOAT_EQ(commands[5].seconds, 1.5f);
    EXPECT_EQ(commands[6].kind, Kind::Frames);
    EXPECT_EQ(commands[6].frames, 120);
    EXPECT_EQ(commands[7].kind, Kind::Host);
    EXPECT_EQ(commands[7].text, "confirmPositive");
    EXPECT_EQ(commands[8].kind, Kind::Shot);
    EXPECT_EQ(commands[8].text, "title");
    EXPECT_EQ(commands[9].kind, Kind::Background);
    EXPECT_EQ(commands[10].kind, Kind::Foreground);
}

// Puts each bad line into the same small script and checks the position, the reason and what was
// kept.
TEST(ScriptTest, RefusesABadLineNamingItAndWhy) {
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"{\"tap\": [1, 2]", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {"{}", "empty object"},
        {R"({"jump": 3})", "unknown command \"jump\""},
        {R"({"tap": [1, 2], "press": "a.png"})", "one command a line"},
        {R"({"tap": [1]})", "\"tap\" needs [x, y]"},
        {R"({"tap": ["1", 2]})", "\"tap\" needs [x, y]"},
        {R"({"tap": [1, 2], "steps": 3})", "\"tap\" does not take \"steps\""},
        {R"({"press": ""})", "\"press\" needs an image path"},
        {R"({"drag": [[1, 2]]})", "\"drag\" needs"},
        {R"({"drag": [[1, 2], [3, 4]], "steps": 0})", "\"steps\""},
        {R"({"tap_in": "a.png"})", "\"tap_in\" needs \"at\""},
        {R"({"wait": -1})", "\"wait\" needs seconds"},
        {R"({"wait": 1e300})", "\"wait\" needs seconds"},
        {R"({"frames": 1.5})", "\"frames\" needs a whole number"},
        {R"({"frames": 1e12})", "\"frames\" needs a whole number"},
        {R"({"host": "confirmMaybe"})", "\"host\" needs"},
        {R"({"shot": "../escape"})", "\"shot\" needs a plain file name"},
        {R"({"shot": ".hidden"})", "\"shot\" needs a plain file name"},
        {R"({"shot": "cut\u0000here"})", "\"shot\" needs a plain file name"},
        {R"({"shot": "two\nlines"})", "\"shot\" needs a plain file name"},
        {R"({"shot": "del\u007f"})", "\"shot\" needs a plain file name"},
        {R"({"background": false})", "\"background\" takes true"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> commands;
        std::string error;
        const std::string text =
            std::string("{\"frames\": 1}\n\n") + c.line + "\n{\"frames\": 2}\n";
        EXPECT_FALSE(host::parseScript(text, commands, error)) << c.line;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the line number.
        EXPECT_EQ(error.rfind("script line 3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " gave: " << error;
        EXPECT_EQ(commands.size(), 1u) << "the lines before the bad one are kept";
    }
}

// An empty script is valid and gives no commands, and a last line counts even when no newline ends
// it.
TEST(ScriptTest, AcceptsAnEmptyScriptAndALastLineWithoutNewline) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_TRUE(host::parseScript("", commands, error));
    EXPECT_TRUE(commands.empty());
    // `commands` is still empty at this point, so the single entry found below comes from this
    // call.
    EXPECT_TRUE(host::parseScript("{\"frames\": 3}", commands, error)) << error;
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].frames, 3);
}

} // namespace
