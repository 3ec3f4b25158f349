/*
 * Creates, changes and inspects a store file directly through SQLite, or as raw bytes. Every
 * SQLite function opens its own connection and closes it before returning, so no state is shared
 * between calls. Failures come back as false or as error text in the result, not as exceptions
 * thrown by SQLite. Both read-only queries go through rowsOf(), which flattens a result into one
 * string.
 */
#include "StoreFile.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace e2e {

// Needs a path without a kv table, because CREATE TABLE fails if one exists. Each insert commits
// by itself, so after a failure, such as a duplicate key, the earlier entries remain in the file
// although the result is false.
bool writeStore(const std::filesystem::path& path,
                const std::vector<std::pair<std::string, StoreValue>>& entries) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; CREATE TABLE kv (key TEXT PRIMARY KEY NOT "
                           "NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO kv (key, value) VALUES (?1, ?2)", -1, &insert,
                                  nullptr) == SQLITE_OK;
    for (const auto& [key, value] : entries) {
        if (!ok) break;
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // In a STRICT table an ANY column keeps the type it is given, so the int 1 and the string
        // "1" are stored differently.
        if (const int* number = std::get_if<int>(&value))
            sqlite3_bind_int(insert, 2, *number);
        else
            sqlite3_bind_text(insert, 2, std::get<std::string>(value).c_str(), -1,
                              SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // Without a reset the statement could not take the bindings of the next entry.
        sqlite3_reset(insert);
    }
    // An unfinalized statement would make the close below return SQLITE_BUSY.
    sqlite3_finalize(insert);
    // Closing the last connection checkpoints the log into the file and removes it.
    return sqlite3_close(db) == SQLITE_OK && ok;
}

// `sql` may hold several statements; execution stops at the first that fails. Rows are discarded,
// since no callback is passed.
std::string runSql(const std::filesystem::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    char* error = nullptr;
    std::string problem;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        problem = db ? sqlite3_errmsg(db) : "cannot open";
    else if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
        problem = error ? error : "failed";
    // The message was copied into `problem` above, so SQLite's buffer can go; freeing null is
    // harmless.
    sqlite3_free(error);
    sqlite3_close(db);
    return problem;
}

namespace {

/// Every value of every row `sql` gives on the file opened read-only, joined by `separator`;
/// SQLite's error text when it gives none.
std::string rowsOf(const std::filesystem::path& path, const char* sql, const char* separator) {
    sqlite3* db = nullptr;
    struct Out {
        std::string text;
        const char* separator;
        bool any = false;
    } out{"", separator};
    // A failed open skips the query and leaves the text empty for the check below. A failed query
    // replaces rows already collected with the error.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_exec(
            db, sql,
            [](void* to, int columns, char** values, char**) {
                auto& o = *static_cast<Out*>(to);
                for (int i = 0; i < columns; ++i) {
                    // `any` decides on the separator because the text may still be empty after a
                    // first empty value. Rows (1, NULL) and (3, 4) joined by commas give "1,,3,4".
                    o.text += (o.any ? o.separator : "") + std::string(values[i] ? values[i] : "");
                    o.any = true;
                }
                return 0;
            },
            &out, nullptr) != SQLITE_OK)
        out.text = db ? sqlite3_errmsg(db) : "cannot open";
    // A successful query without rows also lands here and returns SQLite's message for the
    // no-error state, which keeps it apart from a row holding an empty string.
    if (!out.any && out.text.empty()) out.text = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return out.text;
}

} // namespace

// Columns and rows are joined by the same comma, so select a single column when the row boundaries
// matter.
std::string queryText(const std::filesystem::path& path, const std::string& sql) {
    return rowsOf(path, sql.c_str(), ",");
}

// Several problems arrive as several rows and are joined by semicolons.
std::string integrityCheck(const std::filesystem::path& path) {
    return rowsOf(path, "PRAGMA integrity_check", "; ");
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content, so to alter single bytes, edit the result of readBytes() and write
// it back.
void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace e2e
