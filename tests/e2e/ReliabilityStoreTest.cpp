// The player's store file at start, through the velvane binary: a file that is garbage or cut
// short is moved aside as it was, with a log line, and the game starts fresh; a file the game
// may not write is reported, its values are used, and the game plays with changes kept for the
// run only.
#include "PlayScript.h"
#include "RunnerProcess.h"
#include "StoreFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

namespace e2e {
namespace {

namespace fs = std::filesystem;

/// Reaches the title screen.
const std::vector<std::string> kToTitle = {R"({"wait": 3})"};
/// The stage of the catalogue a returning player has stored.
const std::string kStoredName = "保存済みステージ";

/// A store as a player who has cleared the first question has it, with the stored catalogue
/// large enough to fill many pages.
void writeProgress(const fs::path& path) {
    std::string catalogue = smallCatalogue(kStoredName);
    catalogue.resize(64 * 1024, ' ');
    ASSERT_TRUE(writeStore(path, {{"FirstBoot", 0},
                                  {"SoundEnable", 0},
                                  {"StageStatus1-1", 2},
                                  {"StageStatus1-2", 1},
                                  {"StageJson", catalogue}}));
}

struct BadFileCase {
    const char* name;
    std::function<void(const fs::path& store)> spoil;
};

void PrintTo(const BadFileCase& c, std::ostream* out) {
    *out << c.name;
}

class BadStoreFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadStoreFile, IsMovedAsideAsItWasAndTheGameStartsFresh) {
    RunnerProcess game(runFolder(std::string("bad-store-") + GetParam().name));
    const fs::path file = game.dataDir / "store.sqlite";
    GetParam().spoil(file);
    const std::string before = readBytes(file);

    ASSERT_EQ(game.run(kToTitle, {"--app-info-base", offlineBase()}), 0) << game.output();
    EXPECT_GE(game.find("host.sendScreen", "トップ"), 0) << "the title screen was never shown";
    EXPECT_TRUE(game.loggedContaining("KeyValueStore: " + file.string() + " could not be used ("))
        << "the bad file was not reported";
    EXPECT_TRUE(game.loggedContaining("moved to " + file.string() + ".corrupt-1 and a fresh store"))
        << "no log line names where the bad file went";
    EXPECT_EQ(readBytes(file.string() + ".corrupt-1"), before) << "the bad file was changed";

    // A fresh start: the first question is unlocked again, in a sound file.
    EXPECT_EQ(integrityCheck(file), "ok");
    const auto store = game.store();
    EXPECT_EQ(store.count("StageStatus1-1") ? store.at("StageStatus1-1") : "", "1");
    EXPECT_EQ(store.count("FirstBoot") ? store.at("FirstBoot") : "", "0");
    EXPECT_EQ(store.count("StageJson"), 0u);
}

/// Keeps the first `bytes` bytes of a store with progress.
std::function<void(const fs::path&)> cutTo(std::uintmax_t bytes) {
    return [bytes](const fs::path& file) {
        writeProgress(file);
        fs::resize_file(file, bytes);
    };
}

INSTANTIATE_TEST_SUITE_P(Files, BadStoreFile,
                         ::testing::Values(BadFileCase{"garbage",
                                                       [](const fs::path& file) {
                                                           std::mt19937 random(7);
                                                           std::string bytes(8192, '\0');
                                                           for (char& c : bytes)
                                                               c = char(random());
                                                           writeBytes(file, bytes);
                                                       }},
                                           BadFileCase{"cut-inside-the-header", cutTo(10)},
                                           BadFileCase{"header-only", cutTo(100)},
                                           BadFileCase{"first-page-only", cutTo(4096)},
                                           BadFileCase{"cut-in-half",
                                                       [](const fs::path& file) {
                                                           writeProgress(file);
                                                           fs::resize_file(file,
                                                                           fs::file_size(file) / 2);
                                                       }}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST(ReadOnlyStore, IsReportedAndTheGamePlaysOnItsValuesWithChangesForTheRunOnly) {
    RunnerProcess game(runFolder("read-only-store"));
    const fs::path file = game.dataDir / "store.sqlite";
    ASSERT_TRUE(writeStore(file, {{"FirstBoot", 0}, {"StageStatus1-1", 2}, {"StageStatus1-2", 1}}));
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    game.obeyFilePermissions = true;
    const std::string before = readBytes(file);

    // The first question, answered again.
    std::vector<std::string> script = openFirstQuestion(1);
    for (const std::string& line : answerCorrectly(assetQuestions().at(0)))
        script.push_back(line);
    ASSERT_EQ(game.run(script, {"--frame", "90x160", "--app-info-base", offlineBase()}), 0)
        << game.output();
    EXPECT_TRUE(game.logged("KeyValueStore: " + file.string() +
                            " is read-only; its values are used and changes are kept in memory "
                            "for this run"));
    EXPECT_LT(game.find("store.set", "FirstBoot"), 0) << "the file's values were not read";
    EXPECT_GE(game.find("host.sendScreen", "正解1-1"), 0) << "the question was not answered";
    // Progress for this run only: written, but not to the file.
    const auto trace = game.trace();
    const long cleared = game.find("store.set", "StageStatus1-1");
    const long opened = game.find("store.set", "StageStatus1-2");
    ASSERT_GE(cleared, 0);
    ASSERT_GE(opened, 0);
    EXPECT_EQ(trace[cleared].args, (std::vector<std::string>{"StageStatus1-1", "2", "false"}));
    EXPECT_EQ(trace[opened].args, (std::vector<std::string>{"StageStatus1-2", "1", "false"}));

    EXPECT_EQ(readBytes(file), before) << "the read-only file was changed";
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1")) << "the read-only file was moved";
}

} // namespace
} // namespace e2e
