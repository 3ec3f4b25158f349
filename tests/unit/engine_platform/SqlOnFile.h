// Runs SQL on a store file through a connection of its own, as another process would.
#pragma once

#include <sqlite3.h>

#include <string>

namespace test {

/// Runs `statements` on `file` and returns every value of every result row, joined; "NULL" for
/// a null and the error text after "error: " when a statement fails.
inline std::string sqlOnFile(const std::string& file, const std::string& statements) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        char* error = nullptr;
        sqlite3_exec(
            db, statements.c_str(),
            [](void* o, int n, char** values, char**) {
                for (int i = 0; i < n; ++i)
                    *static_cast<std::string*>(o) += values[i] ? values[i] : "NULL";
                return 0;
            },
            &out, &error);
        if (error) out += std::string("error: ") + error;
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return out;
}

} // namespace test
