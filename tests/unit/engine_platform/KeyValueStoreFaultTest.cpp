// The store under passing faults and older files: another process holding the file's lock, two
// processes creating the same new store at once, a disk that is full at start or fills during
// play, and a file written before large values had a table of their own. None of them may move
// a sound file aside or lose a value the player had.
#include "engine/platform/KeyValueStore.h"

#include "SqlOnFile.h"
#include "support/TempFolder.h"
#include "engine/platform/Log.h"
#include "support/SmallDisk.h"
#include "support/StoreLockHolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using engine::KeyValueStore;
using test::sqlOnFile;

namespace {

namespace fs = std::filesystem;

KeyValueStore& store() {
    return KeyValueStore::getInstance();
}

/// A catalogue-sized value: far larger than a page.
const std::string kLargeValue(64 * 1024, 'j');

/// Writes a store file as the game wrote it before large values had a table of their own.
void writeStoreOfOneTable(const std::string& file) {
    ASSERT_EQ(sqlOnFile(file, "PRAGMA journal_mode=WAL; CREATE TABLE kv (key TEXT PRIMARY KEY NOT "
                              "NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID; INSERT INTO kv "
                              "VALUES ('FirstBoot', 0), ('StageStatus1-1', 2), ('StageStatus1-2', "
                              "1), ('Name', 'short'), ('StageJson', '" +
                                  kLargeValue + "')"),
              "wal");
}

/// Every write the store reports, while it lives.
struct WriteLog {
    // The observer holds a pointer to this object, so the object must not be copied or moved. Only
    // one may live at a time, because the destructor clears whichever observer is set.
    WriteLog() {
        KeyValueStore::setWriteObserver(
            [this](const KeyValueStore::Write& w) { writes.push_back(w); });
    }
    ~WriteLog() { KeyValueStore::setWriteObserver(nullptr); }
    /// How many writes of `key` were reported with `durable`.
    int count(const std::string& key, bool durable) const {
        // A write can be reported twice, first as not durable when it is kept in memory and again
        // as durable once the file has taken it, so the two are counted apart.
        int n = 0;
        for (const auto& w : writes)
            n += w.key == key && w.durable == durable;
        return n;
    }
    std::vector<KeyValueStore::Write> writes;
};

} // namespace

