// KeyValueStoreSchema: the tables of the store file, checked and brought up to date when the
// store opens. Small rows live in `kv` (STRICT, WITHOUT ROWID: one b-tree, each key beside its
// value). A row too large to sit inline in a page lives in `kv_large`, a rowid table: SQLite
// reads the whole of an overflowing row of a WITHOUT ROWID table on every lookup that compares
// a key with it, so one stored catalogue of megabytes would slow every read of every key.
//
// The file's version is SQLite's `user_version`, read as 32 bits: the low 16 are the schema
// number, the high 16 the barrier.
//   schema 0  files written before versions: `kv` alone (before `kv_large`) or both tables
//   schema 1  `kv` alone (never written with its number; such files hold 0)
//   schema 2  `kv` and `kv_large`: what this version writes
// A later version that only adds to the file (tables, indexes, triggers that let our writes
// through, columns that may be NULL or have a default) raises the schema number and keeps the
// barrier: this version then reads and writes `kv` and `kv_large` and leaves the rest as it
// is. A later version whose change this one must not write into (a column without a default,
// a key or value whose meaning changed, rows moved elsewhere) raises the barrier: a version
// whose own barrier (this one's is 0) is lower uses such a file read-only for the run.
// Opening a file of a lower schema number brings it up to date in one transaction, so a kill
// at any moment leaves either the old file or the new one.
// Used by KeyValueStore only.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine::store {

/// A row whose key and value together are longer than this (bytes) is kept in `kv_large`. Well
/// under the 1,002 bytes a 4 KiB page of `kv` holds inline.
constexpr std::size_t kLargeRow = 500;

/// The schema number and the barrier this version writes (see above).
constexpr std::uint32_t kSchema = 2;
constexpr std::uint32_t kBarrier = 0;

enum class Shape {
    Empty,      ///< no tables yet: a new file
    Older,      ///< a store of a lower schema number: brought up to date when opened
    Current,    ///< this version's schema
    Later,      ///< a later version's, which this one reads and writes as its own
    Unwritable, ///< a later version's, behind a barrier: this one must not write it
    Foreign,    ///< anything else: not a store of ours, or lacking what this version needs
};

/// Reads what the file holds into `shape`; `why` says what is foreign about a foreign file,
/// and which version wrote an unwritable one. Returns SQLite's result code.
int readShape(sqlite3* db, Shape& shape, std::string& why);

/// Makes the tables current in one write transaction (waiting for the write lock as the
/// connection's busy timeout says): creates them in an empty file, moves the large rows of an
/// older one, and sets the version. The shape is read again inside the transaction, since another
/// process may have done it first. A file found foreign then gives SQLITE_NOTADB with `why` set.
int bringUpToDate(sqlite3* db, std::string& why);

} // namespace engine::store
