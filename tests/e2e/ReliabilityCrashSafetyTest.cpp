// Progress survives a killed process: the velvane binary answers questions one after another
// and is killed with SIGKILL at 50 random moments (during start-up, around and inside store
// writes), then started again on the same store. After every kill the store passes SQLite's
// integrity check and holds every status the trace reported as written, in every run so far.
#include "PlayScript.h"

#include "Data/AdRhythm.h"
#include "RunnerProcess.h"
#include "StoreFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 50;
/// A run is killed after at most this many status writes: short runs, kills spread over
/// start-up and the first questions.
constexpr int kMostWritesBeforeAKill = 16;

/// Question 1 of stage `entry` (1 to 5), then every question from there to the end of the
/// shipped catalogue answered correctly in order, closing the ad overlay of every fifth result
/// and the interstitial of every sixth explanation.
std::vector<std::string> answerFrom(int entry) {
    std::vector<std::string> s = openFirstQuestion(entry);
    std::vector<AssetQuestion> questions = assetQuestions();
    while (!questions.empty() && questions.front().stageId != entry)
        questions.erase(questions.begin());
    for (std::size_t n = 1; n <= questions.size(); ++n) {
        for (const std::string& line : answerCorrectly(questions[n - 1]))
            s.push_back(line);
        if (n % AdRhythm::kResultsPerTrapAd == 0) {
            s.push_back(R"({"press": "image/play/btn_hint_close_off.png"})"); // the ad overlay
            s.push_back(R"({"wait": 0.3})");
        }
        s.push_back(R"({"press": "image/result/clear/btn_close_off.png"})");
        s.push_back(R"({"wait": 0.5})");
        if (n % AdRhythm::kPopupsPerInterstitial == 0) {
            s.push_back(R"({"tap": [536, 1076]})"); // the interstitial's close button
            s.push_back(R"({"wait": 0.3})");
        }
        if (n == questions.size()) break;
        s.push_back(R"({"press": "image/result/clear/btn_next_off.png"})");
        s.push_back(R"({"wait": 0.5})");
    }
    return s;
}

/// Counts the status writes a running game has traced so far, reading what the trace file
/// gained since the last call.
class WriteCounter {
public:
    explicit WriteCounter(fs::path trace) : path_(std::move(trace)) {}
    int count() {
        std::ifstream in(path_, std::ios::binary);
        in.seekg(std::streamoff(read_));
        std::string more((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Only whole lines: the game may be writing the next one.
        const std::size_t end = more.rfind('\n');
        if (end == std::string::npos) return count_;
        more.resize(end + 1);
        read_ += more.size();
        const std::string marker = R"("call": "store.set", "args": ["StageStatus)";
        for (std::size_t at = more.find(marker); at != std::string::npos;
             at = more.find(marker, at + 1))
            ++count_;
        return count_;
    }

private:
    fs::path path_;
    std::size_t read_ = 0;
    int count_ = 0;
};

/// Kills `game` at a random moment of its run: during start-up (a tenth of the runs) or
/// right after its k-th status write, up to 2 ms later, which lands some kills inside the
/// next write. Returns false if the game ended first.
bool killAtRandom(RunnerProcess& game, std::mt19937& random) {
    const int writes = std::uniform_int_distribution<int>(0, kMostWritesBeforeAKill)(random);
    const auto started = Clock::now();
    const auto deadline = started + std::chrono::seconds(120);
    if (writes == 0) {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 300)(random)));
    } else {
        WriteCounter counter(game.folder / "trace.jsonl");
        while (counter.count() < writes && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(random)));
    }
    game.killHard();
    return game.wait() == -1;
}

int asStatus(const std::string& text) {
    return std::atoi(text.c_str());
}

