#include "engine/platform/KeyValueStore.h"

#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStoreSchema.h"
#include "engine/platform/Log.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <thread>
#include <variant>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMemory = ":memory:";

/// How long opening waits for another process to let go of the file (ms). Another runner on
/// the same folder holds it for a commit at a time, well under a millisecond.
constexpr int kOpenWaitMs = 2000;
/// How long a write during play waits for the lock (ms), and while writes are failing: a
/// write must not hold the frame for long, and the next write tries again.
constexpr int kWriteWaitMs = 250;
constexpr int kRetryWaitMs = 0;

using Value = std::variant<sqlite3_int64, std::string>;

bool isCorruption(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

/// Moves the store file (and its write-ahead log) to a free name beside it; never replaces an
/// existing file. Returns the new name, or empty when it could not be moved.
std::string moveAside(const std::string& path) {
    for (int n = 1; n < 1000; ++n) {
        const std::string target = path + ".corrupt-" + std::to_string(n);
        if (exists(target) || exists(target + "-wal")) continue;
        std::error_code ec;
        fs::rename(path, target, ec);
        if (ec) return {};
        // The old log must not be replayed into the fresh file; the index is rebuilt anyway.
        if (exists(path + "-wal")) fs::rename(path + "-wal", target + "-wal", ec);
        fs::remove(path + "-shm", ec);
        return target;
    }
    return {};
}

/// True when `path` exists and this process may read it but not write it or its folder (SQLite
/// makes its log and index files beside it).
bool isReadOnly(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return access(path.c_str(), F_OK) == 0 && access(path.c_str(), R_OK) == 0 &&
           (access(path.c_str(), W_OK) != 0 ||
            access(folder.empty() ? "." : folder.c_str(), W_OK) != 0);
}

/// A file URI for `path` that opens it as immutable: read without locks or index file, which
/// a WAL-mode file in a folder we may not write, or on a full disk, needs (with no log beside
/// it, nothing is missed).
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?immutable=1";
}

/// True when no write-ahead log with content lies beside `path` (a failed open may leave an
/// empty one).
bool logIsEmpty(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path + "-wal", ec);
    return ec || size == 0;
}

/// Gives the write-ahead log and the index SQLite keeps beside the writable store `path` the
/// store's own permissions when they have lost them: a run on a read-only store leaves them
/// behind as read-only as the store was then, and SQLite opens such files read-only, so that
/// every later write would fail. Nothing is removed or rewritten (another process may have
/// them open, and SQLite alone decides what their contents are worth); only files of ours are
/// changed. Returns the names changed, for the log.
std::string restoreSideFileModes(const std::string& path) {
    struct stat store {};
    if (stat(path.c_str(), &store) != 0 || access(path.c_str(), W_OK) != 0) return {};
    std::string changed;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = path + suffix;
        if (access(side.c_str(), F_OK) != 0 || access(side.c_str(), W_OK) == 0) continue;
        const int fd = ::open(side.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat file {};
        if (fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == geteuid() &&
            fchmod(fd, (file.st_mode | store.st_mode) & 0777) == 0)
            changed += (changed.empty() ? "" : ", ") + side;
        ::close(fd);
    }
    return changed;
}

KeyValueStore::WriteObserver& writeObserver() {
    static KeyValueStore::WriteObserver observer;
    return observer;
}

/// Why `path` is surely not a database, judged from its first bytes; empty when it may be one
/// (or is absent or empty). Such a file is moved aside before SQLite opens it: SQLite would
/// otherwise already have touched a log lying beside it.
std::string headerProblem(const std::string& path) {
    static const char kMagic[16] = "SQLite format 3"; // with its NUL, 16 bytes
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    char head[sizeof kMagic];
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (got == 0 || (got == sizeof head && std::equal(head, head + got, kMagic))) return {};
    return "no database header";
}

/// The outcome of one attempt to open the store file.
enum class Outcome {
    Open,      ///< ready for reads and writes
    Bad,       ///< corrupt, or not a store of ours: to be moved aside
    Transient, ///< usable later (locked, disk full, I/O, permissions): kept as it is
};

Outcome outcomeOf(int code) {
    return code == SQLITE_OK    ? Outcome::Open
           : isCorruption(code) ? Outcome::Bad
                                : Outcome::Transient;
}

} // namespace

