// App-info servers that misbehave on purpose, on loopback, against the velvane binary. Whatever
// the server does, the game reaches the title screen with the catalogue it had (the stored
// one, or the asset's on a fresh install), and nothing the server sent is stored.
#include "AppInfoServer.h"
#include "RunnerProcess.h"
#include "StoreFile.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Transport = AppInfoServer::Transport;

/// Seconds the game waits for a stalled body (its default is 60).
constexpr int kReadTimeout = 1;
/// The catalogue a returning player has stored.
const std::string kStoredName = "保存済みステージ";

/// What a case serves, and the server it sends the game on to, if any.
struct Served {
    Transport transport = Transport::Http;
    AppInfoServer::Handler handler;
    std::shared_ptr<AppInfoServer> otherHost;
};

struct HostileCase {
    const char* name;
    /// Whether the player has a stored catalogue before the run (else: a fresh install).
    bool returning;
    /// The server's behaviour; `stopping` turns true when the test ends it.
    std::function<Served(const std::function<bool()>& stopping, const fs::path& folder)> serve;
    /// What the game must have logged about it.
    const char* logged;
    /// A stage name that only the server's catalogue has: never to be shown. Empty: none.
    const char* foreignStage;
    /// Extra runner arguments, given the server's folder.
    std::function<std::vector<std::string>(const fs::path& folder)> extraArgs;
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

Served http(AppInfoServer::Handler handler) {
    Served served;
    served.handler = std::move(handler);
    return served;
}

std::string nestedObjects(int depth) {
    std::string body;
    body.reserve(std::size_t(depth) * 6 + 1);
    for (int i = 0; i < depth; ++i)
        body += "{\"a\":";
    body += "1";
    body.append(std::size_t(depth), '}');
    return body;
}

/// A catalogue whose one stage names a file outside the illustrations' folder.
std::string catalogueLeavingItsFolder() {
    std::string text = smallCatalogue("外へ出るステージ");
    const std::string illust = "\"illust\": \"stage01.png\"";
    text.replace(text.find(illust), illust.size(), "\"illust\": \"../../etc/passwd\"");
    return text;
}

const HostileCase kCases[] = {
    {"nested_objects", false,
     [](const auto&, const auto&) {
         return http([](const httplib::Request&, httplib::Response& res) {
             res.set_content(nestedObjects(100000), "application/json");
         });
     },
     "nesting is deeper than 64", "", nullptr},
    {"chunked_20_mib", true,
     [](const auto& stopping, const auto&) {
         return http([stopping](const httplib::Request&, httplib::Response& res) {
             res.set_chunked_content_provider(
                 "application/json", [stopping](std::size_t offset, httplib::DataSink& sink) {
                     static const std::string chunk(64 * 1024, ' ');
                     if (offset >= (20u << 20) || stopping()) {
                         sink.done();
                         return true;
                     }
                     return sink.write(chunk.data(), chunk.size());
                 });
         });
     },
     "request failed", "", nullptr},
    {"stalled_body", false,
     [](const auto& stopping, const auto&) {
         return http([stopping](const httplib::Request&, httplib::Response& res) {
             res.set_content_provider(
                 1000, "application/json",
                 [stopping](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                     if (offset == 0) return sink.write("{\"isReview\"", 11);
                     // Nothing more, ever: the game gives up after its read time-out.
                     while (!stopping())
                         std::this_thread::sleep_for(std::chrono::milliseconds(20));
                     return false;
                 });
         });
     },
     "request failed", "",
     [](const fs::path&) {
         return std::vector<std::string>{"--http-read-timeout", std::to_string(kReadTimeout)};
     }},
    {"dripping_body", false,
     [](const auto& stopping, const auto&) {
         return http([stopping](const httplib::Request&, httplib::Response& res) {
             res.set_chunked_content_provider(
                 "application/json", [stopping](std::size_t, httplib::DataSink& sink) {
                     // Never silent for a whole second, never done: only the game's time-out
                     // for the whole transfer ends it.
                     while (!stopping()) {
                         if (!sink.write(" ", 1)) return false;
                         std::this_thread::sleep_for(std::chrono::milliseconds(200));
                     }
                     return false;
                 });
         });
     },
     "the response took longer than 2 s", "",
     [](const fs::path&) {
         return std::vector<std::string>{"--http-read-timeout", std::to_string(kReadTimeout),
                                         "--http-transfer-timeout", "2"};
     }},
    {"error_500_with_json", true,
     [](const auto&, const auto&) {
         return http([](const httplib::Request&, httplib::Response& res) {
             res.status = 500;
             res.set_content(R"({"error": {"code": 500, "message": "internal error"}})",
                             "application/json");
         });
     },
     "HTTP status 500", "", nullptr},
    {"error_404_with_a_valid_document", true,
     [](const auto&, const auto&) {
         return http([](const httplib::Request&, httplib::Response& res) {
             res.status = 404;
             res.set_content(documentWith(smallCatalogue("誤りのページのステージ")),
                             "application/json");
         });
     },
     "HTTP status 404", "誤りのページのステージ", nullptr},
    {"redirect_to_another_host", false,
     [](const auto&, const fs::path& folder) {
         // The other host is a second loopback address with a catalogue of its own.
         auto other = std::make_shared<AppInfoServer>(
             Transport::Http, documentWith(smallCatalogue("よそのステージ")), folder / "other",
             "127.0.0.2");
         Served served = http([other](const httplib::Request&, httplib::Response& res) {
             res.set_redirect(other->base() + "app_master/fennel7.json");
         });
         served.otherHost = other;
         return served;
     },
     "HTTP status 302", "よそのステージ", nullptr},
    {"illust_outside_its_folder", true,
     [](const auto&, const auto&) {
         return http([](const httplib::Request&, httplib::Response& res) {
             res.set_content(documentWith(catalogueLeavingItsFolder()), "application/json");
         });
     },
     "\"illust\" is not a plain file name", "外へ出るステージ", nullptr},
    {"catalogue_without_stages", true,
     [](const auto&, const auto&) {
         return http([](const httplib::Request&, httplib::Response& res) {
             res.set_content(documentWith("[]"), "application/json");
         });
     },
     "refused: it has no stages", "", nullptr},
    {"certificate_of_an_unknown_authority", false,
     [](const auto&, const auto&) {
         Served served;
         served.transport = Transport::Tls;
         served.handler = [](const httplib::Request&, httplib::Response& res) {
             res.set_content(documentWith(smallCatalogue("偽物のステージ")), "application/json");
         };
         return served;
     },
     "request failed", "偽物のステージ",
     [](const fs::path& folder) {
         // Another authority than the one that signed the server's certificate.
         AppInfoServer other(Transport::Tls, std::string("{}"), folder / "other-authority");
         return std::vector<std::string>{"--ca-file", other.caFile()};
     }},
};

class HostileServer : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileServer, GameReachesTheTitleWithTheCatalogueItHad) {
    const HostileCase& c = GetParam();
    const fs::path folder = runFolder(std::string("hostile-") + c.name);
    RunnerProcess game(folder / "run");
    const std::string stored = smallCatalogue(kStoredName);
    if (c.returning) {
        ASSERT_TRUE(writeStore(game.dataDir / "store.sqlite",
                               {{"FirstBoot", 0}, {"StageStatus1-1", 2}, {"StageJson", stored}}));
    }

