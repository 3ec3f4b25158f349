// Trace lines: JSON that any reader takes, whatever the strings hold.
#include "host/script/Trace.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

using host::Trace;
using host::TraceValue;

// Checks the text Trace produces: how values become JSON, how store writes become calls, and how
// lines reach a file. Trace::format builds a line from a frame number, a call name and a list of
// TraceValue, and most checks compare its result as a whole string. Trace::write does the same for
// an opened file, one line for each call.
TEST(TraceTest, FormatsEachValueKindAsJson) {
    const struct {
        std::string call;
        std::vector<TraceValue> args;
        const char* line;
    } cases[] = {
        {"host.sendScreen",
         {std::string("トップ")},
         R"({"frame": 12, "call": "host.sendScreen", "args": ["トップ"]})"},
        {"audio.playEffect",
         {std::string("tap.mp3"), 1.0f, 0.0f, 1.0f},
         R"({"frame": 12, "call": "audio.playEffect", "args": ["tap.mp3", 1.0, 0.0, 1.0]})"},
        {"host.showRectangle",
         {3, 642.25f},
         R"({"frame": 12, "call": "host.showRectangle", "args": [3, 642.25]})"},
        {"audio.playMusic",
         {std::string("bgm.mp3"), true},
         R"({"frame": 12, "call": "audio.playMusic", "args": ["bgm.mp3", true]})"},
        {"host.showAdstir", {}, R"({"frame": 12, "call": "host.showAdstir", "args": []})"},
        {"log",
         {std::string("say \"hi\"\\\n\t\x01")},
         R"({"frame": 12, "call": "log", "args": ["say \"hi\"\\\n\t\u0001"]})"},
        {"log",
         {std::string("bad \xFF\xC0 end 😀")},
         "{\"frame\": 12, \"call\": \"log\", \"args\": [\"bad \xEF\xBF\xBD\xEF\xBF\xBD end 😀\"]}"},
        {"log",
         {std::numeric_limits<float>::infinity(), 1e-7, -2.5f},
         R"({"frame": 12, "call": "log", "args": [null, 1e-07, -2.5]})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Trace::format(12, c.call, c.args), c.line);
}

// traceStoreWrite picks the call from the value held: monostate means a removal and yields the key
// alone, anything else a set with key and value. The text "[]" stays a quoted string and is not
// embedded as an array. The last field of Write differs between rows but does not appear in the
// line.
TEST(TraceTest, AStoreWriteIsASetWithItsValueOrARemove) {
    using Write = engine::KeyValueStore::Write;
    const struct {
        Write write;
        const char* line;
    } cases[] = {
        {{"StageStatus1-2", 1LL, true},
         R"({"frame": 3, "call": "store.set", "args": ["StageStatus1-2", 1]})"},
        {{"StageJson", std::string("[]"), false},
         R"({"frame": 3, "call": "store.set", "args": ["StageJson", "[]"]})"},
        {{"Hint1-1", std::monostate{}, true},
         R"({"frame": 3, "call": "store.remove", "args": ["Hint1-1"]})"},
    };
    for (const auto& c : cases) {
        const host::TracedStoreWrite traced = host::traceStoreWrite(c.write);
        EXPECT_EQ(Trace::format(3, traced.call, traced.args), c.line);
    }
}

TEST(TraceTest, WritesOneFlushedLineAPieceAndRefusesAnUnwritablePath) {
    const test::TempFolder folder;
    const std::filesystem::path path = folder / "trace.jsonl";
    {
        // The inner block keeps the trace open while the file is read, then closes both before the
        // folder goes out of scope.
        Trace trace;
        ASSERT_TRUE(trace.open(path.string()));
        trace.write(1, "host.setupRectangle", {5});
        trace.write(2, "log", {std::string("two")});
        // Flushed as written: readable before the trace is closed (a killed run keeps it).
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        // Every line, the last included, ends in a newline, so the file can be read line by line
        // at any moment.
        EXPECT_EQ(text.str(), "{\"frame\": 1, \"call\": \"host.setupRectangle\", \"args\": [5]}\n"
                              "{\"frame\": 2, \"call\": \"log\", \"args\": [\"two\"]}\n");
    }
    Trace nowhere;
    // The parent folder does not exist and open does not create it; it reports false, and later
    // writes can be made without checking.
    EXPECT_FALSE(nowhere.open("/nonexistent-folder/trace.jsonl"));
    nowhere.write(1, "log", {}); // quietly nothing
    EXPECT_FALSE(nowhere.isOpen());
}

} // namespace
