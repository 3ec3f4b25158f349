#include "engine/platform/KeyValueStore.h"

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <variant>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMemory = ":memory:";

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS kv ("
                                "key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL"
                                ") STRICT, WITHOUT ROWID";

using Value = std::variant<sqlite3_int64, std::string>;

bool isCorruption(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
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

/// True when `path` exists and this process may read it but not write it.
bool isReadOnly(const std::string& path) {
    return access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0 &&
           access(path.c_str(), R_OK) == 0;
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

} // namespace

struct KeyValueStore::Impl {
    std::string path;      ///< the file asked for
    bool inMemory = false; ///< the file could not be used: values live in memory this run
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;

    ~Impl() { closeDb(); }

    void closeStatements() {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_finalize(erase);
        select = upsert = erase = nullptr;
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
    /// then sets it up: WAL with full sync, the table, the statements.
    std::string configure(int& code) {
        sqlite3_extended_result_codes(db, 1);
        code = sqlite3_busy_timeout(db, 2000);
        if (code != SQLITE_OK) return sqlite3_errmsg(db);
        std::string check;
        code = queryText("PRAGMA quick_check", check);
        if (code != SQLITE_OK) return sqlite3_errmsg(db);
        if (check != "ok") {
            code = SQLITE_CORRUPT;
            return "integrity check: " + check;
        }
        // A table of that name from something else: our statements do not fit it.
        std::string tables;
        code = queryText("SELECT count(*) FROM sqlite_schema WHERE name = 'kv'", tables);
        if (code != SQLITE_OK) return sqlite3_errmsg(db);
        if (tables != "0" && (code = prepareStatements()) != SQLITE_OK) return sqlite3_errmsg(db);

        // The journal mode answers with the mode in force; an in-memory store says "memory".
        std::string mode;
        code = queryText("PRAGMA journal_mode=WAL", mode);
        if (code != SQLITE_OK) return sqlite3_errmsg(db);
        if (!inMemory && mode != "wal") {
            code = SQLITE_ERROR;
            return "journal mode is " + mode + ", not wal";
        }
        for (const char* sql : {"PRAGMA synchronous=FULL", kSchema}) {
            code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            if (code != SQLITE_OK) return sqlite3_errmsg(db);
        }
        if (!select && (code = prepareStatements()) != SQLITE_OK) return sqlite3_errmsg(db);
        return {};
    }

    int prepareStatements() {
        const std::pair<const char*, sqlite3_stmt**> statements[] = {
            {"SELECT value FROM kv WHERE key = ?1", &select},
            {"INSERT INTO kv (key, value) VALUES (?1, ?2) "
             "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
             &upsert},
            {"DELETE FROM kv WHERE key = ?1", &erase},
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

    /// Opens the store at `file`: the file itself, else a fresh file after moving the bad one
    /// aside, else memory. Each problem is one log line. False when only memory was left.
    bool open(const std::string& file) {
        closeDb();
        path = file;
        inMemory = false;
        std::error_code ec;
        const fs::path parent = fs::path(file).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec);
        int code = SQLITE_OK;
        if (isReadOnly(file)) return openCopy(file);
        std::string problem = headerProblem(file);
        if (problem.empty()) {
            problem = tryOpen(file, code);
            if (problem.empty()) return true;
        }
        if (exists(file)) {
            const std::string aside = moveAside(file);
            if (!aside.empty()) {
                const std::string again = tryOpen(file, code);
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

    /// Copies the store file `file` into the fresh in-memory database `db`; the error text, or
    /// empty when copied.
    std::string copyFile(const std::string& file) {
        if (!headerProblem(file).empty()) return "it is not a store";
        sqlite3* source = nullptr;
        int code = sqlite3_open_v2(file.c_str(), &source, SQLITE_OPEN_READONLY, nullptr);
        if (code == SQLITE_OK) {
            sqlite3_backup* backup = sqlite3_backup_init(db, "main", source, "main");
            code = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(db);
            sqlite3_backup_finish(backup);
            if (code == SQLITE_DONE) code = SQLITE_OK;
        }
        std::string problem = code == SQLITE_OK ? "" : sqlite3_errstr(code);
        sqlite3_close_v2(source);
        return problem;
    }

    /// Opens a copy in memory of the read-only store `file` (an empty store when the file does
    /// not read as one). The file is not moved aside: it was made read-only on purpose, or the
    /// device is, and it stays as it is. Always false: nothing reaches the file.
    bool openCopy(const std::string& file) {
        inMemory = true;
        int code =
            sqlite3_open_v2(kMemory, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        std::string problem = code == SQLITE_OK ? copyFile(file) : sqlite3_errstr(code);
        if (problem.empty()) problem = configure(code); // checks the copy, makes the statements
        if (!problem.empty()) {
            closeDb();
            tryOpen(kMemory, code);
            Log::print("KeyValueStore: %s is read-only and could not be read (%s); values are "
                       "kept in memory for this run",
                       file.c_str(), problem.c_str());
        } else {
            Log::print("KeyValueStore: %s is read-only; its values are used and changes are kept "
                       "in memory for this run",
                       file.c_str());
        }
        return false;
    }

    /// After a failed statement: a store found corrupt in use is replaced as at opening.
    void failed(const char* what, int code) {
        Log::print("KeyValueStore: %s failed in %s: %s", what, path.c_str(), sqlite3_errstr(code));
        if (isCorruption(code) && !inMemory) open(path);
    }

    bool bindKey(sqlite3_stmt* statement, const std::string& key) {
        const int code = sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()),
                                           SQLITE_TRANSIENT);
        if (code == SQLITE_OK) return true;
        finish(statement);
        failed("binding a key", code);
        return false;
    }

    static void finish(sqlite3_stmt* statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

    std::optional<Value> read(const std::string& key) {
        if (!select || key.size() > INT_MAX || !bindKey(select, key)) return std::nullopt;
        std::optional<Value> value;
        const int code = sqlite3_step(select);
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

    /// Runs a write statement whose key is bound first and the rest by `bindRest`; true once
    /// it has committed (each statement is its own transaction).
    template <typename BindRest>
    bool write(sqlite3_stmt* statement, const char* what, const std::string& key,
               BindRest bindRest) {
        if (!statement || key.size() > INT_MAX || !bindKey(statement, key)) return false;
        int code = bindRest(statement);
        if (code == SQLITE_OK) code = sqlite3_step(statement);
        finish(statement);
        if (code == SQLITE_DONE) return true;
        failed(what, code);
        return false;
    }

    /// Tells the write observer, if any, of a committed write.
    void committed(const std::string& key, decltype(Write::value) value) {
        if (writeObserver()) writeObserver()(Write{key, std::move(value), !inMemory});
    }

    void put(const std::string& key, sqlite3_int64 value) {
        if (write(upsert, "writing", key,
                  [value](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 2, value); }))
            committed(key, static_cast<long long>(value));
    }

    void put(const std::string& key, const std::string& value) {
        if (value.size() > INT_MAX) return;
        if (write(upsert, "writing", key, [&value](sqlite3_stmt* s) {
                return sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()),
                                         SQLITE_TRANSIENT);
            }))
            committed(key, value);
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
    impl_->put(key, value ? 1 : 0);
}

void KeyValueStore::setInt(const std::string& key, int value) {
    impl_->put(key, value);
}

void KeyValueStore::setString(const std::string& key, const std::string& value) {
    impl_->put(key, value);
}

bool KeyValueStore::hasKey(const std::string& key) {
    return impl_->read(key).has_value();
}

void KeyValueStore::remove(const std::string& key) {
    if (impl_->write(impl_->erase, "removing", key, [](sqlite3_stmt*) { return SQLITE_OK; }))
        impl_->committed(key, std::monostate());
}

void KeyValueStore::setWriteObserver(WriteObserver observer) {
    writeObserver() = std::move(observer);
}

const std::string& KeyValueStore::getPath() const {
    return impl_->path;
}

} // namespace engine
