// The player's store file as the tests see it from outside the game: written with the game's
// schema before a run, checked with SQLite's own integrity check after one, and read or
// spoiled byte by byte.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace e2e {

using StoreValue = std::variant<int, std::string>;

/// Writes a store file in the game's format (WAL, table kv) holding `entries`; false on an
/// SQLite error.
bool writeStore(const std::filesystem::path& path,
                const std::vector<std::pair<std::string, StoreValue>>& entries);
/// Runs `sql` on the file (created when absent); empty, or SQLite's error text.
std::string runSql(const std::filesystem::path& path, const std::string& sql);
/// The first column of every row `sql` gives on the file opened read-only, joined by commas;
/// SQLite's error text when it fails.
std::string queryText(const std::filesystem::path& path, const std::string& sql);
/// SQLite's "PRAGMA integrity_check" of the file opened read-only: "ok", or what is wrong.
std::string integrityCheck(const std::filesystem::path& path);

std::string readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);

} // namespace e2e