struct KeyValueStore::Impl {
    std::string path;      ///< the file asked for
    bool inMemory = false; ///< the file could not be used: values live in memory this run
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsertSmall = nullptr;
    sqlite3_stmt* upsertLarge = nullptr;
    sqlite3_stmt* eraseSmall = nullptr;
    sqlite3_stmt* eraseLarge = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    /// Writes that have not reached the file yet (none for a removed key), in key order; they
    /// are what reads see and go in with the next write that commits.
    std::map<std::string, std::optional<Value>> pending;

    ~Impl() {
        if (!pending.empty()) flush();
        closeDb();
    }

    void closeStatements() {
        for (sqlite3_stmt** statement : {&select, &upsertSmall, &upsertLarge, &eraseSmall,
                                         &eraseLarge, &begin, &commit, &rollback}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
    }

    void closeDb() {
        closeStatements();
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    /// Opens `file` with the schema and the statements; on failure returns the error text and
    /// leaves nothing open. `code` receives SQLite's result code.
    std::string tryOpen(const std::string& file, int& code) {
        code =
            sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        std::string problem;
        if (code == SQLITE_OK)
            problem = configure(code);
        else
            problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        if (!problem.empty()) closeDb();
        return problem;
    }

    /// Checks the file before changing anything in it (a bad file is moved aside as it was),
    /// then sets it up: WAL with full sync, the tables brought up to date, the statements.
    /// A file that is not a store of ours gives SQLITE_NOTADB.
    std::string configure(int& code) {
        sqlite3_extended_result_codes(db, 1);
        code = sqlite3_busy_timeout(db, kOpenWaitMs);
        if (code != SQLITE_OK) return sqlite3_errmsg(db);
        std::string check;
        code = queryText("PRAGMA quick_check", check);
        if (code != SQLITE_OK) return sqlite3_errmsg(db);
        if (check != "ok") {
            code = SQLITE_CORRUPT;
            return "integrity check: " + check;
        }
        store::Shape shape = store::Shape::Foreign;
        std::string foreign;
        code = store::readShape(db, shape, foreign);
        if (code != SQLITE_OK) return sqlite3_errmsg(db);
        if (shape == store::Shape::Foreign) {
            code = SQLITE_NOTADB;
            return "not a store: " + foreign;
        }
        if (shape == store::Shape::Unwritable && !inMemory) { // read for the run, as read-only
            code = SQLITE_READONLY;
            return foreign;
        }

        // The journal mode answers with the mode in force; an in-memory store says "memory".
        std::string mode;
        code = queryText("PRAGMA journal_mode=WAL", mode);
        if (code != SQLITE_OK) return sqlite3_errmsg(db);
        if (!inMemory && mode != "wal") {
            code = SQLITE_ERROR;
            return "journal mode is " + mode + ", not wal";
        }
        code = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) return sqlite3_errmsg(db);
        if (shape == store::Shape::Empty || shape == store::Shape::Older) {
            code = store::bringUpToDate(db, foreign);
            if (code != SQLITE_OK) return foreign.empty() ? sqlite3_errmsg(db) : foreign;
        }
        if ((code = prepareStatements()) != SQLITE_OK) return sqlite3_errmsg(db);
        sqlite3_busy_timeout(db, kWriteWaitMs);
        return {};
    }

    int prepareStatements() {
        const std::pair<const char*, sqlite3_stmt**> statements[] = {
            // A key is in one table only; the large one is not looked at when kv has it.
            {"SELECT value FROM kv WHERE key = ?1 UNION ALL "
             "SELECT value FROM kv_large WHERE key = ?1 LIMIT 1",
             &select},
            {"INSERT INTO kv (key, value) VALUES (?1, ?2) "
             "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
             &upsertSmall},
            {"INSERT INTO kv_large (key, value) VALUES (?1, ?2) "
             "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
             &upsertLarge},
            {"DELETE FROM kv WHERE key = ?1", &eraseSmall},
            {"DELETE FROM kv_large WHERE key = ?1", &eraseLarge},
            {"BEGIN IMMEDIATE", &begin},
            {"COMMIT", &commit},
            {"ROLLBACK", &rollback},
        };
        for (const auto& [sql, statement] : statements) {
            const int code =
                sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
            if (code != SQLITE_OK) return code;
        }
        return SQLITE_OK;
    }

    /// Runs `sql` and keeps the first column of its first row as text.
    int queryText(const char* sql, std::string& out) {
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (code != SQLITE_OK) return code;
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
            code = SQLITE_OK;
        } else if (code == SQLITE_DONE) {
            code = SQLITE_OK;
        }
        sqlite3_finalize(statement);
        return code;
    }

