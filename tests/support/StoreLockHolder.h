// A second process holding a store file: it opens the file with SQLite, runs the statements it
// is given (taking a lock, opening a transaction) and holds what they took until released.
#pragma once

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace test {

/// The holding process: it starts with the object, which waits until the statements have run,
/// and ends at release() or with the object.
class StoreLockHolder {
public:
    StoreLockHolder(const std::string& file, const std::string& statements) {
        int ready[2], hold[2];
        if (pipe(ready) != 0 || pipe(hold) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(hold[1]);
            sqlite3* db = nullptr;
            const bool ok =
                sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
            const char answer = ok ? 'y' : 'n';
            (void)!write(ready[1], &answer, 1);
            char byte;
            (void)!read(hold[0], &byte, 1); // until the parent closes its end
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        close(ready[1]);
        close(hold[0]);
        hold_ = hold[1];
        char answer = 'n';
        held_ = read(ready[0], &answer, 1) == 1 && answer == 'y';
        close(ready[0]);
    }
    ~StoreLockHolder() { release(); }
    bool held() const { return held_; }
    void release() {
        if (pid_ <= 0) return;
        close(hold_);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
    bool held_ = false;
};

} // namespace test
