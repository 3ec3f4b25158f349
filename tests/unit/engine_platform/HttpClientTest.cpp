#include "engine/platform/HttpClient.h"

#include "LoopbackServers.h"
#include "support/TempFolder.h"
#include "engine/core/Director.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using engine::HttpClient;
using engine::HttpOptions;
using engine::HttpResponse;

namespace {

class HttpClientTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new test::TempFolder();
        servers = new test::LoopbackServers();
        std::string error;
        // A failed start is kept as text, and SetUp then fails each test with it instead of
        // letting it run without servers.
        if (!servers->start(folder->path(), error)) setUpError = error;
    }
    static void TearDownTestSuite() {
        // Exchanges must be over before their servers are deleted, and the servers go before the
        // folder they were started with.
        HttpClient::getInstance().waitAll();
        delete servers;
        delete folder;
    }
    void SetUp() override { ASSERT_EQ(setUpError, ""); }
    void TearDown() override {
        if (HasFailure()) servers->stop(); // silent routes end, so no exchange is left hanging
        HttpClient::getInstance().waitAll();
        HttpClient::getInstance().setOptions(HttpOptions());
        engine::Director::destroyInstance();
    }

    /// Runs frames until `done` or 20 s have passed.
    static bool runFramesUntil(const std::function<bool()>& done) {
        // This limit matters only when something hangs: the slowest exchange of the table below is
        // cut after 3 s.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine::Director::getInstance()->getScheduler().tick(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    static std::string http(const std::string& path) {
        return "http://127.0.0.1:" + std::to_string(servers->httpPort()) + path;
    }
    static std::string https(const std::string& host, int port, const std::string& path) {
        return "https://" + host + ":" + std::to_string(port) + path;
    }

    // Static, because gtest makes a new fixture object for each test while the servers stay.
    static inline test::TempFolder* folder = nullptr;
    static inline test::LoopbackServers* servers = nullptr;
    static inline std::string setUpError;
};

// What the handler of one request saw. The count shows a handler that runs twice or not at all,
// and onMainThread stays false once a call came from another thread.
struct Outcome {
    int calls = 0;
    bool onMainThread = true;
    HttpResponse response;
};

} // namespace

