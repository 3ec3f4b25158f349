// Playing for real through the velvane binary: the demo's play-through of stage 1 (answers, a
// miss and a retry, a hint, the settings popup), then a later run killed with SIGKILL in the
// middle of stage 2, and a restart that finds every status written before the kill; and the
// whole shipped game played through.
#include "RunnerProcess.h"

#include <picojson.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> readLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string offlineBase() {
    return "http://127.0.0.1:" + std::to_string(closedPort()) + "/v/";
}

/// Illustration coordinates of the centre of each answer of `stage` in the shipped catalogue.
std::vector<std::pair<int, int>> answerCentres(int stage) {
    picojson::value catalogue;
    const auto text = readFile(fs::path(VELVANE_SOURCE_DIR) / "assets/data/Stage.json");
    EXPECT_TRUE(picojson::parse(catalogue, text).empty());
    std::vector<std::pair<int, int>> centres;
    for (const auto& s : catalogue.get<picojson::array>()) {
        const auto& o = s.get<picojson::object>();
        if (int(o.at("stageId").get<double>()) != stage) continue;
        for (const auto& q : o.at("section").get<picojson::array>()) {
            const auto& qo = q.get<picojson::object>();
            centres.emplace_back(int(qo.at("answer_x").get<double>()),
                                 int(800 - qo.at("answer_y").get<double>()));
        }
    }
    return centres;
}

/// Title → stage select → stage 2 → question 1, then correct answers one after another.
std::vector<std::string> playStageTwo() {
    std::vector<std::string> s = {
        R"({"wait": 3})",   R"({"press": "image/top/btn_start.png"})",
        R"({"wait": 1})",   R"({"tap": [320, 706]})",
        R"({"wait": 1})",   R"({"tap": [320, 866]})",
        R"({"wait": 1.5})", R"({"press": "image/play/alpha_bg.png"})",
        R"({"wait": 0.3})",
    };
    for (const auto& [x, y] : answerCentres(2)) {
        s.push_back(R"({"press": "image/play/btn_hint_close_off.png"})");
        s.push_back(R"({"wait": 0.3})");
        s.push_back(R"({"tap_in": "image/illust/stage02.png", "at": [)" + std::to_string(x) + ", " +
                    std::to_string(y) + "]}");
        s.push_back(R"({"press": "image/play/btn_answer_off.png"})");
        s.push_back(R"({"wait": 1})");
        s.push_back(R"({"press": "image/result/clear/btn_close_off.png"})");
        s.push_back(R"({"wait": 0.5})");
        s.push_back(R"({"press": "image/result/clear/btn_next_off.png"})");
        s.push_back(R"({"wait": 0.5})");
    }
    return s;
}

std::string integrity(const fs::path& store) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