TEST(CrashSafety, StatusesWrittenBeforeAKillAreAllThereAfterIt) {
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    SCOPED_TRACE("random seed " + std::to_string(seed));
    const fs::path folder = runFolder("crash-safety");
    fs::remove_all(folder);
    const fs::path store = folder / "store";
    fs::create_directories(store);
    const std::vector<std::string> args = {"--frame", "90x160", "--app-info-base", offlineBase()};

    // Every status any run has reported as written, at its highest: statuses only go up in
    // these runs (open, then cleared), so the store must hold at least that much.
    std::map<std::string, int> promised;
    int traced = 0, killsAheadOfTrace = 0;
    int entry = 1;
    for (int kill = 1; kill <= kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + ", entering stage " + std::to_string(entry));
        RunnerProcess game(folder / ("run-" + std::to_string(kill)));
        fs::remove_all(game.dataDir);
        fs::create_directory_symlink(store, game.dataDir);
        ASSERT_TRUE(game.start(answerFrom(entry), args));
        ASSERT_TRUE(killAtRandom(game, random)) << "the run ended before the kill:\n"
                                                << game.output();

        std::map<std::string, int> lastOfThisRun;
        for (const TraceEntry& line : game.trace()) {
            if (line.call == "log" && !line.args.empty()) {
                EXPECT_EQ(line.args[0].find("KeyValueStore:"), std::string::npos)
                    << "the store was not usable: " << line.args[0];
            }
            if (line.call != "store.set" || line.args.size() != 3 ||
                line.args[0].rfind("StageStatus", 0) != 0)
                continue;
            EXPECT_EQ(line.args[2], "true") << "a write that did not reach the file";
            int& highest = promised[line.args[0]];
            highest = std::max(highest, asStatus(line.args[1]));
            lastOfThisRun[line.args[0]] = asStatus(line.args[1]);
            ++traced;
        }
        if (!fs::exists(store / "store.sqlite")) {
            // Killed during start-up before the store was first opened: nothing was written,
            // and the next run starts a fresh store.
            ASSERT_TRUE(promised.empty()) << "statuses were reported written, but no store exists";
            continue;
        }
        ASSERT_EQ(integrityCheck(store / "store.sqlite"), "ok");
        const auto stored = game.store();
        for (const auto& [key, status] : promised) {
            const auto found = stored.find(key);
            ASSERT_NE(found, stored.end()) << key << " was reported written and is gone";
            EXPECT_GE(asStatus(found->second), status) << key;
        }
        // A write may commit and the kill come before its trace line: allowed, and counted.
        bool ahead = false;
        for (const auto& [key, status] : lastOfThisRun)
            ahead = ahead || asStatus(stored.at(key)) > status;
        killsAheadOfTrace += ahead;
        // The next run enters at the furthest open stage that the list shows.
        for (int stage = kStagesOnScreen; stage > entry; --stage) {
            const auto first = stored.find("StageStatus" + std::to_string(stage) + "-1");
            if (first != stored.end() && asStatus(first->second) >= 1) {
                entry = stage;
                break;
            }
        }
    }
    std::printf("%d kills, %d status writes traced, %zu statuses promised, last entry at stage "
                "%d, %d kills came between a commit and its trace line\n",
                kKills, traced, promised.size(), entry, killsAheadOfTrace);
    EXPECT_GE(int(promised.size()), 10) << "the runs wrote too little to prove anything";

    // A last start on the killed store goes to the title with nothing moved aside.
    RunnerProcess last(folder / "last");
    fs::remove_all(last.dataDir);
    fs::create_directory_symlink(store, last.dataDir);
    ASSERT_EQ(last.run({R"({"wait": 3})"}, args), 0) << last.output();
    EXPECT_GE(last.find("host.sendScreen", "トップ"), 0);
    EXPECT_FALSE(last.loggedContaining("KeyValueStore:"));
    EXPECT_LT(last.find("store.set", "FirstBoot"), 0) << "the store started over";
    EXPECT_EQ(integrityCheck(store / "store.sqlite"), "ok");
    for (const auto& entry : fs::directory_iterator(store))
        EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
}

} // namespace
} // namespace e2e