TEST_F(HttpClientTest, ExchangesEndAsTheyShouldAndHandlersRunOnTheMainThread) {
    const std::size_t cap = test::LoopbackServers::kCap;
    const std::string good = servers->goodCa(), other = servers->otherCa();
    const int tls = servers->tlsPort(), wrongName = servers->wrongNamePort();
    struct Case {
        const char* what;
        std::string url;
        std::string caFile;
        // True for any full HTTP answer, 404 and 302 included. A failed exchange has status 0, an
        // empty body and an error text.
        bool completed;
        long status;
        std::size_t bodySize;
        const char* errorPart; ///< part of the error text of a failed exchange
    };
    // The 8388608 bytes in the messages are the default cap, 8 << 20, as the options set below
    // leave maxBodyBytes alone.
    const Case cases[] = {
        {"success", http("/hello"), "", true, 200, 5, ""},
        {"404 is a completed exchange", http("/nothing"), "", true, 404, 0, ""},
        {"redirects are not followed", http("/moved"), "", true, 302, 0, ""},
        {"a body of exactly the cap", http("/exact"), "", true, 200, cap, ""},
        {"refused connection", "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/", "",
         false, 0, 0, "connect"},
        {"stalled server", http("/stall"), "", false, 0, 0, "too slow"},
        // Never silent for the read time-out, yet cut at the transfer time-out.
        {"dripping server", http("/drip"), "", false, 0, 0, "took longer than 3 s"},
        {"over-cap chunked body", http("/huge"), "", false, 0, 0, "larger than 8388608 bytes"},
        // Refused from the header: waiting for the body would end in the read time-out.
        {"over-cap Content-Length", http("/long"), "", false, 0, 0, "larger than 8388608 bytes"},
        {"truncated body", http("/truncated"), "", false, 0, 0, "900 bytes remaining"},
        {"TLS by name", https("localhost", tls, "/hello"), good, true, 200, 5, ""},
        {"TLS by address", https("127.0.0.1", tls, "/hello"), good, true, 200, 5, ""},
        {"TLS chunked over cap", https("localhost", tls, "/huge"), good, false, 0, 0,
         "larger than"},
        {"wrong CA refused", https("localhost", tls, "/hello"), other, false, 0, 0, "certificate"},
        {"system store does not know the test CA", https("localhost", tls, "/hello"), "", false, 0,
         0, "certificate"},
        {"hostname mismatch refused", https("localhost", wrongName, "/hello"), good, false, 0, 0,
         "subject name"},
        {"other schemes are refused", "file:///etc/hostname", "", false, 0, 0, "not supported"},
        {"no URL", "", "", false, 0, 0, "no URL"},
    };
    const std::size_t count = std::size(cases);

    HttpClient& client = HttpClient::getInstance();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<Outcome> outcomes(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Built anew for each request, so no caFile is carried over from the case before. With 1 s
        // of silence allowed and 3 s in all, the stalled server trips the first limit and the
        // dripping one the second.
        HttpOptions options;
        options.connectTimeout = std::chrono::seconds(5);
        options.readTimeout = std::chrono::seconds(1);
        options.transferTimeout = std::chrono::seconds(3);
        options.caFile = cases[i].caFile;
        client.setOptions(options);
        // The index is captured by value, since the loop has moved on when the handler runs. The
        // vector has its full size already, so the reference to it stays good.
        client.get(cases[i].url, [&outcomes, i, mainThread](const HttpResponse& response) {
            Outcome& outcome = outcomes[i];
            ++outcome.calls;
            outcome.onMainThread = outcome.onMainThread && std::this_thread::get_id() == mainThread;
            outcome.response = response;
        });
    }
    EXPECT_GT(client.inFlight(), 0u); // the stalled exchange alone lasts a second
    // The quick failures are over by now, but their handlers wait for a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (const Outcome& outcome : outcomes)
        EXPECT_EQ(outcome.calls, 0) << "a handler ran outside a frame";

    ASSERT_TRUE(runFramesUntil([&] {
        for (const Outcome& outcome : outcomes)
            if (outcome.calls == 0) return false;
        return true;
    }));
    client.waitAll();
    EXPECT_EQ(client.inFlight(), 0u);
    // A handler run a second time by this tick would show as two calls below.
    engine::Director::getInstance()->getScheduler().tick(1.0f / 60); // nothing runs twice

    for (std::size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        const Outcome& outcome = outcomes[i];
        const HttpResponse& r = outcome.response;
        SCOPED_TRACE(c.what);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_TRUE(outcome.onMainThread);
        EXPECT_EQ(r.completed, c.completed) << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body.size(), c.bodySize);
        if (c.bodySize == 5) {
            EXPECT_EQ(r.body, "hello");
        }
        if (c.completed) {
            EXPECT_EQ(r.error, "");
        } else {
            // A completed case has an empty errorPart, which find would match in any text, so
            // those are checked for an empty error instead.
            EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        }
    }
}

TEST_F(HttpClientTest, OptionsAreTakenWhenTheRequestStarts) {
    HttpOptions small;
    small.maxBodyBytes = 4; // "hello" is one byte too many
    HttpClient& client = HttpClient::getInstance();
    client.setOptions(small);
    HttpResponse first, second;
    client.get(http("/hello"), [&](const HttpResponse& r) { first = r; });
    // Set while the first request may still be running: that one must keep its cap of 4 bytes, and
    // only the second gets the default.
    client.setOptions(HttpOptions());
    client.get(http("/hello"), [&](const HttpResponse& r) { second = r; });
    client.waitAll();
    // The first request is expected to fail and the second to complete. Had the first kept the
    // later options, its error would stay empty and this wait would run out.
    ASSERT_TRUE(runFramesUntil([&] { return !first.error.empty() && second.completed; }));
    EXPECT_FALSE(first.completed);
    // A body over the cap is not handed over in part.
    EXPECT_EQ(first.body, "");
    EXPECT_EQ(second.body, "hello");
}

TEST(HttpOptionsTest, ByDefaultThirtySecondsToConnectSixtyOfSilenceAndSixtyForTheResponse) {
    // Reads the shared client, which shows the defaults only because the fixture's TearDown puts
    // them back.
    const HttpOptions& options = HttpClient::getInstance().getOptions();
    EXPECT_EQ(options.connectTimeout, std::chrono::seconds(30));
    EXPECT_EQ(options.readTimeout, std::chrono::seconds(60));
    EXPECT_EQ(options.transferTimeout, std::chrono::seconds(60));
    EXPECT_EQ(options.maxBodyBytes, 8u << 20);
}
