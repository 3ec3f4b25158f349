/*
 * Judges an SQLite database by its version number and table definitions, and turns an empty or
 * older one into the current pair of tables. readShape splits the version, lists the schema and
 * hands each known table to checkTable; bringUpToDate runs it again under the write lock before
 * changing anything. Two results travel side by side: the returned code tells whether SQLite
 * itself failed, while a non-empty `why` tells that the queries worked but the contents are
 * unsuitable. A caller must look at the code first, since `shape` is not set when it is an error.
 */
#include "engine/platform/KeyValueStoreSchema.h"

#include <strings.h>

#include <cstdlib>

#include <vector>

namespace engine::store {

namespace {

// checkTable compares a table with these definitions column by column, so a change here needs the
// same change in its `expected` list. IF NOT EXISTS lets the statement pass over a table that an
// older store already has.
constexpr const char* kCreateSmall = "CREATE TABLE IF NOT EXISTS kv ("
                                     "key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL"
                                     ") STRICT, WITHOUT ROWID";
// Being a rowid table, this one gets a separate index for its text key, which SQLite names
// sqlite_autoindex_kv_large_1; readShape has to let that entry through.
constexpr const char* kCreateLarge = "CREATE TABLE IF NOT EXISTS kv_large ("
                                     "key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL"
                                     ") STRICT";

/// Runs `sql` and calls `row` with each result row's columns as text.
template <typename Row>
int eachRow(sqlite3* db, const char* sql, const std::string& parameter, Row row) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code != SQLITE_OK) return code;
    // An empty parameter means the query has no ?1 to bind.
    if (!parameter.empty())
        sqlite3_bind_text(statement, 1, parameter.c_str(), -1, SQLITE_TRANSIENT);
    // The loop ends on SQLITE_DONE or on an error, so `code` still tells the two apart after the
    // statement is finalized.
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<std::string> columns;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            // SQL NULL has no text pointer and becomes an empty string, which keeps the column
            // positions intact for `row`.
            columns.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        row(columns);
    }
    sqlite3_finalize(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

/// Sets `why` when table `name` is not the key-value table we make (STRICT, with or without
/// rowid as `withoutRowid`, columns key TEXT PRIMARY KEY NOT NULL and value ANY NOT NULL).
/// With `moreColumns`, a later version's, the table may have other columns besides, none of
/// them part of the key. Returns SQLite's result code.
int checkTable(sqlite3* db, const std::string& name, bool withoutRowid, bool moreColumns,
               std::string& why) {
    std::vector<std::vector<std::string>> list;
    int code = eachRow(db,
                       "SELECT wr, strict FROM pragma_table_list WHERE schema = 'main' AND "
                       "name = ?1",
                       name, [&](const std::vector<std::string>& row) { list.push_back(row); });
    if (code != SQLITE_OK) return code;
    // No row at all means no such table in the main database. The flags arrive as text, hence the
    // comparison with "1" and "0".
    if (list.size() != 1 || list[0][0] != (withoutRowid ? "1" : "0") || list[0][1] != "1") {
        why = "table " + name + " is not STRICT" + (withoutRowid ? " and WITHOUT ROWID" : "");
        return SQLITE_OK;
    }
    // name, type, notnull, pk of each column, in order.
    std::vector<std::vector<std::string>> columns;
    code = eachRow(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)", name,
                   [&](const std::vector<std::string>& row) { columns.push_back(row); });
    if (code != SQLITE_OK) return code;
    const std::vector<std::vector<std::string>> expected = {{"key", "TEXT", "1", "1"},
                                                            {"value", "ANY", "1", "0"}};
    // Compares without regard to case, as SQL treats names and types; `b` sets how many fields are
    // compared.
    auto same = [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
        for (std::size_t j = 0; j < b.size(); ++j)
            if (strcasecmp(a[j].c_str(), b[j].c_str()) != 0) return false;
        return true;
    };
    // Counts the expected columns found with the right type, NOT NULL flag and key position. If
    // value were declared TEXT, only key would match, and 1 against 2 rejects the table below.
    std::size_t matched = 0;
    bool ours = moreColumns || columns.size() == expected.size();
    for (const auto& column : columns) {
        bool found = false;
        for (const auto& want : expected)
            if (strcasecmp(column[0].c_str(), want[0].c_str()) == 0) {
                found = true;
                matched += same(column, want);
            }
        // pk is a column's 1-based place in the primary key, or 0 outside it. An extra column with
        // pk 2 would mean that key alone no longer identifies a row.
        if (!found && column[3] != "0") ours = false; // a key of more than one column
    }
    if (!ours || matched != expected.size()) {
        why = "table " + name + " has the columns";
        for (const auto& column : columns)
            why += " " + column[0] + " " + column[1] + (column[2] == "1" ? " NOT NULL" : "") +
                   (column[3] != "0" ? " KEY" : "") + ",";
        // Turns the comma after the last column into a space, so that the sentence can go on.
        why.back() = ' ';
        why += "where key TEXT NOT NULL KEY, value ANY NOT NULL is ours";
    }
    return SQLITE_OK;
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

} // namespace

