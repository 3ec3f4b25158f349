// The player's store file at start, through the velvane binary: a file that is garbage, cut
// short or of another schema is moved aside as it was, with a log line, and the game starts
// fresh; a sound file the game cannot write now (read-only, in a read-only folder, locked by
// another process, on a full disk) is reported, kept as it is, and its values are used with
// changes kept for the run only; the next run has its values. Two runners starting together on
// a new folder share one store.
#include "../support/SmallDisk.h"
#include "../support/StoreLockHolder.h"
#include "PlayScript.h"
#include "RunnerProcess.h"
#include "StoreFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <sys/mount.h>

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

/// Tables named as ours but of another shape: read as ours, every number would be its default
/// (text values) or every write would fail (integer key, extra NOT NULL column).
const char* const kTextValues = "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT "
                                "NULL); INSERT INTO kv VALUES ('FirstBoot', '0'), "
                                "('StageStatus1-1', '2'), ('StageStatus1-2', '1')";
const char* const kIntegerKey = "CREATE TABLE kv (key INTEGER PRIMARY KEY NOT NULL, value ANY NOT "
                                "NULL) STRICT, WITHOUT ROWID; INSERT INTO kv VALUES (1, 2)";
const char* const kExtraColumn =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL, since INT NOT NULL) "
    "STRICT, WITHOUT ROWID; INSERT INTO kv VALUES ('StageStatus1-1', 2, 0)";

std::function<void(const fs::path&)> withSchema(const char* sql) {
    return [sql](const fs::path& file) { ASSERT_EQ(runSql(file, sql), ""); };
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
                                                       }},
                                           BadFileCase{"text-values", withSchema(kTextValues)},
                                           BadFileCase{"integer-key", withSchema(kIntegerKey)},
                                           BadFileCase{"extra-column", withSchema(kExtraColumn)}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

/// The values of the progress store before the fault, as the next run must find them.
const std::vector<std::pair<std::string, StoreValue>> kProgress = {
    {"FirstBoot", 0}, {"StageStatus1-1", 2}, {"StageStatus1-2", 1}};

/// A run after the fault has gone: it reads the store's values, reports nothing about the store
/// and writes no first-launch values.
void expectNextRunHasTheValues(const fs::path& folder, const fs::path& dataDir) {
    RunnerProcess next(folder);
    next.dataDir = dataDir;
    ASSERT_EQ(next.run(kToTitle, {"--app-info-base", offlineBase()}), 0) << next.output();
    EXPECT_FALSE(next.loggedContaining("KeyValueStore:")) << "the store was reported again";
    EXPECT_LT(next.find("store.set", "FirstBoot"), 0) << "the next run started from scratch";
    EXPECT_EQ(integrityCheck(dataDir / "store.sqlite"), "ok");
    const auto store = next.store();
    EXPECT_EQ(store.count("StageStatus1-1") ? store.at("StageStatus1-1") : "", "2");
}

/// What the run printed about the store, for a failure message.
std::string storeLines(const RunnerProcess& game) {
    std::string lines;
    for (const TraceEntry& entry : game.trace())
        if (entry.call == "log" && !entry.args.empty() &&
            entry.args[0].rfind("KeyValueStore:", 0) == 0)
            lines += entry.args[0] + "\n";
    return lines;
}

/// Checks a run on a store it could not write: the title was reached, one line said so with
/// `expected` in it, the file is as it was and in its place.
void expectKeptAsItWas(const RunnerProcess& game, const std::string& expected,
                       const std::string& before) {
    const fs::path file = game.dataDir / "store.sqlite";
    EXPECT_GE(game.find("host.sendScreen", "トップ"), 0) << "the title screen was never shown";
    EXPECT_TRUE(game.loggedContaining("KeyValueStore: " + file.string() + " " + expected))
        << storeLines(game);
    EXPECT_EQ(readBytes(file), before) << "the file was changed";
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1")) << "a sound file was moved aside";
}

