/*
 * Drives the process-wide key-value store through real SQLite files, with a temporary folder for
 * each test. The fixture opens the store before a test body and closes it afterwards. A body
 * writes through the store, then checks the result by reading back, by reopening the same path, or
 * through a separate SQL connection that sees what the file holds. The later tests cover failure:
 * a writer killed in its loop, files that cannot serve as a store, and a path where no file can
 * exist. Because the store is shared, tests that need another path close it first.
 */
#include "engine/platform/KeyValueStore.h"

#include "FileSyncs.h"
#include "SqlOnFile.h"
#include "support/TempFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using engine::KeyValueStore;

namespace {

class KeyValueStoreTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(KeyValueStore::open(path)); }
    // Some bodies leave the store closed already, so close() has to accept a second call.
    void TearDown() override { KeyValueStore::close(); }
    // After close() this opens a store in the writable folder, as the last test expects, so a body
    // that closes the store has to open its own path before coming here.
    KeyValueStore& store() { return KeyValueStore::getInstance(); }

    static std::string sql(const std::string& file, const std::string& statement) {
        return test::sqlOnFile(file, statement);
    }

    test::TempFolder folder;
    // Built from `folder`, which therefore has to stay declared above it.
    std::string path = folder / "store.sqlite";
};

} // namespace

TEST_F(KeyValueStoreTest, AbsentKeysGiveTheirDefaults) {
    EXPECT_FALSE(store().hasKey("k"));
    EXPECT_FALSE(store().getBool("k"));
    EXPECT_TRUE(store().getBool("k", true));
    EXPECT_EQ(store().getInt("k"), 0);
    EXPECT_EQ(store().getInt("k", -7), -7);
    EXPECT_EQ(store().getString("k"), "");
    EXPECT_EQ(store().getString("k", "none"), "none");
}

TEST_F(KeyValueStoreTest, EachTypeReadsBackAndOtherTypesGiveTheDefault) {
    // The text takes 6 + 1 + 1 + 9 = 17 bytes in UTF-8, and the 18th is the literal's own
    // terminator. The value thus has a zero byte in the middle and one at the end, and both are
    // lost if the store measures text as a C string.
    const std::string awkward("改行\n\0終わり", 18);
    store().setBool("bool", true);
    store().setBool("false", false);
    store().setInt("min", INT_MIN);
    store().setInt("max", INT_MAX);
    store().setString("text", awkward);
    store().setString("empty", "");
    store().setString("", "empty key");

    EXPECT_TRUE(store().getBool("bool"));
    // The default is the opposite of the stored value, so a lost key cannot pass for a stored
    // false. The "empty" check below works the same way.
    EXPECT_FALSE(store().getBool("false", true));
    EXPECT_EQ(store().getInt("min"), INT_MIN);
    EXPECT_EQ(store().getInt("max"), INT_MAX);
    EXPECT_EQ(store().getString("text"), awkward);
    EXPECT_TRUE(store().hasKey("empty"));
    EXPECT_EQ(store().getString("empty", "default"), "");
    EXPECT_EQ(store().getString(""), "empty key");
    // A bool is stored as 0/1 and reads as an integer; text never reads as a number.
    EXPECT_EQ(store().getInt("bool"), 1);
    EXPECT_EQ(store().getInt("text", 5), 5);
    EXPECT_FALSE(store().getBool("text"));
    EXPECT_EQ(store().getString("max", "d"), "d");
}

TEST_F(KeyValueStoreTest, WritesOverwriteAndRemoveAndPersist) {
    store().setInt("score", 1);
    store().setInt("score", 2);
    store().setString("kind", "int");
    store().setInt("kind", 3); // a key may change its type
    store().setString("gone", "x");
    store().remove("gone");
    store().remove("never there");

    KeyValueStore::close();
    ASSERT_TRUE(KeyValueStore::open(path));
    EXPECT_EQ(store().getInt("score"), 2);
    EXPECT_EQ(store().getInt("kind"), 3);
    EXPECT_FALSE(store().hasKey("gone"));
    // The two rows are "score" and "kind": overwriting, changing type and removing must leave no
    // extra row behind.
    EXPECT_EQ(sql(path, "SELECT count(*) FROM kv"), "2");
}

