/*
 * Checks the table form of the host bridge, where a static call is matched to a handler by method
 * name plus JNI-style signature. Each handler here notes its call in a local variable, so a test
 * sees both what callStatic returned and what really ran. A call that finds no handler, or whose
 * arguments differ from the signature in type or count, returns false and is logged. The shared
 * bridge is process-wide state, so the last test puts the empty one back with install(nullptr).
 */
#include "engine/platform/HostBridge.h"

#include "engine/platform/Log.h"

#include <gtest/gtest.h>

using engine::HostArg;
using engine::HostBridge;
using engine::TableHostBridge;

TEST(HostBridge, TableCallsTheHandlerOfExactlyThatNameAndSignature) {
    TableHostBridge bridge;
    std::vector<std::string> calls;
    // std::get throws when the argument holds another type, so this handler relies on the bridge
    // having compared the arguments with "(IF)V" before calling it.
    bridge.define("showRectangle", "(IF)V", [&](const std::vector<HostArg>& args) {
        calls.push_back("IF " + std::to_string(std::get<int>(args[0])) + " " +
                        std::to_string(std::get<float>(args[1])));
    });
    bridge.define("showRectangle", "(I)V",
                  [&](const std::vector<HostArg>&) { calls.push_back("I"); });
    // Joins the first and third arguments only, which shows that the order is kept and that UTF-8
    // text arrives whole.
    bridge.define("sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                  [&](const std::vector<HostArg>& args) {
                      calls.push_back(std::get<std::string>(args[0]) +
                                      std::get<std::string>(args[2]));
                  });

    // Captured from here on, so the successful calls must leave no line and the count of 4 further
    // down covers just the refused ones.
    engine::LogCapture log;
    EXPECT_TRUE(bridge.callStatic("showRectangle", "(IF)V", {2, 0.5f}));
    EXPECT_TRUE(bridge.callStatic("showRectangle", "(I)V", {1}));
    // The texts are built as std::string because a bare literal is a pointer, not the string type
    // the signature check looks for.
    EXPECT_TRUE(bridge.callStatic("sendEvent",
                                  "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                  {std::string("ステージ"), std::string("b"), std::string("🎯")}));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"IF 2 0.500000", "I", "ステージ🎯"}));

    calls.clear();
    EXPECT_FALSE(bridge.callStatic("showRectangle", "(II)V", {1, 2}));   // no such signature
    EXPECT_FALSE(bridge.callStatic("showrectangle", "(I)V", {1}));       // names are exact
    EXPECT_FALSE(bridge.callStatic("showRectangle", "(IF)V", {2, 0.5})); // double for float
    EXPECT_FALSE(bridge.callStatic("showRectangle", "(IF)V", {2}));      // too few
    EXPECT_TRUE(calls.empty());
    // One line for each of the four refusals above.
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_TRUE(log.contains("showrectangle(I)V"));

    bridge.define("showRectangle", "(I)V", nullptr); // an empty handler removes the entry
    EXPECT_FALSE(bridge.callStatic("showRectangle", "(I)V", {1}));
}

TEST(HostBridge, SignaturesAndArgumentsMatchByTypeAndCount) {
    struct Case {
        const char* signature;
        std::vector<HostArg> args;
        bool fits;
    };
    const Case cases[] = {
        {"()V", {}, true},
        {"(IFDZ)V", {1, 1.0f, 1.0, true}, true},
        {"(Ljava/lang/String;I)V", {std::string("x"), 3}, true},
        {"(Z)V", {1}, false}, // int is not bool
        {"(I)V", {true}, false},
        {"(D)V", {1.0f}, false},
        {"(I)V", {}, false},
        {"()V", {1}, false},
        {"(I)I", {1}, false}, // only void methods are called
        {"(J)V", {1}, false}, // long is not an argument type
        {"(Ljava/lang/Object;)V", {std::string("x")}, false},
        {"(I", {1}, false},
        {"", {}, false},
    };
    // The check is static and needs no bridge. The trace names the signature, as the loop's
    // expectation would otherwise not tell which case failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        EXPECT_EQ(HostBridge::argsFitSignature(c.signature, c.args), c.fits);
    }
    EXPECT_EQ(HostBridge::parameterCodes("(ILjava/lang/String;Z)V"), "ISZ");
}

TEST(HostBridge, SharedBridgeIsAnEmptyTableUntilOneIsInstalled) {
    engine::LogCapture log;
    EXPECT_FALSE(HostBridge::get().callStatic("openURL", "(Ljava/lang/String;)V",
                                              {std::string("https://example.com")}));
    auto table = std::make_unique<TableHostBridge>();
    int calls = 0;
    // The handler counts in a local of this test, so the table must be uninstalled before the test
    // returns.
    table->define("showAdstir", "()V", [&](const std::vector<HostArg>&) { ++calls; });
    HostBridge::install(std::move(table));
    EXPECT_TRUE(HostBridge::get().callStatic("showAdstir", "()V", {}));
    HostBridge::install(nullptr);
    EXPECT_FALSE(HostBridge::get().callStatic("showAdstir", "()V", {}));
    EXPECT_EQ(calls, 1);
}
