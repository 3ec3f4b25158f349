// The rules every HTTP transport shares: which addresses may be fetched, which statuses carry
// a document, and the watch over a connected transfer's time and size.
#include "engine/platform/HttpRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using engine::HttpOptions;
using engine::http::TransferWatch;

TEST(HttpRulesTest, OnlyHttpsOrPlainHttpToThisMachineIsFetched) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://apps.example.com/velvane/", true},
        {"HTTPS://apps.example.com", true},
        {"https://", false},
        {"http://apps.example.com/velvane/", false},
        {"http://127.0.0.1:8080/v/", true},
        {"http://127.2.3.4/", true},
        {"HTTP://LOCALHOST:1/", true},
        {"http://localhost", true},
        {"http://[::1]:8080/", true},
        {"http://[::2]/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://127.0.0.256/", false},
        {"http://127.1/", false}, // shorthand a resolver may read otherwise
        {"http://localhost.example/", false},
        {"http://127.0.0.1@example.com/", false}, // the host is example.com
        {"http://example.com#@127.0.0.1/", false},
        {"http://127.0.0.1:80x/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/hostname", false},
        {"127.0.0.1/app_master/", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::http::isSecureOrLoopback(c.url), c.allowed) << c.url;
}

TEST(HttpRulesTest, OnlyTwoHundredsAreSuccess) {
    // Both edges are covered: 200 and 299 pass, 199 and 300 do not. Status 0, which a failed
    // exchange reports, is no success either.
    for (long status : {200L, 204L, 299L})
        EXPECT_TRUE(engine::http::isSuccessStatus(status)) << status;
    for (long status : {0L, 101L, 199L, 300L, 302L, 304L, 404L, 500L})
        EXPECT_FALSE(engine::http::isSuccessStatus(status)) << status;
}

// Times are handed to the watch instead of read from a clock, so limits of many seconds are tested
// without waiting.
TEST(HttpRulesTest, TheWatchEndsASilentOrOverlongTransfer) {
    using ms = std::chrono::milliseconds;
    // One look at the transfer. `bytes` is the total received so far, not the gain since the last
    // look.
    struct Check {
        std::size_t bytes;
        ms at; ///< since the connection
        bool goesOn;
    };
    // In "silent" the total last grows at 1 s, so a limit of 2 s ends it at 3 s and not at 2999
    // ms. In "dripping" each look brings a new byte, and only the 5 s for the whole response stops
    // it. A silence limit of 1500 ms acts as 2 s.
    const struct {
        const char* name;
        ms read, transfer;
        std::vector<Check> checks; ///< the last one ends the transfer
        const char* why;
    } cases[] = {
        {"dripping",
         2s,
         5s,
         {{1, 1s, true}, {2, 2s, true}, {3, 3s, true}, {4, 4s, true}, {5, 5s, false}},
         "too slow: the response took longer than 5 s"},
        {"silent",
         2s,
         5s,
         {{10, 1s, true}, {10, 2999ms, true}, {10, 3s, false}},
         "too slow: nothing received for 2 s"},
        {"silence counted in whole seconds, rounded up",
         1500ms,
         10s,
         {{0, 1999ms, true}, {0, 2s, false}},
         "too slow: nothing received for 2 s"},
        {"transfer time-out to the millisecond",
         1s,
         2500ms,
         {{1, 1s, true}, {2, 2s, true}, {3, 2500ms, false}},
         "too slow: the response took longer than 2500 ms"},
    };
    const TransferWatch::Clock::time_point t0{};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpOptions options;
        options.readTimeout = c.read;
        options.transferTimeout = c.transfer;
        TransferWatch watch(options);
        // 100 s is far beyond both limits, yet neither counts before connected() has given the
        // watch its starting point.
        EXPECT_TRUE(watch.inTime(0, t0 + 100s)) << "not connected: the connect time-out applies";
        watch.connected(t0);
        for (const Check& check : c.checks)
            EXPECT_EQ(watch.inTime(check.bytes, t0 + check.at), check.goesOn) << check.at.count();
        EXPECT_EQ(watch.why(), c.why);
        // Asked with a larger total at the same moment: fresh bytes do not revive a transfer that
        // has ended.
        EXPECT_FALSE(watch.inTime(99, t0 + c.checks.back().at)) << "once ended, it stays ended";
    }
}

// The cap is inclusive: 100 bytes fit, 101 do not, and the refusal leaves its reason in why().
TEST(HttpRulesTest, TheWatchRefusesABodyOverTheCap) {
    HttpOptions options;
    options.maxBodyBytes = 100;
    TransferWatch watch(options);
    EXPECT_TRUE(watch.fits(100));
    EXPECT_FALSE(watch.fits(101));
    EXPECT_EQ(watch.why(), "response larger than 100 bytes");
}

} // namespace