/// A later run on the demo's store, killed with SIGKILL in the middle of stage 2, then a
/// restart: everything written before the kill is there.
void killInTheMiddleOfALaterRun(const RunnerProcess& first) {
    const auto folder = fs::current_path() / "e2e-runs" / "kill";
    // A later run on the same store plays stage 2 and is killed in the middle of it.
    RunnerProcess later(folder / "later");
    fs::copy(first.dataDir, later.dataDir,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_TRUE(later.start(playStageTwo(), {"--app-info-base", offlineBase()}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (later.find("host.sendScreen", "正解2-3") < 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    later.killHard();
    EXPECT_EQ(later.wait(), -1) << "the run ended before it was killed";

    // Every answer the trace reported was written before its screen name was sent.
    std::vector<std::string> cleared;
    for (const auto& entry : later.trace())
        if (entry.call == "host.sendScreen" && entry.args.size() == 1 &&
            entry.args[0].rfind("正解2-", 0) == 0)
            cleared.push_back("StageStatus" + entry.args[0].substr(std::string("正解").size()));
    ASSERT_GE(cleared.size(), 3u);
    EXPECT_EQ(integrity(later.dataDir / "store.sqlite"), "ok");

    // Restart on the killed store: everything is there and the game reaches the title.
    RunnerProcess restart(folder / "restart");
    fs::copy(later.dataDir, restart.dataDir,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_EQ(restart.run({R"({"wait": 3})"}, {"--app-info-base", offlineBase()}), 0)
        << restart.output();
    EXPECT_GE(restart.find("host.sendScreen", "トップ"), 0);
    auto store = restart.store();
    for (const auto& key : cleared)
        EXPECT_EQ(store[key], "2") << key;
    EXPECT_EQ(store["StageStatus1-6"], "2");
    EXPECT_EQ(store["FirstBoot"], "0");
}

TEST(Playthrough, DemoPlaysStageOneThenALaterRunIsKilledInTheMiddle) {
    RunnerProcess game(fs::current_path() / "e2e-runs" / "demo");
    ASSERT_EQ(game.run(readLines(fs::path(VELVANE_SOURCE_DIR) / "scripts/demo.jsonl"),
                       {"--app-info-base", offlineBase()}),
              0)
        << game.output();

    auto store = game.store();
    for (int q = 1; q <= 6; ++q)
        EXPECT_EQ(store["StageStatus1-" + std::to_string(q)], "2") << "question " << q;
    EXPECT_EQ(store["StageStatus2-1"], "1") << "the next stage opens";
    EXPECT_EQ(store["CheckHint1-3"], "1");
    EXPECT_EQ(store["CheckHintCount"], "1");
    EXPECT_EQ(store["SoundEnable"], "0") << "the settings popup switched sound off";

    // The host saw the flows in order: a miss, the retry, the hint, then the rhythms.
    const long miss = game.find("host.sendScreen", "不正解1-2");
    const long retryAd = game.find("host.showRectangle", "2", miss);
    const long clear2 = game.find("host.sendScreen", "正解1-2", miss);
    const long hint = game.find("host.sendScreen", "ボーナスヒント1-3");
    EXPECT_GE(miss, 0);
    EXPECT_GT(retryAd, miss);
    EXPECT_GT(clear2, retryAd);
    EXPECT_GT(hint, clear2);
    EXPECT_GE(game.find("host.showRectangle", "1"), 0) << "the fifth result's ad overlay";
    bool sawInterstitial = false;
    for (const auto& entry : game.trace())
        sawInterstitial |= entry.call == "host.showInterstitial";
    EXPECT_TRUE(sawInterstitial) << "the sixth popup's interstitial";
    for (const char* shot : {"01-title", "05-marker", "07-explanation", "09-retry", "11-hint",
                             "12-settings", "15-back-to-the-list"})
        EXPECT_GT(fs::file_size(game.shot(shot)), 1000u) << shot;

    killInTheMiddleOfALaterRun(game);
}

/// The tool's own output for a command line, and its exit status in `status`.
std::string outputOf(const std::string& command, int& status) {
    std::string out;
    status = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        status = pclose(pipe);
    }
    return out;
}

// Every question of the shipped catalogue answered right, stage after stage through the lists,
// by the script `velvane-catalogue play` writes for it. The frame is a tenth of the phone's:
// nothing checked here depends on the pixels.
TEST(Playthrough, TheWholeShippedGamePlaysThroughToItsLastQuestion) {
    const fs::path folder = runFolder("whole-game");
    fs::create_directories(folder);
    const fs::path script = folder / "playthrough.jsonl";
    int status = 0;
    const std::string summary =
        outputOf(std::string("'") + VELVANE_CATALOGUE_TOOL + "' play '" + VELVANE_SOURCE_DIR +
                     "/assets/data/Stage.json' '" + script.string() + "'",
                 status);
    ASSERT_EQ(status, 0) << summary;

    RunnerProcess game(folder / "run");
    ASSERT_EQ(game.run(readLines(script), {"--app-info-base", offlineBase(), "--frame", "64x114"}),
              0)
        << game.output();

    const std::vector<AssetQuestion> questions = assetQuestions();
    ASSERT_FALSE(questions.empty());
    auto store = game.store();
    for (const AssetQuestion& q : questions) {
        const std::string id = std::to_string(q.stageId) + "-" + std::to_string(q.sectionId);
        EXPECT_EQ(store["StageStatus" + id], "2") << id;
    }
    // The last question's clear, then the lists again.
    const AssetQuestion& last = questions.back();
    const long clear = game.find("host.sendScreen", "正解" + std::to_string(last.stageId) + "-" +
                                                        std::to_string(last.sectionId));
    ASSERT_GE(clear, 0);
    EXPECT_GT(game.find("host.sendScreen", "ステージ選択", clear), clear);

    // Every advertisement the script dismissed was really shown: as many as the tool expected.
    int interstitials = 0, overlays = 0;
    for (const TraceEntry& entry : game.trace()) {
        interstitials += entry.call == "host.showInterstitial";
        overlays += entry.call == "host.showRectangle" && !entry.args.empty() &&
                    entry.args[0] == "1"; // the rectangle-ad overlay's place
    }
    EXPECT_EQ(summary, "play-through script written to " + script.string() + ": " +
                           std::to_string(questions.size()) + " questions, " +
                           std::to_string(overlays) + " rectangle-ad overlays, " +
                           std::to_string(interstitials) + " interstitials\n");
}

} // namespace
} // namespace e2e
