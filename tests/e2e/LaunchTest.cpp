// Launch and the start-up data path, end to end: the velvane binary against its store on disk
// and an app-info server on loopback (or none).
#include "AppInfoServer.h"
#include "RunnerProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

namespace e2e {
namespace {

/// Lets the splash screen fetch, load and fade to the title, then takes a screenshot.
const std::vector<std::string> kToTitle = {R"({"wait": 4})", R"({"shot": "top"})"};

TEST(Launch, FreshInstallOfflineUnlocksTheFirstQuestionAndReachesTheTitle) {
    RunnerProcess game(runFolder("offline"));
    ASSERT_EQ(game.run(kToTitle, {"--app-info-base", offlineBase()}), 0) << game.output();

    const long setup = game.find("host.setupRectangle", "5");
    const long top = game.find("host.sendScreen", "トップ");
    ASSERT_GE(setup, 0) << "no setupRectangle(5)";
    ASSERT_GE(top, 0) << "the title screen was never sent";
    EXPECT_LT(setup, top);
    EXPECT_TRUE(game.logged("request failed"));
    EXPECT_TRUE(game.logged(firstAssetStageName())) << "the asset catalogue was not loaded";

    const auto store = game.store();
    EXPECT_EQ(store.count("StageStatus1-1") ? store.at("StageStatus1-1") : "", "1");
    EXPECT_EQ(store.count("FirstBoot") ? store.at("FirstBoot") : "", "0");
    EXPECT_EQ(store.count("StageJson"), 0u);
    EXPECT_GT(std::filesystem::file_size(game.shot("top")), 1000u);
    // The question is opened before the first-run flag is cleared: a kill between the two
    // writes leaves a store that opens it again, never one with no question open for good.
    const long opened = game.find("store.set", "StageStatus1-1");
    const long cleared = game.find("store.set", "FirstBoot");
    ASSERT_GE(opened, 0) << "the first question was never opened";
    ASSERT_GE(cleared, 0) << "the first-run flag was never cleared";
    EXPECT_LT(opened, cleared);
}

// Headless game time does not run ahead of the fetch: a server that takes longer to answer
// than the whole script's frames would take still answers before the title, at the same frame
// as a quick one.
TEST(Launch, AHeadlessRunWaitsForTheFetchWhateverTheServersSpeed) {
    const auto folder = runFolder("slow-server");
    AppInfoServer server(
        AppInfoServer::Transport::Http,
        [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            response.set_content(documentWith(smallCatalogue("遅れて届いたステージ")),
                                 "application/json");
        },
        folder / "server");
    ASSERT_TRUE(server.ok());
    RunnerProcess game(folder / "run");
    ASSERT_EQ(game.run({R"({"frames": 3})"}, {"--app-info-base", server.base()}), 0)
        << game.output();
    EXPECT_TRUE(game.logged("遅れて届いたステージ")) << "the reply came after the run's frames";
    const long top = game.find("host.sendScreen", "トップ");
    ASSERT_GE(top, 0) << "the title was not built within three frames";
    EXPECT_LE(game.trace()[std::size_t(top)].frame, 3);
}

struct ServedCase {
    const char* name;
    AppInfoServer::Transport transport;
};

class ServedCatalogue : public ::testing::TestWithParam<ServedCase> {};

TEST_P(ServedCatalogue, IsShownStoredAndUsedAgainOffline) {
    const auto folder = runFolder(std::string("served-") + GetParam().name);
    const std::string catalogue = smallCatalogue("届いたステージ");
    AppInfoServer server(GetParam().transport, documentWith(catalogue), folder / "server");
    ASSERT_TRUE(server.ok());

    RunnerProcess game(folder / "first");
    std::vector<std::string> args = {"--app-info-base", server.base()};
    if (!server.caFile().empty()) args.insert(args.end(), {"--ca-file", server.caFile()});
    ASSERT_EQ(game.run(kToTitle, args), 0) << game.output();
    EXPECT_EQ(server.requests(), 1);
    EXPECT_FALSE(game.logged("request failed"));
    EXPECT_TRUE(game.logged("届いたステージ"));
    EXPECT_FALSE(game.logged(firstAssetStageName()));
    EXPECT_EQ(game.store()["StageJson"], catalogue);

    // A second run offline, on the same store, shows the stored copy.
    RunnerProcess again(folder / "second");
    std::filesystem::copy(game.dataDir, again.dataDir,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(again.run(kToTitle, {"--app-info-base", offlineBase()}), 0) << again.output();
    EXPECT_TRUE(again.logged("request failed"));
    EXPECT_TRUE(again.logged("届いたステージ"));
}

INSTANTIATE_TEST_SUITE_P(Transports, ServedCatalogue,
                         ::testing::Values(ServedCase{"http", AppInfoServer::Transport::Http},
                                           ServedCase{"tls", AppInfoServer::Transport::Tls}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Launch, TlsServerSignedByAnUntrustedAuthorityIsRefused) {
    const auto folder = runFolder("untrusted");
    AppInfoServer server(AppInfoServer::Transport::Tls, documentWith(smallCatalogue("偽物")),
                         folder / "server");
    ASSERT_TRUE(server.ok());
    RunnerProcess game(folder / "run");
    // No --ca-file: the system's trust store does not know the test authority.
    ASSERT_EQ(game.run(kToTitle, {"--app-info-base", server.base()}), 0) << game.output();
    EXPECT_TRUE(game.logged("request failed"));
    EXPECT_FALSE(game.logged("偽物"));
    EXPECT_EQ(game.store().count("StageJson"), 0u);
}

TEST(Launch, BrokenServedCatalogueFallsBackToTheAssetAndIsNotStored) {
    const auto folder = runFolder("broken");
    AppInfoServer server(AppInfoServer::Transport::Http, documentWith("[{\"stageId\": 1, \"sta"),
                         folder / "server");
    ASSERT_TRUE(server.ok());
    RunnerProcess game(folder / "run");
    ASSERT_EQ(game.run(kToTitle, {"--app-info-base", server.base()}), 0) << game.output();
    EXPECT_EQ(server.requests(), 1);
    EXPECT_TRUE(game.logged(firstAssetStageName()));
    EXPECT_EQ(game.store().count("StageJson"), 0u);
    EXPECT_GE(game.find("host.sendScreen", "トップ"), 0);
}

} // namespace
} // namespace e2e
