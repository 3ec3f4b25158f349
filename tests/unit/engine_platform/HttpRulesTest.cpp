// The rules every HTTP transport shares: which addresses may be fetched, which statuses carry
// a document, and the watch over a connected transfer's time and size.
#include "engine/platform/HttpRules.h"

#include <gtest/gtest.h>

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
    for (long status : {200L, 204L, 299L})
        EXPECT_TRUE(engine::http::isSuccessStatus(status)) << status;
    for (long status : {0L, 101L, 199L, 300L, 302L, 304L, 404L, 500L})
        EXPECT_FALSE(engine::http::isSuccessStatus(status)) << status;
}

TEST(HttpRulesTest, TheWatchEndsASilentOrOverlongTransferAndAnOversizedBody) {
    HttpOptions options;
    options.readTimeout = 2s;
    options.transferTimeout = 5s;
    options.maxBodyBytes = 100;
    const TransferWatch::Clock::time_point t0{};

    TransferWatch dripping(options);
    EXPECT_TRUE(dripping.inTime(0, t0 + 100s)) << "not connected: the connect time-out applies";
    dripping.connected(t0);
    for (int second = 1; second < 5; ++second)
        EXPECT_TRUE(dripping.inTime(std::size_t(second), t0 + std::chrono::seconds(second)));
    EXPECT_FALSE(dripping.inTime(5, t0 + 5s));
    EXPECT_EQ(dripping.why(), "too slow: the response took longer than 5 s");

    TransferWatch silent(options);
    silent.connected(t0);
    EXPECT_TRUE(silent.inTime(10, t0 + 1s));
    EXPECT_TRUE(silent.inTime(10, t0 + 2999ms));
    EXPECT_FALSE(silent.inTime(10, t0 + 3s));
    EXPECT_EQ(silent.why(), "too slow: nothing received for 2 s");

    TransferWatch big(options);
    EXPECT_TRUE(big.fits(100));
    EXPECT_FALSE(big.fits(101));
    EXPECT_EQ(big.why(), "response larger than 100 bytes");
    EXPECT_FALSE(big.inTime(0, t0)) << "once ended, it stays ended";

    options.readTimeout = 1500ms; // counted in whole seconds, rounded up
    options.transferTimeout = 2500ms;
    TransferWatch rounded(options);
    rounded.connected(t0);
    EXPECT_TRUE(rounded.inTime(0, t0 + 1999ms));
    EXPECT_FALSE(rounded.inTime(0, t0 + 2s));
    EXPECT_EQ(rounded.why(), "too slow: nothing received for 2 s");
    TransferWatch overlong(options);
    overlong.connected(t0);
    EXPECT_TRUE(overlong.inTime(1, t0 + 1s));
    EXPECT_TRUE(overlong.inTime(2, t0 + 2s));
    EXPECT_FALSE(overlong.inTime(3, t0 + 2500ms));
    EXPECT_EQ(overlong.why(), "too slow: the response took longer than 2500 ms");
}

} // namespace