TEST_F(KeyValueStoreTest, FileIsDurableStrictAndNothingIsCached) {
    store().setInt("level", 4);
    EXPECT_EQ(sql(path, "PRAGMA journal_mode"), "wal");
    const std::string schema = sql(path, "SELECT sql FROM sqlite_schema WHERE name = 'kv'");
    EXPECT_NE(schema.find("STRICT"), std::string::npos) << schema;
    EXPECT_NE(schema.find("WITHOUT ROWID"), std::string::npos) << schema;
    // Another writer changes the file: the open store must read the new value.
    sql(path, "UPDATE kv SET value = 9 WHERE key = 'level'");
    EXPECT_EQ(store().getInt("level"), 9);
    // Every commit waits for the disk (synchronous=FULL): in WAL mode a weaker setting syncs
    // only at checkpoints, and a power cut could take back progress the game had shown.
    const std::uint64_t before = test::fileSyncs();
    for (int i = 0; i < 5; ++i)
        store().setInt("level", i);
    // The count is a lower bound, one sync for each of the five commits, since SQLite may sync
    // more often, for instance at a checkpoint.
    EXPECT_GE(test::fileSyncs() - before, 5u);
}

TEST_F(KeyValueStoreTest, SurvivesAWriterKilledMidWrite) {
    KeyValueStore::close(); // a connection must not cross fork()
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        engine::Log::setStderr(false);
        KeyValueStore::open(path);
        // The loop has no normal exit: the child ends by SIGKILL or _exit, so it never returns
        // into the test runner it inherited from the parent. Each round commits the numbered key
        // first, then "last", then reports i.
        for (int i = 0;; ++i) {
            KeyValueStore::getInstance().setInt("key" + std::to_string(i % 500), i);
            KeyValueStore::getInstance().setInt("last", i);
            // Reported only once both writes returned, i.e. were committed.
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // The parent has to drop its copy of the write end, or the draining read below would never see
    // end of file and would block after the child's death.
    close(pipeFds[1]);
    int committed = -1;
    // By 300 reports the child is well into its loop, so the kill lands among writes and not
    // during the opening of the store.
    while (committed < 300)
        ASSERT_EQ(read(pipeFds[0], &committed, sizeof committed),
                  static_cast<ssize_t>(sizeof committed));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Drain what the child reported before it died.
    int more = 0;
    while (read(pipeFds[0], &more, sizeof more) == sizeof more)
        committed = more;
    close(pipeFds[0]);
    // Tells death by the signal from an early _exit(1), which would mean that the child had failed
    // by itself.
    ASSERT_TRUE(WIFSIGNALED(status));

    engine::LogCapture log;
    ASSERT_TRUE(KeyValueStore::open(path));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    const int last = store().getInt("last", -1);
    // Every reported commit is there; at most the write in flight when killed is extra.
    EXPECT_GE(last, committed);
    // If the child dies after committing "last" = 301 but before reporting it, `committed` is 300
    // and `last` is 301. No further round can have started, because the report comes first.
    EXPECT_LE(last, committed + 1);
    // Holds even if the kill fell between the two writes of a round: the next value goes to a
    // different key, so with `last` = 742 key242 still holds 742 while key243 may already hold
    // 743.
    EXPECT_EQ(store().getInt("key" + std::to_string(last % 500), -1), last);
    EXPECT_EQ(sql(path, "PRAGMA integrity_check"), "ok");
}

TEST_F(KeyValueStoreTest, BadFilesAreMovedAsideAndAFreshStoreStarts) {
    KeyValueStore::close();
    std::string validHead;
    {
        const std::string scratch = folder / "scratch.sqlite";
        // A 20000-byte blob needs about twenty pages of 1024 bytes, so the three pages kept below
        // begin with a valid header yet lack most of the database.
        sql(scratch, "PRAGMA page_size=1024; CREATE TABLE t(a); INSERT INTO t "
                     "VALUES(randomblob(20000));");
        validHead = test::readFile(scratch).substr(0, 1024 * 3); // header page kept, rest cut
    }
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> make;
    };
    const Case cases[] = {
        {"text", [](const std::string& f) { std::ofstream(f) << "this is not a database\n"; }},
        {"zeros", [](const std::string& f) { std::ofstream(f) << std::string(8192, '\0'); }},
        {"truncated", [&](const std::string& f) { std::ofstream(f) << validHead; }},
        // Files of the wrong shape: each would read every value as its default or fail every
        // write.
        {"foreign table",
         [](const std::string& f) { sql(f, "CREATE TABLE kv(name TEXT, size INTEGER)"); }},
        {"text values",
         [](const std::string& f) {
             // A strict TEXT column turns a stored 2 into '2', and text never reads as a number,
             // so getInt would give its default.
             sql(f, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                    "STRICT, WITHOUT ROWID; INSERT INTO kv VALUES ('StageStatus1-1', '2')");
         }},
        {"integer key",
         [](const std::string& f) {
             // A strict INTEGER key refuses a name such as "fresh", so writing it would fail.
             sql(f, "CREATE TABLE kv (key INTEGER PRIMARY KEY NOT NULL, value ANY NOT NULL) "
                    "STRICT, WITHOUT ROWID");
         }},
        {"extra column",
         [](const std::string& f) {
             // `added` is NOT NULL without a default, so an insert that supplies just a key and a
             // value fails.
             sql(f, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL, "
                    "added INT NOT NULL) STRICT, WITHOUT ROWID");
         }},
        {"not strict",
         [](const std::string& f) {
             // Outside a STRICT table a column declared ANY has numeric affinity: the text "12"
             // would be kept as the integer 12 and no longer read back as a string.
             sql(f, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) "
                    "WITHOUT ROWID");
         }},
        {"trigger that refuses writes",
         [](const std::string& f) {
             // The table itself has the right shape here. Checking the columns of kv is not enough
             // to notice that inserts abort.
             sql(f, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, "
                    "WITHOUT ROWID; CREATE TRIGGER no BEFORE INSERT ON kv BEGIN SELECT "
                    "RAISE(ABORT, 'no'); END");
         }},
        {"another program's database",
         [](const std::string& f) { sql(f, "CREATE TABLE photos (id INTEGER PRIMARY KEY)"); }},
        {"a later version's file without our tables",
         [](const std::string& f) {
             // A higher user_version does not spare a file that lacks the kv table: it is moved
             // aside like the others.
             sql(f, "PRAGMA user_version=3; CREATE TABLE photos (id INTEGER PRIMARY KEY)");
         }},
        {"text with a log beside it",
         [](const std::string& f) {
             std::ofstream(f) << "not a database either";
             std::ofstream(f + "-wal") << "a log that belongs to the bad file";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = folder / (std::string(c.what) + ".sqlite");
        c.make(file);
        // The content and the presence of a log are recorded before open(), which replaces the
        // file and may create a -wal of its own.
        const std::string original = test::readFile(file);
        const bool hadLog = std::filesystem::exists(file + "-wal");
        // Takes the first number, so the bad file has to go to .corrupt-2.
        std::ofstream(file + ".corrupt-1") << "an older bad file";

        engine::LogCapture log;
        EXPECT_TRUE(KeyValueStore::open(file));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(file));
        EXPECT_TRUE(log.contains(file + ".corrupt-2"));
        EXPECT_TRUE(test::readFile(file + ".corrupt-2") == original) << "moved aside unchanged";
        EXPECT_EQ(test::readFile(file + ".corrupt-1"), "an older bad file"); // not overwritten
        if (hadLog) { // the bad file's log goes with it, never replayed into the new one
            EXPECT_EQ(test::readFile(file + ".corrupt-2-wal"),
                      "a log that belongs to the bad file");
        }
        store().setString("fresh", "yes");
        KeyValueStore::close();
        // Reopening shows that the fresh store reached the disk; values held in memory would be
        // gone after close().
        ASSERT_TRUE(KeyValueStore::open(file));
        EXPECT_EQ(store().getString("fresh"), "yes");
        KeyValueStore::close();
    }
}

