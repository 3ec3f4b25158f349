// Store: one status read (a small key, among the 10,000 statuses of a 1,000 × 10 catalogue)
// while a catalogue of 0 or 4 MiB is stored in the same file: in the layout of one WITHOUT
// ROWID table that files written before large values had a table of their own still have, and
// through the store once it has opened (and so migrated) such a file. And the open that
// migrates a file with a 4 MiB catalogue.
//
//   build/tests/bench/bench_store
#include "engine/platform/KeyValueStore.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kStages = 1000, kSections = 10;

/// A fresh folder for one benchmark's store, removed afterwards.
struct Folder : test::TempFolder {
    std::string file() const { return *this / "store.sqlite"; }
};

std::string statusKey(int i) {
    return "StageStatus" + std::to_string(i / kSections + 1) + "-" +
           std::to_string(i % kSections + 1);
}

/// Writes a store file of one table (key TEXT, value ANY; STRICT, WITHOUT ROWID) holding the
/// first-launch keys, every status, then the catalogue of `catalogueBytes` (none when 0), in
/// one transaction. Returns the open connection.
sqlite3* writeOneTableFile(const std::string& file, std::size_t catalogueBytes) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value "
                 "ANY NOT NULL) STRICT, WITHOUT ROWID; BEGIN; INSERT INTO kv VALUES "
                 "('FirstBoot', 0), ('SoundEnable', 1)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO kv VALUES (?1, ?2)", -1, &insert, nullptr);
    for (int i = 0; i < kStages * kSections; ++i) {
        sqlite3_bind_text(insert, 1, statusKey(i).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, 1);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    if (catalogueBytes) {
        const std::string catalogue(catalogueBytes, 'j');
        sqlite3_bind_text(insert, 1, "StageJson", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, catalogue.data(), int(catalogue.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

/// The keys read, spread over the whole table.
std::vector<std::string> readKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kStages * kSections; i += 97)
        keys.push_back(statusKey(i));
    return keys;
}

void BM_StatusReadOneTable(benchmark::State& state) {
    Folder folder;
    sqlite3* db = writeOneTableFile(folder.file(), std::size_t(state.range(0)));
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &select, nullptr);
    const std::vector<std::string> keys = readKeys();
    std::size_t next = 0;
    for (auto _ : state) {
        sqlite3_bind_text(select, 1, keys[next++ % keys.size()].c_str(), -1, SQLITE_STATIC);
        sqlite3_step(select);
        benchmark::DoNotOptimize(sqlite3_column_int(select, 0));
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
}
BENCHMARK(BM_StatusReadOneTable)->Arg(0)->Arg(4 << 20)->Unit(benchmark::kMicrosecond);

void BM_StatusRead(benchmark::State& state) {
    Folder folder;
    sqlite3_close(writeOneTableFile(folder.file(), std::size_t(state.range(0))));
    engine::KeyValueStore::open(folder.file()); // moves the catalogue to its own table
    auto& store = engine::KeyValueStore::getInstance();
    const std::vector<std::string> keys = readKeys();
    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.getInt(keys[next++ % keys.size()]));
    engine::KeyValueStore::close();
}
BENCHMARK(BM_StatusRead)->Arg(0)->Arg(4 << 20)->Unit(benchmark::kMicrosecond);

void BM_OpenMigratingA4MiBCatalogue(benchmark::State& state) {
    Folder folder;
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove(folder.file(), ec);
        sqlite3_close(writeOneTableFile(folder.file(), 4 << 20));
        state.ResumeTiming();
        engine::KeyValueStore::open(folder.file());
        engine::KeyValueStore::close();
    }
}
BENCHMARK(BM_OpenMigratingA4MiBCatalogue)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
