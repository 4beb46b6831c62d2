// Reads served from the cache, writes, and a raw SQLite insert at the durability the settings
// store gives (WAL, synchronous=NORMAL, one transaction per write: a write survives a crash of
// the process, a power cut may roll back the last ones) as the yardstick for the write.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Platform/AppModel/ApplicationData.h"
#include "TestSupport/TemporaryFolder.h"

namespace {

using namespace Korvane::Platform::AppModel;

// Each run starts from an empty folder.
struct ScratchFolder {
  Korvane::Testing::TemporaryFolder folder{"korvane-bench"};
  const std::filesystem::path& path = folder.Path();
};

void BM_TypedReadCached(benchmark::State& state) {
  ScratchFolder folder;
  ApplicationData data(folder.path, folder.path / "temp");
  auto settings = data.LocalSettings()->CreateContainer("userPreferences");
  for (int i = 0; i < 200; ++i) settings->Insert("settings.key" + std::to_string(i), PropertyValue(i % 2 == 0));
  const std::string key = "settings.key42";
  for (auto _ : state) {
    auto value = ValueAs<bool>(settings->Lookup(key));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_TypedReadCached);

void BM_TypedWrite(benchmark::State& state) {
  ScratchFolder folder;
  ApplicationData data(folder.path, folder.path / "temp");
  auto settings = data.LocalSettings()->CreateContainer("userPreferences");
  std::int32_t i = 0;
  for (auto _ : state) settings->Insert("appstate.numberOfAppStarts", PropertyValue(++i));
  state.SetLabel("baseline=BM_RawSqliteInsertSameDurability");
}
BENCHMARK(BM_TypedWrite)->Unit(benchmark::kMicrosecond);

void BM_RawSqliteInsertSameDurability(benchmark::State& state) {
  ScratchFolder folder;
  sqlite3* db = nullptr;
  sqlite3_open((folder.path / "raw.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "CREATE TABLE settings(container TEXT NOT NULL, key TEXT NOT NULL, type INTEGER NOT NULL, value,"
               " PRIMARY KEY (container, key)) WITHOUT ROWID",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings (container, key, type, value) VALUES (?1, ?2, ?3, ?4)", -1,
                     &insert, nullptr);
  std::int64_t i = 0;
  for (auto _ : state) {
    sqlite3_bind_text(insert, 1, "userPreferences", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, "appstate.numberOfAppStarts", -1, SQLITE_STATIC);
    sqlite3_bind_int(insert, 3, 1);
    sqlite3_bind_int64(insert, 4, ++i);
    if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteInsertSameDurability)->Unit(benchmark::kMicrosecond);

}  // namespace