TEST(KeyValueStoreFaults, FileOfOneTableIsMigratedOnOpenWithEveryValue) {
    test::TempFolder folder;
    const std::string file = folder / "store.sqlite";
    writeStoreOfOneTable(file);

    engine::LogCapture log;
    ASSERT_TRUE(KeyValueStore::open(file));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // The default passed here is the opposite of the stored 0, so a lost key would show.
    EXPECT_FALSE(store().getBool("FirstBoot", true));
    EXPECT_EQ(store().getInt("StageStatus1-1"), 2);
    EXPECT_EQ(store().getInt("StageStatus1-2"), 1);
    EXPECT_EQ(store().getString("Name"), "short");
    // Compared inside EXPECT_TRUE so that a failure does not print 64 KiB of text.
    EXPECT_TRUE(store().getString("StageJson") == kLargeValue);
    // The large value has left the small keys' table, and only it.
    EXPECT_EQ(sqlOnFile(file, "SELECT group_concat(key) FROM kv_large"), "StageJson");
    // Five keys were written and one moved to the other table, which leaves four.
    EXPECT_EQ(sqlOnFile(file, "SELECT count(*) FROM kv"), "4");
    EXPECT_EQ(sqlOnFile(file, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(sqlOnFile(file, "PRAGMA user_version"), "2") << "the file's version was not set";

    // A value moves between the tables as its size changes, never kept in both.
    store().setString("StageJson", "small now");
    // The opposite move, from 5 characters to 65536. Each of the two writes must also take the old
    // row out of the other table, or the key would have two values.
    store().setString("Name", kLargeValue);
    EXPECT_EQ(store().getString("StageJson"), "small now");
    EXPECT_TRUE(store().getString("Name") == kLargeValue);
    EXPECT_EQ(sqlOnFile(file, "SELECT group_concat(key) FROM kv_large"), "Name");
    // The key now lives in the table of large values, so remove has to look there as well.
    store().remove("Name");
    EXPECT_FALSE(store().hasKey("Name"));
    EXPECT_EQ(sqlOnFile(file, "SELECT count(*) FROM kv_large"), "0");

    // The second open meets a file that is already at version 2, so there is nothing to migrate
    // and nothing to log.
    KeyValueStore::close();
    ASSERT_TRUE(KeyValueStore::open(file));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_EQ(store().getString("StageJson"), "small now");
    EXPECT_EQ(store().getInt("StageStatus1-1"), 2);
    KeyValueStore::close();
}

/// Writes a store as a later version of the game might leave it: version `userVersion`, a table
/// and an index this version does not know, and kv with the extra column `column`.
void writeLaterStore(const std::string& file, int userVersion, const std::string& column) {
    // The text in column must define a column named since, because the INSERT into kv names it.
    ASSERT_EQ(sqlOnFile(file, "PRAGMA journal_mode=WAL; PRAGMA user_version=" +
                                  std::to_string(userVersion) +
                                  "; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value ANY "
                                  "NOT NULL, " +
                                  column +
                                  ") STRICT, WITHOUT ROWID; CREATE TABLE kv_large (key TEXT "
                                  "PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT; CREATE "
                                  "TABLE badges (name TEXT, won INT); CREATE INDEX badges_by_won "
                                  "ON badges (won); INSERT INTO badges VALUES ('first', 1), "
                                  "('tenth', 10); INSERT INTO kv (key, value, since) VALUES "
                                  "('FirstBoot', 0, 5), ('StageStatus1-1', 2, 7); INSERT INTO "
                                  "kv_large VALUES ('StageJson', '" +
                                  kLargeValue + "')"),
              "wal");
}

/// What a later version keeps in its store beyond this version's keys, as text.
std::string laterParts(const std::string& file) {
    // The since value belongs to StageStatus1-1, a key the test below does not write, so it must
    // come through the store's other writes unchanged.
    return sqlOnFile(file, "PRAGMA user_version; SELECT group_concat(name || won) FROM badges; "
                           "SELECT name FROM sqlite_schema WHERE name = 'badges_by_won'; SELECT "
                           "since FROM kv WHERE key = 'StageStatus1-1'; PRAGMA integrity_check");
}

TEST(KeyValueStoreFaults, AStoreOfALaterVersionIsUsedAndLeftWhole) {
    test::TempFolder folder;
    const std::string file = folder / "store.sqlite";
    // Version 3 is above the 2 that this store sets, but its upper 16 bits are zero, so the store
    // may still write the file.
    writeLaterStore(file, 3, "since INT DEFAULT 0");
    const std::string later = laterParts(file);
    // The answers run together with nothing between them: version 3, the two badges, the name of
    // the index, the since value 7 and the ok of the integrity check.
    ASSERT_EQ(later, "3first1,tenth10badges_by_won7ok");

    engine::LogCapture log;
    WriteLog writes;
    ASSERT_TRUE(KeyValueStore::open(file));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_FALSE(store().getBool("FirstBoot", true));
    EXPECT_EQ(store().getInt("StageStatus1-1"), 2);
    EXPECT_TRUE(store().getString("StageJson") == kLargeValue);
    // The three changes are an insert, a move from kv_large to kv and a delete. The new rows do
    // not name the extra column, which works because it has a default.
    store().setInt("StageStatus1-2", 2);
    store().setString("StageJson", "smaller");
    store().remove("FirstBoot");
    EXPECT_EQ(writes.count("StageStatus1-2", true), 1);
    KeyValueStore::close();

    EXPECT_EQ(laterParts(file), later) << "what this version does not know was changed";
    // StageJson now stands in kv with its short value, FirstBoot is gone, and the untouched
    // StageStatus1-1 is still 2.
    EXPECT_EQ(sqlOnFile(file, "SELECT group_concat(key || '=' || value) FROM kv"),
              "StageJson=smaller,StageStatus1-1=2,StageStatus1-2=2");
    EXPECT_FALSE(fs::exists(file + ".corrupt-1"));
}

// A later version that changes the file so that this one must not write it says so in the
// upper half of the version number.
TEST(KeyValueStoreFaults, AStoreThisVersionMustNotWriteIsReadForTheRunAndKeptAsItWas) {
    const struct {
        const char* what;
        // Any bit set in the upper half forbids writing. (1 << 16) | 3 is 65539, with 1 in the
        // upper half. 0x80000000 | 40 sets the sign bit, so the number is negative as an int, and
        // a test for a large version would miss it.
        int userVersion;
        const char* column;
        const char* logged;
    } cases[] = {
        {"marked by the next version", (1 << 16) | 3, "since INT DEFAULT 0",
         "written by a later version of the game"},
        {"marked by any later one", int(0x80000000u | 40), "since INT DEFAULT 0",
         "written by a later version of the game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        const std::string file = folder / "store.sqlite";
        writeLaterStore(file, c.userVersion, c.column);
        // The whole file is compared byte by byte, so even a write that leaves the values alike
        // would show.
        const std::string before = test::readFile(file);

        engine::LogCapture log;
        WriteLog writes;
        // False means that changes will not reach the file, not that the store is unusable: the
        // values read below come from the file.
        EXPECT_FALSE(KeyValueStore::open(file));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(c.logged)) << log.lines().front();
        EXPECT_TRUE(log.contains("its values are used")) << log.lines().front();
        EXPECT_EQ(store().getInt("StageStatus1-1"), 2);
        EXPECT_TRUE(store().getString("StageJson") == kLargeValue);
        // The change lives in memory for this run: it reads back at once but is reported as not
        // durable, and close must drop it.
        store().setInt("StageStatus1-2", 2);
        EXPECT_EQ(store().getInt("StageStatus1-2"), 2);
        EXPECT_EQ(writes.count("StageStatus1-2", false), 1);
        KeyValueStore::close();
        EXPECT_TRUE(test::readFile(file) == before) << "the file was changed";
        EXPECT_FALSE(fs::exists(file + ".corrupt-1"));
    }
}

TEST(KeyValueStoreFaults, ALockHeldByAnotherProcessNeverMovesTheFileOrLosesAValue) {
    test::TempFolder folder;
    const std::string file = folder / "store.sqlite";
    ASSERT_TRUE(KeyValueStore::open(file));
    store().setInt("StageStatus1-1", 2);
    KeyValueStore::close(); // a connection must not cross fork()
    const std::string before = test::readFile(file);

    {
        SCOPED_TRACE("a process that shuts readers out, longer than the store waits");
        // A WAL database can normally be read beside a writer. Exclusive locking mode shuts
        // readers out too, so the store cannot even load its values here.
        test::StoreLockHolder holder(file, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                           "SELECT count(*) FROM kv");
        ASSERT_TRUE(holder.held());
        engine::LogCapture log;
        EXPECT_FALSE(KeyValueStore::open(file));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(file + " cannot be written (database is locked)"))
            << log.lines().front();
        store().setInt("StageStatus1-2", 1); // kept for the run
        EXPECT_EQ(store().getInt("StageStatus1-2"), 1);
        // Closed while the lock is still held, so the change made above must be dropped and not
        // written late.
        KeyValueStore::close();
        holder.release();
        EXPECT_EQ(test::readFile(file), before) << "the file was changed";
        EXPECT_FALSE(fs::exists(file + ".corrupt-1")) << "a sound file was moved aside";
        ASSERT_TRUE(KeyValueStore::open(file)) << "the next run does not use the file";
        EXPECT_EQ(store().getInt("StageStatus1-1"), 2);
        KeyValueStore::close();
    }
    {
        SCOPED_TRACE("a process that holds a write transaction open");
        // Takes the write lock alone, so the store can open and read while each of its writes
        // fails.
        test::StoreLockHolder holder(file, "BEGIN IMMEDIATE");
        ASSERT_TRUE(holder.held());
        WriteLog writes;
        engine::LogCapture log;
        ASSERT_TRUE(KeyValueStore::open(file)); // reading needs no write lock
        EXPECT_EQ(store().getInt("StageStatus1-1"), 2);
        // An update of a key on the file and an insert of a new one; both must survive in memory
        // until the lock is gone.
        store().setInt("StageStatus1-1", 3);
        store().setInt("StageStatus1-2", 1);
        ASSERT_EQ(log.lines().size(), 1u) << "one line for a series of failed writes";
        EXPECT_TRUE(log.contains("writing to " + file + " failed (database is locked)"));
        // Read back from memory, and reported as not on the file yet.
        EXPECT_EQ(store().getInt("StageStatus1-1"), 3);
        EXPECT_EQ(store().getInt("StageStatus1-2"), 1);
        EXPECT_EQ(writes.count("StageStatus1-1", false), 1);
        holder.release();
        store().setInt("StageStatus1-3", 1); // the file takes it, and the two before it
        // Three changes: the two kept since the lock refused them and the one just made.
        EXPECT_TRUE(log.contains("the 3 changes kept in memory were written to " + file));
        EXPECT_EQ(writes.count("StageStatus1-1", true), 1);
        EXPECT_EQ(writes.count("StageStatus1-2", true), 1);
        EXPECT_EQ(writes.count("StageStatus1-3", true), 1);
        KeyValueStore::close();
        // Read through a separate connection after close, so the answer comes from the file and
        // not from the store's memory.
        EXPECT_EQ(sqlOnFile(file, "SELECT group_concat(key || '=' || value) FROM kv"),
                  "StageStatus1-1=3,StageStatus1-2=1,StageStatus1-3=1");
    }
}

TEST(KeyValueStoreFaults, ProcessesStartingTogetherOnANewFolderAllUseOneStore) {
    // The processes need not collide on each start, so the race is run ten times, each round with
    // a new file in a folder that does not exist yet.
    constexpr int kRounds = 10;
    constexpr int kProcesses = 4;
    test::TempFolder folder;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string file = folder / ("new-" + std::to_string(round) + "/store.sqlite");
        // Nothing is written to this pipe. It serves as a starting signal: the children block in
        // read until the last write end is closed, and then go together.
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kProcesses; ++i) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Each child has inherited a copy of the write end. A copy left open would keep
                // read from returning, in this child and in the others.
                close(start[1]);
                char byte;
                (void)!read(start[0], &byte, 1); // all go when the parent closes its end
                engine::Log::setStderr(false);
                engine::LogCapture log;
                const bool opened = KeyValueStore::open(file);
                KeyValueStore::getInstance().setInt("process" + std::to_string(i), i);
                // The default of -1 is no process number, so a missing key cannot pass for a value
                // that was read, not even for process 0.
                const bool read =
                    KeyValueStore::getInstance().getInt("process" + std::to_string(i), -1) == i;
                KeyValueStore::close();
                // The result travels as the exit status. _exit also keeps the child from going on
                // with the test and from running the destructors of objects it shares with the
                // parent, such as the temporary folder.
                _exit(opened && read && log.lines().empty() ? 0 : 1);
            }
            children.push_back(child);
        }
        close(start[0]);
        // This releases the children, so it has to come after the last fork.
        close(start[1]);
        for (const pid_t child : children) {
            // The value -1 does not read as a normal exit, so a waitpid that fails makes the test
            // fail.
            int status = -1;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "a process did not get the store to itself";
        }
        EXPECT_FALSE(fs::exists(file + ".corrupt-1")) << "a new store was moved aside";
        // Each process wrote one key of its own, so four rows mean that no write was lost or went
        // to another file.
        EXPECT_EQ(sqlOnFile(file, "SELECT count(*) FROM kv"), std::to_string(kProcesses));
    }
}