    /// Opens `file`, trying again while another process holds it, up to kOpenWaitMs in all
    /// (SQLite's busy timeout does not cover every lock met while a file is being created).
    std::string openWaiting(const std::string& file, int& code) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenWaitMs);
        for (;;) {
            std::string problem = tryOpen(file, code);
            if (!isBusy(code) || std::chrono::steady_clock::now() >= until) return problem;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    /// Opens the store at `file`. A sound file is used; a corrupt one, or one that is not a
    /// store of ours, is moved aside and a fresh store started; a file that cannot be used for
    /// now (locked, disk full, no write permission) stays as it is and its values are used from
    /// memory for this run. Each problem is one log line. False unless the file is in use.
    bool open(const std::string& file) {
        closeDb();
        path = file;
        inMemory = false;
        std::error_code ec;
        const fs::path parent = fs::path(file).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        int code = SQLITE_OK;
        if (file == kMemory) { // asked for: a store for this run only (tools, tests)
            inMemory = true;
            return tryOpen(kMemory, code).empty();
        }
        if (isReadOnly(file)) return openCopy(file, "");
        std::string problem = headerProblem(file);
        if (problem.empty()) {
            const std::string restored = restoreSideFileModes(file);
            if (!restored.empty())
                Log::print("KeyValueStore: %s had lost the store's permissions (a run on a "
                           "read-only store leaves them so); given them back",
                           restored.c_str());
            problem = openWaiting(file, code);
            if (outcomeOf(code) == Outcome::Open) return true;
            if (outcomeOf(code) == Outcome::Transient && exists(file))
                return openCopy(file, problem);
        }
        if (exists(file)) {
            const std::string aside = moveAside(file);
            if (!aside.empty()) {
                const std::string again = openWaiting(file, code);
                if (again.empty()) {
                    Log::print("KeyValueStore: %s could not be used (%s); moved to %s and a "
                               "fresh store started",
                               file.c_str(), problem.c_str(), aside.c_str());
                    return true;
                }
                problem += "; moved to " + aside + ", and a fresh store failed too: " + again;
            } else {
                problem += "; it could not be moved aside";
            }
        }
        inMemory = true;
        tryOpen(kMemory, code);
        Log::print("KeyValueStore: %s could not be opened (%s); values are kept in memory for "
                   "this run",
                   file.c_str(), problem.c_str());
        return false;
    }

    /// Copies the store file `file` into the in-memory database `db` through a read-only
    /// connection opened as `name`; SQLite's result code.
    int copyFrom(const std::string& name, int flags, int waitMs) {
        sqlite3* source = nullptr;
        int code = sqlite3_open_v2(name.c_str(), &source, SQLITE_OPEN_READONLY | flags, nullptr);
        if (code == SQLITE_OK) {
            sqlite3_busy_timeout(source, waitMs);
            sqlite3_backup* backup = sqlite3_backup_init(db, "main", source, "main");
            code = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(db);
            sqlite3_backup_finish(backup);
            if (code == SQLITE_DONE) code = SQLITE_OK;
        }
        sqlite3_close_v2(source);
        return code;
    }

    /// Copies the store file `file` into the fresh in-memory database `db`; the error text, or
    /// empty when copied. A file in a folder we may not write is read as immutable when it
    /// cannot be read otherwise; a locked one is not (its pages may be half written). Waits for
    /// a lock up to `waitMs`.
    std::string copyFile(const std::string& file, int waitMs) {
        if (!headerProblem(file).empty()) return "it is not a store";
        int code = copyFrom(file, 0, waitMs);
        if (code != SQLITE_OK && !isBusy(code) && logIsEmpty(file))
            code = copyFrom(immutableUri(file), SQLITE_OPEN_URI, 0);
        return code == SQLITE_OK ? "" : sqlite3_errstr(code);
    }

    /// Opens a copy in memory of the store `file` that cannot be written now (an empty store
    /// when the file does not read as one); `why` is why it cannot be written, empty when it is
    /// read-only to us. The file is not moved aside: a read-only file was made so on purpose,
    /// or the device is, and a locked or full one is sound; it stays as it is and the next run
    /// tries again. Always false: nothing reaches the file this run.
    bool openCopy(const std::string& file, const std::string& why) {
        inMemory = true;
        int code =
            sqlite3_open_v2(kMemory, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // After a failed open the lock has been waited for already.
        std::string problem = code == SQLITE_OK ? copyFile(file, why.empty() ? kOpenWaitMs : 0)
                                                : sqlite3_errstr(code);
        if (problem.empty()) problem = configure(code); // checks the copy, makes the statements
        const std::string state = why.empty() ? "is read-only" : "cannot be written (" + why + ")";
        if (!problem.empty()) {
            closeDb();
            tryOpen(kMemory, code);
            Log::print("KeyValueStore: %s %s and could not be read (%s); it is kept as it is and "
                       "values are kept in memory for this run",
                       file.c_str(), state.c_str(), problem.c_str());
        } else {
            Log::print("KeyValueStore: %s %s; its values are used and changes are kept in memory "
                       "for this run",
                       file.c_str(), state.c_str());
        }
        return false;
    }

    /// After a failed statement: a store found corrupt in use is replaced as at opening.
    void failed(const char* what, int code) {
        Log::print("KeyValueStore: %s failed in %s: %s", what, path.c_str(), sqlite3_errstr(code));
        if (isCorruption(code) && !inMemory) open(path);
    }

    static int bindKey(sqlite3_stmt* statement, const std::string& key) {
        return sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()),
                                 SQLITE_TRANSIENT);
    }

    static void finish(sqlite3_stmt* statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

    std::optional<Value> read(const std::string& key) {
        if (const auto it = pending.find(key); it != pending.end()) return it->second;
        if (!select || key.size() > INT_MAX) return std::nullopt;
        int code = bindKey(select, key);
        if (code != SQLITE_OK) {
            finish(select);
            failed("binding a key", code);
            return std::nullopt;
        }
        std::optional<Value> value;
        code = sqlite3_step(select);
        if (code == SQLITE_ROW) {
            if (sqlite3_column_type(select, 0) == SQLITE_INTEGER) {
                value = sqlite3_column_int64(select, 0);
            } else if (sqlite3_column_type(select, 0) == SQLITE_TEXT) {
                const unsigned char* text = sqlite3_column_text(select, 0);
                const int bytes = sqlite3_column_bytes(select, 0);
                value = std::string(text ? reinterpret_cast<const char*>(text) : "",
                                    static_cast<std::size_t>(bytes));
            } else {
                value = std::string(); // another type (not written by us): present, unusable
            }
        }
        finish(select);
        if (code != SQLITE_ROW && code != SQLITE_DONE) {
            failed("reading", code);
            return std::nullopt;
        }
        return value;
    }

    /// Runs one write statement on `key` (and `value`, when given); SQLite's result code.
    static int step(sqlite3_stmt* statement, const std::string& key, const Value* value) {
        int code = bindKey(statement, key);
        if (code == SQLITE_OK && value) {
            if (const auto* number = std::get_if<sqlite3_int64>(value)) {
                code = sqlite3_bind_int64(statement, 2, *number);
            } else {
                const std::string& text = std::get<std::string>(*value);
                code = sqlite3_bind_text(statement, 2, text.data(), static_cast<int>(text.size()),
                                         SQLITE_TRANSIENT);
            }
        }
        if (code == SQLITE_OK) code = sqlite3_step(statement);
        finish(statement);
        return code == SQLITE_DONE ? SQLITE_OK : code;
    }

    /// Puts `value` (none: removes the key) into the table its size belongs in and takes the
    /// key out of the other one.
    int apply(const std::string& key, const std::optional<Value>& value) {
        if (!value) {
            const int code = step(eraseSmall, key, nullptr);
            return code == SQLITE_OK ? step(eraseLarge, key, nullptr) : code;
        }
        const auto* text = std::get_if<std::string>(&*value);
        const bool large =
            key.size() + (text ? text->size() : sizeof(sqlite3_int64)) > store::kLargeRow;
        const int code = step(large ? upsertLarge : upsertSmall, key, &*value);
        return code == SQLITE_OK ? step(large ? eraseSmall : eraseLarge, key, nullptr) : code;
    }

    /// Commits every pending write in one transaction; SQLite's result code. Nothing is
    /// written when it fails, and the writes stay pending.
    int flush() {
        if (!begin) return SQLITE_MISUSE;
        int code = sqlite3_step(begin);
        sqlite3_reset(begin);
        if (code != SQLITE_DONE) return code;
        code = SQLITE_OK;
        for (auto it = pending.begin(); code == SQLITE_OK && it != pending.end(); ++it)
            code = apply(it->first, it->second);
        if (code == SQLITE_OK) {
            code = sqlite3_step(commit);
            sqlite3_reset(commit);
            if (code == SQLITE_DONE) code = SQLITE_OK;
        }
        if (code != SQLITE_OK && !sqlite3_get_autocommit(db)) {
            sqlite3_step(rollback);
            sqlite3_reset(rollback);
        }
        return code;
    }

    /// One write of the game: it commits together with any writes still pending, or, when the
    /// file cannot take it now (locked, disk full, I/O), it stays pending in memory for this
    /// run and the next write tries again. The first failure of a series is logged, and so is
    /// the write that catches up.
    void put(const std::string& key, std::optional<Value> value) {
        if (key.size() > INT_MAX) return;
        if (value) {
            const auto* text = std::get_if<std::string>(&*value);
            if (text && text->size() > INT_MAX) return;
        }
        const bool wasFailing = !pending.empty();
        pending[key] = std::move(value);
        int code = flush();
        if (isCorruption(code) && !inMemory) {
            failed("writing", code); // a fresh store is opened; the pending writes go into it
            code = flush();
        }
        if (code == SQLITE_OK) {
            if (wasFailing) {
                Log::print("KeyValueStore: the %zu changes kept in memory were written to %s",
                           pending.size(), path.c_str());
                sqlite3_busy_timeout(db, kWriteWaitMs);
            }
            auto written = std::move(pending);
            pending.clear();
            for (auto& [writtenKey, writtenValue] : written)
                committed(writtenKey, std::move(writtenValue), !inMemory);
            return;
        }
        if (!wasFailing) {
            Log::print("KeyValueStore: writing to %s failed (%s); changes are kept in memory "
                       "and written when the file takes them",
                       path.c_str(), sqlite3_errstr(code));
            if (db) sqlite3_busy_timeout(db, kRetryWaitMs);
        }
        committed(key, pending[key], false);
    }

    /// Tells the write observer, if any, of a write.
    static void committed(const std::string& key, const std::optional<Value>& value, bool durable) {
        if (!writeObserver()) return;
        Write write{key, std::monostate(), durable};
        if (value) {
            if (const auto* number = std::get_if<sqlite3_int64>(&*value))
                write.value = static_cast<long long>(*number);
            else
                write.value = std::get<std::string>(*value);
        }
        writeObserver()(write);
    }
};

