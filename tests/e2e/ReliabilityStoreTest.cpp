// The player's store file at start, through the velvane binary: a file that is garbage or cut
// short is moved aside as it was, with a log line, and the game starts fresh; a file the game
// may not write is reported, its values are used, and changes last for the run only.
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

/// A store as a player who has cleared the first question has it, with the stored catalogue
/// large enough to fill many pages.
void writeProgress(const fs::path& path) {
    std::string catalogue = smallCatalogue("保存済みステージ");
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

TEST(ReadOnlyStore, IsReportedItsValuesAreUsedAndChangesLastForTheRunOnly) {
    RunnerProcess game(runFolder("read-only-store"));
    const fs::path file = game.dataDir / "store.sqlite";
    writeProgress(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    game.obeyFilePermissions = true;
    const std::string before = readBytes(file);

    // Sound is off in the file: the title's music button shows "off"; pressing it turns sound
    // on for this run.
    ASSERT_EQ(game.run({R"({"wait": 3})", R"({"press": "image/top/btn_music_off_off.png"})",
                        R"({"wait": 0.5})"},
                       {"--app-info-base", offlineBase()}),
              0)
        << game.output();
    EXPECT_TRUE(game.logged("KeyValueStore: " + file.string() +
                            " is read-only; its values are used and changes are kept in memory "
                            "for this run"));
    EXPECT_GE(game.find("host.sendScreen", "トップ"), 0);
    EXPECT_TRUE(game.logged("保存済みステージ")) << "the stored catalogue was not used";
    EXPECT_LT(game.find("store.set", "FirstBoot"), 0) << "the file's values were not read";
    const long sound = game.find("store.set", "SoundEnable");
    ASSERT_GE(sound, 0) << "the music button wrote nothing";
    EXPECT_EQ(game.trace()[sound].args, (std::vector<std::string>{"SoundEnable", "1", "false"}));

    EXPECT_EQ(readBytes(file), before) << "the read-only file was changed";
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1")) << "the read-only file was moved";
}

} // namespace
} // namespace e2e
