// KeyValueStoreSchema: the tables of the store file, checked and brought up to date when the
// store opens. Small rows live in `kv` (STRICT, WITHOUT ROWID: one b-tree, each key beside its
// value). A row too large to sit inline in a page lives in `kv_large`, a rowid table: SQLite
// reads the whole of an overflowing row of a WITHOUT ROWID table on every lookup that compares
// a key with it, so one stored catalogue of megabytes would slow every read of every key.
// Files written before `kv_large` existed hold only `kv`; opening one moves its large rows over
// in one transaction, so a kill at any moment leaves either the old file or the new one.
// Used by KeyValueStore only.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <string>

namespace engine::store {

/// A row whose key and value together are longer than this (bytes) is kept in `kv_large`. Well
/// under the 1,002 bytes a 4 KiB page of `kv` holds inline.
constexpr std::size_t kLargeRow = 500;

enum class Shape {
    Empty,    ///< no tables yet: a new file
    Previous, ///< `kv` only, as written before large rows had a table of their own
    Current,  ///< `kv` and `kv_large`
    Foreign,  ///< anything else: not a store of ours
};

/// Reads what the file holds into `shape`; `why` says what is foreign about a foreign file.
/// Returns SQLite's result code.
int readShape(sqlite3* db, Shape& shape, std::string& why);

/// Makes the tables current in one write transaction (waiting for the write lock as the
/// connection's busy timeout says): creates them in an empty file, moves the large rows of a
/// previous one. The shape is read again inside the transaction, since another process may
/// have done it first. A file found foreign then gives SQLITE_NOTADB with `why` set.
int bringUpToDate(sqlite3* db, std::string& why);

} // namespace engine::store