namespace {

std::unique_ptr<KeyValueStore>& shared() {
    static std::unique_ptr<KeyValueStore> store;
    return store;
}

} // namespace

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {}

KeyValueStore::~KeyValueStore() = default;

KeyValueStore& KeyValueStore::getInstance() {
    if (!shared()) open(Files::getInstance().getWritablePath() + "store.sqlite");
    return *shared();
}

bool KeyValueStore::open(const std::string& path) {
    close();
    shared().reset(new KeyValueStore());
    return shared()->impl_->open(path);
}

void KeyValueStore::close() {
    shared().reset();
}

bool KeyValueStore::getBool(const std::string& key, bool defaultValue) {
    const std::optional<Value> value = impl_->read(key);
    if (!value || !std::holds_alternative<sqlite3_int64>(*value)) return defaultValue;
    return std::get<sqlite3_int64>(*value) != 0;
}

int KeyValueStore::getInt(const std::string& key, int defaultValue) {
    const std::optional<Value> value = impl_->read(key);
    if (!value || !std::holds_alternative<sqlite3_int64>(*value)) return defaultValue;
    const sqlite3_int64 number = std::get<sqlite3_int64>(*value);
    return number < INT_MIN || number > INT_MAX ? defaultValue : static_cast<int>(number);
}

std::string KeyValueStore::getString(const std::string& key, const std::string& defaultValue) {
    const std::optional<Value> value = impl_->read(key);
    if (!value || !std::holds_alternative<std::string>(*value)) return defaultValue;
    return std::get<std::string>(*value);
}

void KeyValueStore::setBool(const std::string& key, bool value) {
    impl_->put(key, Value(sqlite3_int64(value ? 1 : 0)));
}

void KeyValueStore::setInt(const std::string& key, int value) {
    impl_->put(key, Value(sqlite3_int64(value)));
}

void KeyValueStore::setString(const std::string& key, const std::string& value) {
    impl_->put(key, Value(value));
}

bool KeyValueStore::hasKey(const std::string& key) {
    return impl_->read(key).has_value();
}

void KeyValueStore::remove(const std::string& key) {
    impl_->put(key, std::nullopt);
}

void KeyValueStore::setWriteObserver(WriteObserver observer) {
    writeObserver() = std::move(observer);
}

const std::string& KeyValueStore::getPath() const {
    return impl_->path;
}

} // namespace engine
