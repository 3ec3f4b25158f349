// KeyValueStore: the persistent bool/int/string store, on SQLite. Every write is its own
// committed transaction (WAL, synchronous=FULL), so it survives a killed process and power
// loss; nothing is cached, every get reads the file. Only a store file that is corrupt or not
// a store of ours is moved aside (as it was, never overwritten) and a fresh store started, with
// one log line. A sound file that cannot be used now (locked by another process past a bounded
// wait, disk full, read-only to us or in a folder we may not write) is never moved: one log
// line, its values are copied into memory and used, changes last for this run only, and the
// next run tries again. A write that the file refuses during play (disk full, locked) is kept
// in memory, read back from there, and committed with the next write the file takes. The file
// carries its schema's version (KeyValueStoreSchema.h): an older file is brought up to date, a
// later version's is read and written as far as this version knows it, and one a later version
// marked as not to be written by this one is used read-only for the run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace engine {

class KeyValueStore {
public:
    /// The store the game uses; opened on first use at `<writable path>/store.sqlite`
    /// unless `open` was called first.
    static KeyValueStore& getInstance();
    /// Opens (or reopens) the shared store at `path`. Returns false when the file is not in
    /// use for this run; the store then keeps values in memory for this run only.
    static bool open(const std::string& path);
    /// Closes the shared store (the next use opens it again).
    static void close();

    /// One write that has been committed: the key and the value as stored (an integer, bools
    /// as 0/1, or text; none when the key was removed). `durable` is false while the store
    /// lives in memory or the write is waiting in memory for the file to take it; once it does,
    /// the write is reported again with `durable` true.
    struct Write {
        std::string key;
        std::variant<std::monostate, long long, std::string> value;
        bool durable = true;
    };
    using WriteObserver = std::function<void(const Write&)>;
    /// Calls `observer` after every committed write of any store, on the writing thread (an
    /// empty function stops it). The runner's trace records writes with it.
    static void setWriteObserver(WriteObserver observer);

    /// Absent keys, and values of another type, give the default: a bool is stored as 0/1 and
    /// reads as an int too, text never reads as a number. Use from the main thread.
    bool getBool(const std::string& key, bool defaultValue = false);
    int getInt(const std::string& key, int defaultValue = 0);
    std::string getString(const std::string& key, const std::string& defaultValue = "");
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key);
    void remove(const std::string& key);
    const std::string& getPath() const;

    ~KeyValueStore();

private:
    KeyValueStore();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