struct ReadOnlyCase {
    const char* name;
    bool folder; ///< the folder is read-only (the file is writable); else the file is
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadOnlyStore : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyStore, IsReportedAndTheGamePlaysOnItsValuesWithChangesForTheRunOnly) {
    RunnerProcess game(runFolder(std::string("read-only-") + GetParam().name));
    const fs::path file = game.dataDir / "store.sqlite";
    ASSERT_TRUE(writeStore(file, kProgress));
    const fs::path locked = GetParam().folder ? game.dataDir : file;
    const fs::perms mode = fs::status(locked).permissions();
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read |
                                (GetParam().folder ? fs::perms::owner_exec : fs::perms::none));
    game.obeyFilePermissions = true;
    const std::string before = readBytes(file);

    // The first question, answered again.
    std::vector<std::string> script = openFirstQuestion(1);
    for (const std::string& line : answerCorrectly(assetQuestions().at(0)))
        script.push_back(line);
    const int status = game.run(script, {"--frame", "90x160", "--app-info-base", offlineBase()});
    fs::permissions(locked, mode);
    ASSERT_EQ(status, 0) << game.output();
    EXPECT_TRUE(game.logged("KeyValueStore: " + file.string() +
                            " is read-only; its values are used and changes are kept in memory "
                            "for this run"))
        << storeLines(game);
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
    expectNextRunHasTheValues(game.folder / "next", game.dataDir);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReadOnlyStore,
                         ::testing::Values(ReadOnlyCase{"file", false},
                                           ReadOnlyCase{"folder", true}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The first question, answered (it is open and not yet cleared in the store it starts on).
std::vector<std::string> answerTheFirstQuestion() {
    std::vector<std::string> script = openFirstQuestion(1);
    for (const std::string& line : answerCorrectly(assetQuestions().at(0)))
        script.push_back(line);
    return script;
}

/// The traced writes of `key`, each as its value and whether it was durable.
std::vector<std::vector<std::string>> writesOf(const RunnerProcess& game, const std::string& key) {
    std::vector<std::vector<std::string>> writes;
    for (const TraceEntry& entry : game.trace())
        if (entry.call == "store.set" && !entry.args.empty() && entry.args[0] == key)
            writes.push_back(entry.args);
    return writes;
}

// A read-only run leaves the log and index files SQLite made beside the store, read-only like
// the store was; the next run that may write the store must write it.
TEST(ReadOnlyRun, LeavesNothingThatStopsTheNextRunWriting) {
    const fs::path folder = runFolder("read-only-then-writable");
    RunnerProcess readOnly(folder / "read-only");
    const fs::path file = readOnly.dataDir / "store.sqlite";
    ASSERT_TRUE(writeStore(file, {{"FirstBoot", 0}, {"StageStatus1-1", 1}}));
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    readOnly.obeyFilePermissions = true;
    const std::vector<std::string> args = {"--frame", "90x160", "--app-info-base", offlineBase()};
    const int status = readOnly.run(answerTheFirstQuestion(), args);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    ASSERT_EQ(status, 0) << readOnly.output();
    EXPECT_EQ(writesOf(readOnly, "StageStatus1-1"),
              (std::vector<std::vector<std::string>>{{"StageStatus1-1", "2", "false"}}));

    RunnerProcess writable(folder / "writable");
    writable.dataDir = readOnly.dataDir;
    writable.obeyFilePermissions = true;
    ASSERT_EQ(writable.run(answerTheFirstQuestion(), args), 0) << writable.output();
    EXPECT_EQ(writesOf(writable, "StageStatus1-1"),
              (std::vector<std::vector<std::string>>{{"StageStatus1-1", "2", "true"}}))
        << storeLines(writable);
    EXPECT_EQ(writesOf(writable, "StageStatus1-2"),
              (std::vector<std::vector<std::string>>{{"StageStatus1-2", "1", "true"}}))
        << storeLines(writable);

    // The clear is in the file for the start after.
    RunnerProcess next(folder / "next");
    next.dataDir = readOnly.dataDir;
    next.obeyFilePermissions = true;
    ASSERT_EQ(next.run(kToTitle, {"--app-info-base", offlineBase()}), 0) << next.output();
    EXPECT_FALSE(next.loggedContaining("KeyValueStore:")) << storeLines(next);
    EXPECT_EQ(integrityCheck(file), "ok");
    const auto store = next.store();
    EXPECT_EQ(store.count("StageStatus1-1") ? store.at("StageStatus1-1") : "", "2");
    EXPECT_EQ(store.count("StageStatus1-2") ? store.at("StageStatus1-2") : "", "1");
}

/// What a later version of the game keeps in the store beyond this version's keys, as text.
std::string laterParts(const fs::path& file) {
    std::string parts;
    for (const char* sql :
         {"PRAGMA user_version", "SELECT group_concat(name || won) FROM badges",
          "SELECT group_concat(name) FROM sqlite_schema WHERE type = 'index' AND name = 'by_won'",
          "SELECT sum(since) FROM kv", "PRAGMA integrity_check"})
        parts += queryText(file, sql) + ";";
    return parts;
}

// A later version of the game adds a table, an index and a column, and numbers its schema
// above this one's: this version plays on the file, and leaves what it does not know whole.
TEST(LaterVersion, StoreIsPlayedOnAndLeftWhole) {
    RunnerProcess game(runFolder("later-version"));
    const fs::path file = game.dataDir / "store.sqlite";
    auto statusKey = [](const AssetQuestion& q) {
        return "StageStatus" + std::to_string(q.stageId) + "-" + std::to_string(q.sectionId);
    };
    std::string rows;
    int since = 0;
    for (const AssetQuestion& q : assetQuestions())
        rows += std::string(rows.empty() ? "" : ", ") + "('" + statusKey(q) + "', 2, " +
                std::to_string(++since) + ")";
    ASSERT_EQ(assetQuestions().size(), 60u);
    ASSERT_EQ(runSql(file, "PRAGMA journal_mode=WAL; PRAGMA user_version=3; CREATE TABLE kv (key "
                           "TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL, since INT DEFAULT 0) "
                           "STRICT, WITHOUT ROWID; CREATE TABLE kv_large (key TEXT PRIMARY KEY NOT "
                           "NULL, value ANY NOT NULL) STRICT; CREATE TABLE badges (name TEXT, won "
                           "INT); CREATE INDEX by_won ON badges (won); INSERT INTO badges VALUES "
                           "('first', 1), ('all', 60); INSERT INTO kv VALUES ('FirstBoot', 0, "
                           "0), ('SoundEnable', 0, 0), " +
                               rows),
              "");
    const std::string later = laterParts(file);
    ASSERT_EQ(later, "3;first1,all60;by_won;1830;ok;");

    ASSERT_EQ(
        game.run(answerTheFirstQuestion(), {"--frame", "90x160", "--app-info-base", offlineBase()}),
        0)
        << game.output();
    EXPECT_FALSE(game.loggedContaining("KeyValueStore:")) << storeLines(game);
    EXPECT_LT(game.find("store.set", "FirstBoot"), 0) << "the store was started afresh";
    EXPECT_EQ(writesOf(game, "StageStatus1-1"),
              (std::vector<std::vector<std::string>>{{"StageStatus1-1", "2", "true"}}));
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1")) << "the store was moved aside";
    const auto store = game.store();
    int cleared = 0;
    for (const AssetQuestion& q : assetQuestions())
        cleared += store.count(statusKey(q)) && store.at(statusKey(q)) == "2";
    EXPECT_EQ(cleared, 60);
    EXPECT_EQ(laterParts(file), later) << "what the later version keeps was changed";
}

TEST(LockedStore, IsKeptAndTheGameStartsThoughAnotherProcessHoldsItLongerThanTheWait) {
    RunnerProcess game(runFolder("locked-store"));
    const fs::path file = game.dataDir / "store.sqlite";
    ASSERT_TRUE(writeStore(file, kProgress));
    const std::string before = readBytes(file);
    {
        // Readers shut out too, for the whole run (the store waits 2 s at most).
        test::StoreLockHolder holder(file.string(), "PRAGMA locking_mode=EXCLUSIVE; BEGIN "
                                                    "EXCLUSIVE; SELECT count(*) FROM kv");
        ASSERT_TRUE(holder.held());
        ASSERT_EQ(game.run(kToTitle, {"--app-info-base", offlineBase()}), 0) << game.output();
    }
    expectKeptAsItWas(game, "cannot be written (database is locked)", before);
    expectNextRunHasTheValues(game.folder / "next", game.dataDir);
}

TEST(FullDisk, AtStartAfterACleanExitTheFileIsKeptAndItsValuesUsed) {
    RunnerProcess game(runFolder("full-disk"));
    const std::string refused = test::mountSmallDisk(game.dataDir.string(), 256 * 1024);
    if (!refused.empty()) GTEST_SKIP() << "no small file system to fill: " << refused;
    const fs::path file = game.dataDir / "store.sqlite";
    ASSERT_TRUE(writeStore(file, kProgress));
    const std::string before = readBytes(file);
    const fs::path filler = game.dataDir / "filler";
    ASSERT_GT(test::fillDisk(filler.string()), 0u);

    const int status = game.run(kToTitle, {"--app-info-base", offlineBase()});
    ASSERT_EQ(status, 0) << game.output();
    expectKeptAsItWas(game, "cannot be written (", before);
    EXPECT_TRUE(game.loggedContaining("its values are used")) << storeLines(game);
    EXPECT_LT(game.find("store.set", "FirstBoot"), 0) << "the file's values were not read";

    fs::remove(filler);
    expectNextRunHasTheValues(game.folder / "next", game.dataDir);
    umount(game.dataDir.c_str());
}

// The write that crosses a file-size limit fails as on a full disk; it does not kill the game.
// Here it is the first open of a file of the earlier schema, which moves a large catalogue
// into its own table through the log.
TEST(FileSizeLimit, AWritePastItFailsLikeAFullDisk) {
    RunnerProcess game(runFolder("file-size-limit"));
    const fs::path file = game.dataDir / "store.sqlite";
    std::string catalogue = smallCatalogue(kStoredName);
    catalogue.resize(512 * 1024, ' ');
    ASSERT_TRUE(
        writeStore(file, {{"FirstBoot", 0}, {"StageStatus1-1", 2}, {"StageJson", catalogue}}));
    const std::string before = readBytes(file);
    game.fileSizeLimit = 256 * 1024;

    ASSERT_EQ(game.run(kToTitle, {"--app-info-base", offlineBase()}), 0) << game.output();
    expectKeptAsItWas(game, "cannot be written (", before);
    EXPECT_TRUE(game.loggedContaining("its values are used")) << storeLines(game);
    EXPECT_TRUE(game.logged(kStoredName)) << "the stored catalogue was not shown";
    EXPECT_LT(game.find("store.set", "FirstBoot"), 0) << "the file's values were not read";
    expectNextRunHasTheValues(game.folder / "next", game.dataDir);
}

TEST(NewFolder, TwoRunnersStartingTogetherShareOneStore) {
    constexpr int kTries = 5;
    for (int i = 0; i < kTries; ++i) {
        SCOPED_TRACE("try " + std::to_string(i));
        RunnerProcess first(runFolder("new-folder-" + std::to_string(i) + "-a"));
        RunnerProcess second(runFolder("new-folder-" + std::to_string(i) + "-b"));
        const fs::path shared = first.folder / "new";
        const std::vector<std::string> args = {"--data-dir", shared.string(), "--app-info-base",
                                               offlineBase()};
        ASSERT_TRUE(first.start(kToTitle, args));
        ASSERT_TRUE(second.start(kToTitle, args));
        EXPECT_EQ(first.wait(), 0) << first.output();
        EXPECT_EQ(second.wait(), 0) << second.output();
        for (const RunnerProcess* game : {&first, &second}) {
            EXPECT_GE(game->find("host.sendScreen", "トップ"), 0);
            EXPECT_FALSE(game->loggedContaining("KeyValueStore:")) << storeLines(*game);
        }
        EXPECT_FALSE(fs::exists(shared / "store.sqlite.corrupt-1"))
            << "a new store was moved aside";
        EXPECT_EQ(integrityCheck(shared / "store.sqlite"), "ok");
    }
}

} // namespace
} // namespace e2e