    std::unique_ptr<AppInfoServer> server;
    Served served = c.serve([&server] { return server && server->stopping(); }, folder);
    server = std::make_unique<AppInfoServer>(served.transport, served.handler, folder / "server");
    ASSERT_TRUE(server->ok());
    std::vector<std::string> args = {"--realtime", "--app-info-base", server->base()};
    if (c.extraArgs) {
        const auto extra = c.extraArgs(folder);
        args.insert(args.end(), extra.begin(), extra.end());
    }

    ASSERT_EQ(game.run({R"({"wait": 3})"}, args), 0) << game.output();
    // One request, answered; over TLS the handshake fails before any request.
    EXPECT_EQ(server->requests(), served.transport == Transport::Tls ? 0 : 1);
    if (served.otherHost) {
        EXPECT_EQ(served.otherHost->requests(), 0) << "the redirect was followed";
    }
    if (*c.foreignStage) {
        EXPECT_FALSE(game.logged(c.foreignStage)) << "the server's catalogue was used";
    }
    EXPECT_GE(game.find("host.sendScreen", "トップ"), 0) << "the title screen was never shown";
    EXPECT_TRUE(game.loggedContaining(c.logged)) << "nothing logged with: " << c.logged;
    const auto store = game.store();
    if (c.returning) {
        EXPECT_TRUE(game.logged(kStoredName)) << "the stored catalogue was not shown";
        EXPECT_EQ(store.count("StageJson") ? store.at("StageJson") : "", stored);
        EXPECT_EQ(store.count("StageStatus1-1") ? store.at("StageStatus1-1") : "", "2");
    } else {
        EXPECT_TRUE(game.logged(firstAssetStageName())) << "the asset catalogue was not shown";
        EXPECT_EQ(store.count("StageJson"), 0u) << "something the server sent was stored";
    }
    EXPECT_EQ(integrityCheck(game.dataDir / "store.sqlite"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Servers, HostileServer, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