int readShape(sqlite3* db, Shape& shape, std::string& why) {
    why.clear();
    std::uint32_t version = 0;
    int code = eachRow(db, "PRAGMA user_version", "", [&](const std::vector<std::string>& row) {
        // SQLite reports the version as a signed number; the cast brings back its 32 bits, so a
        // barrier with its top bit set is still read as a large positive one. For example, 65539
        // splits into schema 3 and barrier 1.
        version = static_cast<std::uint32_t>(std::strtoll(row[0].c_str(), nullptr, 10));
    });
    if (code != SQLITE_OK) return code;
    const std::uint32_t schema = version & 0xffff, barrier = version >> 16;
    // Decided before the tables are looked at, because a version behind a barrier may have
    // arranged them in any way.
    if (barrier > kBarrier) {
        why = "it was written by a later version of the game (schema " + std::to_string(schema) +
              ", barrier " + std::to_string(barrier) + "), which this version must not write";
        shape = Shape::Unwritable;
        return SQLITE_OK;
    }
    // A later version may add what it likes; a version this one knows holds our tables only.
    const bool later = schema > kSchema;
    bool small = false, large = false;
    // Ordering by name, with the first finding kept in `why`, makes the reported stray entry the
    // same on every run.
    code = eachRow(db, "SELECT type, name FROM sqlite_schema ORDER BY name", "",
                   [&](const std::vector<std::string>& row) {
                       if (row[0] == "table" && row[1] == "kv") {
                           small = true;
                       } else if (row[0] == "table" && row[1] == "kv_large") {
                           large = true;
                       } else if (!later &&
                                  !(row[0] == "index" && row[1] == "sqlite_autoindex_kv_large_1") &&
                                  why.empty()) {
                           why = "it holds the " + row[0] + " " + row[1];
                       }
                   });
    if (code != SQLITE_OK) return code;
    if (why.empty() && large && !small) why = "it has no table kv";
    // A later schema must still have both tables, since this version reads and writes both. With
    // schema 3 and kv alone, the message names kv_large.
    if (why.empty() && later && !(small && large))
        why = "it is of schema " + std::to_string(schema) + " but has no table kv" +
              (small ? "_large" : "");
    if (why.empty() && small) code = checkTable(db, "kv", true, later, why);
    if (code == SQLITE_OK && why.empty() && large)
        code = checkTable(db, "kv_large", false, later, why);
    if (code != SQLITE_OK) return code;
    // The order matters: a fault found above outranks every version number. Both tables with
    // version 0 count as Older, and so does kv alone with version 2, because Current needs
    // kv_large as well.
    shape = !why.empty()                 ? Shape::Foreign
            : later                      ? Shape::Later
            : !small                     ? Shape::Empty
            : large && schema == kSchema ? Shape::Current
                                         : Shape::Older;
    return SQLITE_OK;
}

int bringUpToDate(sqlite3* db, std::string& why) {
    // IMMEDIATE takes the write lock at once, so no other process can change the file between the
    // check and the changes.
    int code = exec(db, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK) return code;
    Shape shape = Shape::Foreign;
    code = readShape(db, shape, why);
    if (code == SQLITE_OK && shape == Shape::Foreign) code = SQLITE_NOTADB;
    // For Current, Later and Unwritable nothing is written, and the transaction just ends.
    if (code == SQLITE_OK && (shape == Shape::Empty || shape == Shape::Older)) {
        // The casts to BLOB make length count bytes, not characters. A key of 20 bytes with a
        // value of 480 makes 500 and stays; one byte more moves the row. The copy comes before the
        // delete, which finds its keys in kv_large, so no key is left in both tables.
        const std::string moveLarge =
            "INSERT INTO kv_large (key, value) SELECT key, value FROM kv WHERE "
            "length(CAST(key AS BLOB)) + length(CAST(value AS BLOB)) > " +
            std::to_string(kLargeRow) + "; DELETE FROM kv WHERE key IN (SELECT key FROM kv_large)";
        const std::string setVersion =
            "PRAGMA user_version = " + std::to_string(kBarrier << 16 | kSchema);
        for (const char* sql : {kCreateSmall, kCreateLarge, moveLarge.c_str(), setVersion.c_str()})
            if (code == SQLITE_OK) code = exec(db, sql);
    }
    if (code == SQLITE_OK) code = exec(db, "COMMIT");
    // SQLite rolls back by itself on some errors, and autocommit is then on again. Otherwise, as
    // after a COMMIT that found the file busy, the transaction is still open and must be ended
    // here; `code` keeps the first error.
    if (code != SQLITE_OK && !sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    return code;
}

} // namespace engine::store
