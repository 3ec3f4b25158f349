// The runner's command line: every flag, the defaults and the refusals.
#include "host/desktop/RunnerOptions.h"

#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using host::RunnerOptions;

// An environment lookup in the shape of getenv that finds nothing. Passing it keeps the parser's
// results independent of the variables set on the machine that runs the tests.
const char* noEnvironment(const char*) {
    return nullptr;
}

// The argument list starts with the first flag, without a program name. The two switches at the
// front stand alone, and each flag after them takes the next element as its value.
TEST(RunnerOptionsTest, ReadsEveryFlag) {
    RunnerOptions o;
    std::string error;
    ASSERT_TRUE(host::parseRunnerOptions({"--headless",
                                          "--realtime",
                                          "--frame",
                                          "1080x1920",
                                          "--data-dir",
                                          "/tmp/d",
                                          "--assets",
                                          "/tmp/a",
                                          "--app-info-base",
                                          "http://127.0.0.1:8080/",
                                          "--script",
                                          "s.jsonl",
                                          "--trace",
                                          "t.jsonl",
                                          "--shots",
                                          "shots",
                                          "--seed",
                                          "42",
                                          "--frames",
                                          "600",
                                          "--ca-file",
                                          "ca.pem",
                                          "--http-read-timeout",
                                          "2",
                                          "--http-transfer-timeout",
                                          "3"},
                                         o, error, noEnvironment))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.realtime);
    // The frame is optional, so it is asserted before being dereferenced. The text gives width
    // first: 1080x1920 becomes Size(1080, 1920).
    ASSERT_TRUE(o.frame);
    EXPECT_EQ(*o.frame, engine::Size(1080, 1920));
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assets, "/tmp/a");
    EXPECT_EQ(o.appInfoBase, "http://127.0.0.1:8080/");
    EXPECT_EQ(o.script, "s.jsonl");
    EXPECT_EQ(o.trace, "t.jsonl");
    EXPECT_EQ(o.shots, "shots");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.frames, 600u);
    EXPECT_EQ(o.caFile, "ca.pem");
    EXPECT_EQ(o.httpReadTimeout, 2);
    EXPECT_EQ(o.httpTransferTimeout, 3);
    EXPECT_FALSE(o.help);
}

TEST(RunnerOptionsTest, DefaultsAndTheDataFolderFromTheEnvironment) {
    const struct {
        // Each row is a whole environment. XDG_DATA_HOME wins when it has a value, so /x gives
        // /x/velvane. When it is empty it counts as unset, and the folder falls back to HOME: /h
        // gives /h/.local/share/velvane.
        std::map<std::string, std::string> env;
        const char* dataDir;
    } cases[] = {
        {{{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/velvane"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/h"}}, "/h/.local/share/velvane"},
        {{{"HOME", "/h"}}, "/h/.local/share/velvane"},
        {{}, nullptr}, // without HOME: the game's own default (the account's home folder)
    };
    for (const auto& c : cases) {
        RunnerOptions o;
        std::string error;
        // A missing name yields null, as with getenv, while a name set to nothing yields an empty
        // string; the second row depends on that difference. The returned pointer refers to text
        // inside the row's map, which outlives the parse.
        auto env = [&c](const char* name) -> const char* {
            auto found = c.env.find(name);
            return found == c.env.end() ? nullptr : found->second.c_str();
        };
        ASSERT_TRUE(host::parseRunnerOptions({}, o, error, env));
        // One default for the runner and the engine's writable folder.
        EXPECT_EQ(o.dataDir, engine::Files::defaultWritablePath(env));
        // The row without HOME has no fixed expectation, since the result depends on the account
        // running the test. It is checked only against the engine's own default above.
        if (c.dataDir) {
            EXPECT_EQ(o.dataDir, c.dataDir);
        }
        EXPECT_FALSE(o.headless);
        EXPECT_FALSE(o.realtime);
        // The optional fields have to stay unset instead of holding a made-up default, so that the
        // code reading them can tell a missing flag from a given value.
        EXPECT_FALSE(o.frame);
        EXPECT_FALSE(o.appInfoBase) << "unset: the build setting";
        EXPECT_EQ(o.assets, "") << "unset: found from the program's own folder";
        EXPECT_FALSE(o.version);
        EXPECT_FALSE(o.httpReadTimeout) << "unset: the HTTP client's default";
        EXPECT_FALSE(o.httpTransferTimeout) << "unset: the HTTP client's default";
    }
    RunnerOptions o;
    std::string error;
    // An empty value is accepted here, whereas --script refuses one. The field ends up set and
    // empty, which is not the same as the unset state checked in the loop.
    ASSERT_TRUE(host::parseRunnerOptions({"--app-info-base", ""}, o, error, noEnvironment));
    EXPECT_EQ(o.appInfoBase, "") << "empty is a value: no server";
    // Asking for help or the version is a successful parse, so a caller has to look at these
    // fields and not just at the return value. The same options object is reused, and each step
    // checks only the field it has just set.
    ASSERT_TRUE(host::parseRunnerOptions({"--help"}, o, error, noEnvironment));
    EXPECT_TRUE(o.help);
    ASSERT_TRUE(host::parseRunnerOptions({"--version"}, o, error, noEnvironment));
    EXPECT_TRUE(o.version);
    EXPECT_NE(host::runnerUsage().find("--ca-file"), std::string::npos);
}

TEST(RunnerOptionsTest, RefusesUnknownFlagsAndBadValues) {
    const struct {
        std::vector<std::string> args;
        // A fragment looked for anywhere in the message, so the wording around it may change
        // without breaking the row.
        const char* error;
    } cases[] = {
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"--frame"}, "--frame needs a value"},
        {{"--frame", "640"}, "bad value for --frame"},
        {{"--frame", "0x100"}, "bad value for --frame"},
        {{"--frame", "640x-5"}, "bad value for --frame"},
        {{"--frame", "99999x100"}, "bad value for --frame"},
        {{"--seed", "abc"}, "bad value for --seed"},
        {{"--frames", "-1"}, "bad value for --frames"},
        {{"--frames", "10x"}, "bad value for --frames"},
        {{"--script", ""}, "bad value for --script"},
        {{"--http-read-timeout", "0"}, "bad value for --http-read-timeout"},
        {{"--http-read-timeout", "1.5"}, "bad value for --http-read-timeout"},
        {{"--http-transfer-timeout", "0"}, "bad value for --http-transfer-timeout"},
        {{"--http-transfer-timeout", "3601"}, "bad value for --http-transfer-timeout"},
    };
    // The refused values mark the limits. A frame needs two sizes above zero: 0x100 has no width,
    // 640x-5 has a negative height and 99999x100 is too wide. Numbers must be used up to the last
    // character, so 10x fails instead of being read as 10. Timeouts are whole seconds from 1 up,
    // and 3601 is already too long for a transfer.
    for (const auto& c : cases) {
        RunnerOptions o;
        std::string error;
        // Printing the first argument as the label requires every row to have at least one.
        EXPECT_FALSE(host::parseRunnerOptions(c.args, o, error, noEnvironment)) << c.args[0];
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

} // namespace
