// The app-info fetch against a real HTTP server on loopback: what the document sets, what a
// failure leaves, and the callback, once and on the main thread.
#include "CatalogueText.h"
#include "DataFixture.h"
#include "engine/core/Director.h"
#include "engine/platform/HttpClient.h"
#include "support/ClosedPort.h"
#include "support/LoopbackServer.h"

#include <thread>

namespace {

/// A refused loopback port; the test fails if none could be had.
int closedPort() {
    // EXPECT_NE is used because an ASSERT macro returns without a value and can't stand in a
    // function returning int. A 0 is therefore reported and still returned, and the calling case
    // runs on with it.
    const int port = test::closedPort();
    EXPECT_NE(port, 0);
    return port;
}

// GoogleTest builds a new fixture for each test, so the paths counted by server_ belong to one
// test alone.
class AppInfoTest : public DataTest {
protected:
    void TearDown() override {
        // Requests still running are waited for before the Director goes, so that none of them
        // ends while it is being torn down. The base class closes the store after both.
        engine::HttpClient::getInstance().waitAll();
        engine::Director::destroyInstance();
        DataTest::TearDown();
    }

    /// Runs the fetch with the shared instance and lets the main loop deliver its ending.
    /// Returns how many times the callback ran; checks it ran on this (the main) thread.
    int fetch(const std::string& base) {
        AppInfo* info = Singleton<AppInfo>::getInstance();
        info->setServerBase(base);
        int calls = 0;
        std::thread::id thread;
        // The callback writes to two locals by reference, so it has to run before fetch() returns;
        // the frames below give it the time.
        info->initialize("fennel7", [&] {
            ++calls;
            thread = std::this_thread::get_id();
        });
        // No scheduler tick has happened yet, so a count above 0 here would mean that the callback
        // ran straight from initialize().
        EXPECT_EQ(calls, 0) << "the callback must not run inside initialize()";
        // A round waits for the transfer and then ticks the scheduler. The rounds go on after the
        // first callback, so that a second one would show in the count.
        for (int frame = 0; frame < 5; ++frame) {
            engine::HttpClient::getInstance().waitAll();
            engine::Director::getInstance()->getScheduler().tick(1.0f / 60);
        }
        // Without a callback `thread` still holds the id of no thread. The check is skipped then
        // and the caller sees the count of 0.
        if (calls > 0) {
            EXPECT_EQ(thread, std::this_thread::get_id());
        }
        return calls;
    }

    // picojson::object is a std::map, so the keys come out sorted, whatever their order in the
    // document: version, data, isReview gives "data,isReview,version".
    static std::string keys(const picojson::object& object) {
        std::string out;
        for (const auto& [key, value] : object)
            out += (out.empty() ? "" : ",") + key;
        return out;
    }

    /// The server's address without its last "/", then `folder`.
    std::string base(const std::string& folder) const {
        // The argument decides how the base ends: base("/folder") and base("") have no final
        // slash, base("/") has one.
        const std::string url = server_.baseUrl();
        return url.substr(0, url.size() - 1) + folder;
    }
    test::LoopbackServer server_;
};

TEST_F(AppInfoTest, ReviewFlagIsTrueOnlyForTheExactStringOne) {
    struct Case {
        const char* review;
        bool expected;
    };
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"true", false}, Case{"01", false},
                          Case{"", false}, Case{" 1", false}}) {
        SCOPED_TRACE(c.review);
        resetAppInfo();
        // The flag starts as the opposite of the expected value, so leaving it alone fails.
        // resetAppInfo() sets it to true, which would let the "1" case pass without a write.
        Singleton<AppInfo>::getInstance()->isReview = !c.expected;
        // The value lands between JSON quotes: "01" gives {"isReview":"01","version":"1.2.0"}.
        server_.serve(200, std::string(R"({"isReview":")") + c.review + R"(","version":"1.2.0"})");
        ASSERT_EQ(fetch(base("/folder")), 1);
        const AppInfo* info = Singleton<AppInfo>::getInstance();
        EXPECT_EQ(info->isReview, c.expected);
        EXPECT_EQ(info->version, "1.2.0");
        EXPECT_EQ(keys(info->appInfo), "isReview,version");
        // inReview() is false in the "1" case too, where isReview is true, so the two can't stand
        // in for each other.
        EXPECT_FALSE(info->inReview());
    }
    // The document's path is the folder, then app_master/<id>.json.
    for (const std::string& path : server_.paths()) {
        EXPECT_EQ(path, "/folder/app_master/fennel7.json");
    }
}

TEST_F(AppInfoTest, BaseWithOrWithoutTrailingSlashNamesTheSameDocument) {
    // A local AppInfo is enough here, as documentUrl() is only asked for text and nothing is
    // fetched.
    AppInfo info;
    info.setServerBase("https://example.org/apps");
    EXPECT_EQ(info.documentUrl("fennel7"), "https://example.org/apps/app_master/fennel7.json");
    info.setServerBase("https://example.org/apps/");
    EXPECT_EQ(info.documentUrl("fennel7"), "https://example.org/apps/app_master/fennel7.json");
    // Without a base the URL is empty, not a bare "/app_master/fennel7.json".
    info.setServerBase("");
    EXPECT_EQ(info.documentUrl("fennel7"), "");
}