TEST_F(KeyValueStoreTest, WithNoUsableFileValuesLiveInMemory) {
    KeyValueStore::close();
    // A regular file in the place of a folder makes the path impossible for any user, whereas
    // missing permissions would not stop root.
    const std::string blocker = folder.write("blocker", "a file where a folder should be");
    const std::string file = blocker + "/store.sqlite";
    engine::LogCapture log;
    EXPECT_FALSE(KeyValueStore::open(file));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(file));
    EXPECT_EQ(store().getPath(), file);
    store().setInt("coins", 12);
    EXPECT_EQ(store().getInt("coins"), 12);
    // The fallback must not move or overwrite what blocks the path.
    EXPECT_EQ(test::readFile(blocker), "a file where a folder should be");
}

TEST_F(KeyValueStoreTest, SharedStoreOpensInTheWritableFolder) {
    KeyValueStore::close();
    // Has to come before the next store() call, because that call opens the store and settles its
    // path.
    engine::Files::getInstance().setWritablePath(folder / "data");
    EXPECT_EQ(store().getPath(), folder / "data/store.sqlite");
    store().setBool("opened", true);
    // Files is shared by the whole process, so a path left set would carry over into later tests.
    engine::Files::getInstance().setWritablePath("");
    EXPECT_TRUE(std::filesystem::exists(folder / "data/store.sqlite"));
}