namespace {

/// The full-disk cases, on the small file system mounted at `disk`.
void fullDiskCases(const std::string& disk) {
    // The two blocks below share this file: the second starts from the StageStatus1-1 of 2 and the
    // large StageJson that the first leaves on it.
    const std::string file = disk + "/store.sqlite";
    const std::string filler = disk + "/filler";
    {
        SCOPED_TRACE("full at start, after a clean exit");
        ASSERT_TRUE(KeyValueStore::open(file));
        store().setInt("StageStatus1-1", 2);
        store().setString("StageJson", kLargeValue);
        KeyValueStore::close();
        // The last connection to close removes the -wal file. With none left, the next open has to
        // create files beside the store, and for that the full disk has no room.
        ASSERT_FALSE(fs::exists(file + "-wal")) << "not a clean exit";
        const std::string before = test::readFile(file);
        ASSERT_GT(test::fillDisk(filler), 0u);

        engine::LogCapture log;
        EXPECT_FALSE(KeyValueStore::open(file));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(file + " cannot be written (")) << log.lines().front();
        EXPECT_TRUE(log.contains("its values are used")) << log.lines().front();
        EXPECT_EQ(store().getInt("StageStatus1-1"), 2);
        EXPECT_TRUE(store().getString("StageJson") == kLargeValue);
        store().setInt("StageStatus1-2", 1);
        EXPECT_EQ(store().getInt("StageStatus1-2"), 1);
        // The change to StageStatus1-2 existed in memory only, so closing must leave the file
        // exactly as it was before the disk filled.
        KeyValueStore::close();
        EXPECT_EQ(test::readFile(file), before) << "the file was changed";
        EXPECT_FALSE(fs::exists(file + ".corrupt-1")) << "a sound file was moved aside";

        fs::remove(filler);
        ASSERT_TRUE(KeyValueStore::open(file)) << "the next run does not use the file";
        EXPECT_EQ(store().getInt("StageStatus1-1"), 2);
        EXPECT_TRUE(store().getString("StageJson") == kLargeValue);
        KeyValueStore::close();
    }
    {
        SCOPED_TRACE("fills during play");
        ASSERT_TRUE(KeyValueStore::open(file));
        // Written while there is still room, so the file holds 1 for this key and the later 2 can
        // be told from it.
        store().setInt("StageStatus1-2", 1);
        ASSERT_GT(test::fillDisk(filler), 0u);
        WriteLog writes;
        engine::LogCapture log;
        // The three changes are an update, a new value of 20000 bytes and a delete. Even the
        // delete needs room in the write-ahead log, so it is kept in memory like the others.
        store().setInt("StageStatus1-2", 2);
        store().setString("Answers", std::string(20000, 'a'));
        store().remove("StageStatus1-1");
        ASSERT_EQ(log.lines().size(), 1u) << "one line for a series of failed writes";
        EXPECT_TRUE(log.contains("writing to " + file + " failed (database or disk is full)"))
            << log.lines().front();
        EXPECT_EQ(store().getInt("StageStatus1-2"), 2);
        EXPECT_TRUE(store().getString("Answers") == std::string(20000, 'a'));
        // The key is still on the file at this point, so the removal kept in memory has to hide
        // it.
        EXPECT_FALSE(store().hasKey("StageStatus1-1"));
        EXPECT_EQ(writes.count("StageStatus1-2", false), 1);

        fs::remove(filler);
        store().setInt("StageStatus1-3", 1);
        // Four changes: the update, the long value and the removal kept from before, and the write
        // just made.
        EXPECT_TRUE(log.contains("the 4 changes kept in memory were written to " + file));
        EXPECT_EQ(writes.count("StageStatus1-2", true), 1);
        KeyValueStore::close();
        // Opened again so that the values come from the file. A removal that had not been written
        // would bring StageStatus1-1 back.
        ASSERT_TRUE(KeyValueStore::open(file));
        EXPECT_EQ(store().getInt("StageStatus1-2"), 2);
        EXPECT_EQ(store().getInt("StageStatus1-3"), 1);
        EXPECT_TRUE(store().getString("Answers") == std::string(20000, 'a'));
        EXPECT_FALSE(store().hasKey("StageStatus1-1"));
        EXPECT_EQ(sqlOnFile(file, "PRAGMA integrity_check"), "ok");
        KeyValueStore::close();
    }
}

} // namespace

TEST(KeyValueStoreFaults, AFullDiskNeverMovesTheFileOrLosesAValue) {
    test::TempFolder folder;
    // Carries the reason for a refused mount to the parent. It lies beside the mount point and not
    // on the mount, which the parent cannot see.
    const std::string why = folder / "why";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The mount lives in this child's own namespace and goes with it.
        const std::string refused = test::mountSmallDisk(folder / "disk", 256 * 1024);
        if (!refused.empty()) {
            std::ofstream(why) << refused;
            // Differs from the 0 and 1 used below, so the parent can tell that the cases could not
            // be run from a failure in them, and skips the test.
            _exit(77);
        }
        fullDiskCases(folder / "disk");
        // Failures are recorded in the child's own memory, which the parent does not see, so they
        // are turned into an exit status. An ASSERT that fails in fullDiskCases only returns from
        // that function, and HasFailure reports it here.
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = -1;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no small file system to fill: " << test::readFile(why);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "a full-disk case failed (its message is above)";
}