TEST_F(AppInfoTest, DataCarriesTheCatalogueThatIsThenLoadedAndStored) {
    // The served catalogue and the asset differ in stage name and question count, so the result
    // tells which of them was loaded.
    const std::string catalogueText =
        catalogue::text({catalogue::stage(1, catalogue::questions(2), "Served")});
    picojson::object document;
    document["isReview"] = picojson::value(std::string("0"));
    document["version"] = picojson::value(std::string("3.1.4"));
    // The catalogue travels as a JSON string inside the JSON document; serialize() escapes its
    // inner quotes.
    document["data"] = picojson::value(catalogueText);
    document["other"] = picojson::value(1.0);
    server_.serve(200, picojson::value(document).serialize());
    writeAsset(catalogue::text({catalogue::stage(1, catalogue::questions(1), "Asset")}));

    ASSERT_EQ(fetch(base("/")), 1);
    const AppInfo* info = Singleton<AppInfo>::getInstance();
    EXPECT_FALSE(info->isReview);
    EXPECT_EQ(info->version, "3.1.4");
    EXPECT_EQ(keys(info->appInfo), "data,isReview,other,version");

    // The load comes after the fetch because it takes the text from the "data" that the fetch left
    // in the shared AppInfo.
    const auto stages = loadStages();
    ASSERT_EQ(stages->stages.size(), 1u);
    EXPECT_EQ(stages->stages[0].stageName, "Served");
    EXPECT_EQ(store().getString("StageJson"), catalogueText);
}

TEST_F(AppInfoTest, DataThatIsNotAStringIsDropped) {
    // "data" is a bare JSON array here, not a string that holds one. The key is left out of
    // appInfo while the version beside it is taken.
    server_.serve(200, R"({"isReview":"1","version":"1.2.0","data":[{"stageId":1}]})");
    engine::LogCapture log;
    ASSERT_EQ(fetch(base("")), 1);
    const AppInfo* info = Singleton<AppInfo>::getInstance();
    EXPECT_EQ(info->version, "1.2.0");
    EXPECT_EQ(keys(info->appInfo), "isReview,version");
    EXPECT_EQ(linesStartingWith(log, "AppInfo: \"data\" is not a string; ignored"), 1);
}

TEST_F(AppInfoTest, FailuresLeaveTheMembersAndStillCallBackOnce) {
    // Both "0" and "9.9.9" differ from the reset values, true and "1.0.0", so using any part of
    // this document after a failed status would show.
    const std::string validDocument =
        R"({"isReview":"0","version":"9.9.9","data":")" + std::string("[]") + R"("})";
    struct Case {
        const char* name;
        std::function<std::string()> arrange; ///< returns the server base
        std::vector<std::string> logged;      ///< lines that must each be in the log once
    };
    // The loopback server answers with this status and body; the fetch goes to it.
    const auto serving = [this](int status, std::string body,
                                std::string type = "application/json") {
        // Status, body and type are captured by value, since this lambda is kept in the table and
        // runs after serving() has returned.
        return [this, status, body, type] {
            server_.serve(status, body, type);
            return base("/");
        };
    };
    const std::vector<Case> cases = {
        // A failed response is a failed fetch, whatever its body holds.
        {"404 with a valid document",
         serving(404, validDocument),
         {"request failed", "AppInfo: HTTP status 404"}},
        {"500 with a valid document",
         serving(500, validDocument),
         {"request failed", "AppInfo: HTTP status 500"}},
        {"302 to a valid document",
         serving(302, validDocument),
         {"request failed", "AppInfo: HTTP status 302"}},
        {"404 with an HTML body",
         serving(404, "<html><body>Not Found</body></html>", "text/html"),
         {"request failed"}},
        {"200 with an HTML body",
         serving(200, "<html><body>Hello</body></html>", "text/html"),
         {"AppInfo::onHttpRequestCompleted: app-info document not used: the body is not JSON"}},
        {"a document without a version",
         serving(200, R"({"isReview":"1"})"),
         {"AppInfo::onHttpRequestCompleted: app-info document not used: \"version\" is missing "
          "or not a string"}},
        {"refused connection",
         [] { return "http://127.0.0.1:" + std::to_string(closedPort()) + "/"; },
         {"request failed"}},
        {"no server configured", [] { return std::string(); }, {"request failed"}},
        // Plain HTTP only to this machine: elsewhere it is not even asked.
        {"plain HTTP to another machine",
         [] { return std::string("http://example.invalid/"); },
         {"request failed", "AppInfo: not fetched: the app-info server must be reached over "
                            "HTTPS (or on this machine): http://example.invalid/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetAppInfo();
        // The case is arranged just before its fetch: the one server has to hold this case's
        // answer, not the last one in the table.
        const std::string base = c.arrange();
        engine::LogCapture log;
        EXPECT_EQ(fetch(base), 1);
        const AppInfo* info = Singleton<AppInfo>::getInstance();
        // These are the values resetAppInfo() set, not leftovers of the previous case.
        EXPECT_TRUE(info->isReview);
        EXPECT_EQ(info->version, "1.0.0");
        EXPECT_TRUE(info->appInfo.empty());
        EXPECT_FALSE(info->inReview());
        for (const std::string& line : c.logged)
            EXPECT_EQ(linesStartingWith(log, line), 1) << line;
    }
    // Six of the nine cases use serving(). The refused port, the missing base and the plain HTTP
    // address don't reach this server, and the count would show it if one did.
    EXPECT_EQ(server_.paths().size(), 6u) << "every case with this server asked it once";
}

} // namespace
