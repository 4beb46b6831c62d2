// The design index over 10,000 designs: a cold load beside a raw SELECT of the same rows, one
// metadata change handled and both dashboard lists read beside sorting plain records, a durable
// rename beside an equally durable raw UPDATE, and one sync status event.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AppLogic/Dashboard/DashboardCardFactory.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTProjectStorage.h"
#include "Platform/AppModel/ApplicationData.h"

namespace {

using namespace Korvane;
using ModelCore::MTProjectStorage;
using Workspace::WorkspaceStorage;
namespace fs = std::filesystem;

constexpr std::size_t kDesigns = 10000;
constexpr const char* kUser = "bench-user";

// One local folder with 10,000 designs for the whole program.
struct Fixture {
  Fixture() {
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and afterwards the
    // string holds the name of the folder it made.
    std::string pattern = (fs::temp_directory_path() / "korvane-bench-storage-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    home = pattern;
    setenv("KORVANE_HOME", home.c_str(), 1);
    Platform::AppModel::ApplicationData::SetCurrent(nullptr);
    // The benchmarks of this program only ever clear this dispatcher; none of them runs what is
    // queued on it.
    dispatcher = std::make_shared<ManualDispatcher>();
    Dispatcher::SetCurrent(dispatcher);
    ModelCore::MTAsyncQueue::InitUIDispatcher();
    Dashboard::InstallCardFactory();  // the dashboard's cards, as the application makes them
    // Signed in before the storage exists, so nothing but the loads below runs.
    WorkspaceStorage::OnLoginStateChanged(std::make_shared<Account::LoginUser>(kUser, "bench@example.test"));
    Configure();
    ids = ModelCore::MTProjectStorage_TestBackdoor::CreateProjectsForTesting(kDesigns, kUser, "Design ");
    // The benchmarks index ids up to kDesigns - 1 without a check of their own, so a shorter list
    // ends the program here.
    if (ids.size() != kDesigns) std::abort();
  }
  ~Fixture() {
    // The storage is closed before the folder with its database is removed.
    MTProjectStorage::Reset();
    fs::remove_all(home);
  }
  // Closes the storage and opens it again over the same two folders: the designs and their titles
  // stay, but the instance is a new one. Callers therefore ask for Instance() after this call, not
  // before.
  void Configure() {
    MTProjectStorage::Reset();
    MTProjectStorage::Configure(home / "workspaces", home / "storage");
  }
  fs::path Database() const { return home / "storage" / MTProjectStorage::kDatabaseFileName; }

  fs::path home;
  std::shared_ptr<ManualDispatcher> dispatcher;
  std::vector<ModelCore::MTProjectID> ids;
};

// Built by whichever benchmark asks first, before its timed loop, and shared by the rest. Renames
// made by one benchmark are still in the database when the next one runs.
Fixture& Designs() {
  static Fixture fixture;
  return fixture;
}

// In WAL mode, synchronous=FULL syncs the log at each commit, where NORMAL would leave that to the
// checkpoints. The file is created when it does not exist, and the caller closes the handle.
sqlite3* OpenDurable(const fs::path& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  return db;
}

void BM_ColdLoad(benchmark::State& state) {
  auto& fixture = Designs();
  // A cold load starts with no storage open and ends with the cards listed: closing the last
  // one and freeing its cards happen outside the timing, as the baseline frees its rows.
  Workspace::ProjectCards cards;
  for (auto _ : state) {
    state.PauseTiming();
    MTProjectStorage::Reset();
    // The cards live outside the loop so that those of the round before are freed here, with the
    // clock stopped.
    cards = {};
    state.ResumeTiming();
    MTProjectStorage::Configure(fixture.home / "workspaces", fixture.home / "storage");
    cards = WorkspaceStorage::LoadWorkspaces();
    if (cards.size() != kDesigns) state.SkipWithError("not every design was listed");
    benchmark::DoNotOptimize(cards);
  }
  state.SetLabel("baseline=BM_RawSelectOfTheSameRows");
}
BENCHMARK(BM_ColdLoad)->Unit(benchmark::kMillisecond);

void BM_RawSelectOfTheSameRows(benchmark::State& state) {
  auto& fixture = Designs();
  // Every column the storage keeps of a design, as plainly as SQLite hands them out.
  struct Row {
    std::int64_t rowid = 0;
    std::string id, title, owner;
    std::int64_t touched = 0, offset = 0, version = 0;
    bool temporary = false;
    std::string light, dark;
    bool pending = false, changed = false;
    std::int64_t changeSeq = 0;
    std::string remoteId;
    std::int64_t baseVersion = 0, remoteVersion = 0;
    std::string revision;
    bool missing = false;
    std::int64_t remoteModified = 0;
    std::string remoteTitle;
  };
  std::vector<Row> rows;
  for (auto _ : state) {
    state.PauseTiming();
    rows = {};
    state.ResumeTiming();
    // Opening and closing the database is part of the timing, as Configure() is in the cold load.
    sqlite3* db = OpenDurable(fixture.Database());
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rowid, id, title, owner, touched_ms, touched_offset_min, version, temporary,"
                       " light_thumbnail, dark_thumbnail, document_pending, has_local_change, local_change_seq,"
                       " remote_id, base_version, remote_version, remote_revision, missing_content,"
                       " remote_modified_ms, remote_title FROM projects ORDER BY rowid",
                       -1, &select, nullptr);
    // Made after the prepare, because it captures the statement pointer by value. A NULL column
    // comes back as a null pointer, from which no std::string may be built, so it becomes an empty
    // string. The text is copied because SQLite's pointer lasts only until the next step.
    auto text = [select](int column) {
      const auto* chars = sqlite3_column_text(select, column);
      return chars ? std::string(reinterpret_cast<const char*>(chars)) : std::string();
    };
    while (sqlite3_step(select) == SQLITE_ROW)
      rows.push_back({sqlite3_column_int64(select, 0), text(1), text(2), text(3), sqlite3_column_int64(select, 4),
                      sqlite3_column_int64(select, 5), sqlite3_column_int64(select, 6),
                      sqlite3_column_int(select, 7) != 0, text(8), text(9), sqlite3_column_int(select, 10) != 0,
                      sqlite3_column_int(select, 11) != 0, sqlite3_column_int64(select, 12), text(13),
                      sqlite3_column_int64(select, 14), sqlite3_column_int64(select, 15), text(16),
                      sqlite3_column_int(select, 17) != 0, sqlite3_column_int64(select, 18), text(19)});
    // The statement goes first: sqlite3_close refuses with SQLITE_BUSY while one is still open.
    sqlite3_finalize(select);
    sqlite3_close(db);
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_RawSelectOfTheSameRows)->Unit(benchmark::kMillisecond);

void BM_MetadataChangeAndBothLists(benchmark::State& state) {
  auto& fixture = Designs();
  fixture.Configure();
  // The lists are filled before the loop, so that a round pays for one change and not for the
  // first load.
  WorkspaceStorage::ReloadWorkspaces();
  auto storage = MTProjectStorage::Instance();
  int events = 0;
  // The handler refers to events, which is declared earlier and therefore outlives the
  // subscription.
  auto counter = WorkspaceStorage::WorkspaceSetChanged.Subscribe([&] { ++events; });
  const auto& id = fixture.ids[kDesigns / 2];
  int round = 0, iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The number makes each title of a run a new one, so every round has a real change to handle.
    storage->RenameProject(id, "Renamed " + std::to_string(++round));
    fixture.dispatcher->Clear();  // the storage's own announcement is not what is measured
    state.ResumeTiming();
    // Called directly, in place of the announcement just cleared, so that the handler's work falls
    // inside the timing.
    WorkspaceStorage::OnProjectMetadataChanged(id);
    auto ordered = WorkspaceStorage::OrderedProjects();
    auto current = WorkspaceStorage::CurrentFoldersAndProjects();
    benchmark::DoNotOptimize(ordered);
    benchmark::DoNotOptimize(current);
    ++iterations;
  }
  // Events are counted even while the clock is stopped, so one raised by the rename itself would
  // show up here too. 200 events over 100 rounds would give 2; the test avoids dividing by zero.
  state.counters["events_per_change"] = iterations ? static_cast<double>(events) / iterations : 0;
  state.SetLabel("baseline=BM_SortTenThousandPlainRecords");
}
BENCHMARK(BM_MetadataChangeAndBothLists)->Unit(benchmark::kMillisecond);

void BM_SortTenThousandPlainRecords(benchmark::State& state) {
  struct Record {
    std::int64_t touched;
    std::string id;
  };
  std::vector<Record> records;
  // The remainder runs from 0 to 96 over and over, so 10,000 records share 97 values, 103 or 104
  // to each, and the comparison often has to fall back on the id.
  for (const auto& id : Designs().ids) records.push_back({static_cast<std::int64_t>(records.size() % 97), id.Value});
  for (auto _ : state) {
    // The copy is timed as well: without it, the second round would sort a list already in order.
    auto sorted = records;
    std::sort(sorted.begin(), sorted.end(), [](const Record& a, const Record& b) {
      // Latest first, and among equals the greater id first, which leaves a single possible order
      // for distinct ids.
      return a.touched != b.touched ? a.touched > b.touched : a.id > b.id;
    });
    benchmark::DoNotOptimize(sorted);
  }
}
BENCHMARK(BM_SortTenThousandPlainRecords)->Unit(benchmark::kMillisecond);

void BM_DurableRename(benchmark::State& state) {
  auto& fixture = Designs();
  fixture.Configure();
  auto storage = MTProjectStorage::Instance();
  int round = 0;
  for (auto _ : state) {
    // Walks through all designs and starts over: round 10,003 renames design 3 again, now to
    // "Title 10003", so within a run no design is given the title it already has.
    if (!storage->RenameProject(fixture.ids[round % kDesigns], "Title " + std::to_string(round))) state.SkipWithError("refused");
    ++round;
    // Dropped each round so that queued announcements do not pile up over a long run.
    fixture.dispatcher->Clear();
  }
  state.SetLabel("baseline=BM_RawDurableUpdate");
}
BENCHMARK(BM_DurableRename)->Unit(benchmark::kMicrosecond);

void BM_RawDurableUpdate(benchmark::State& state) {
  auto& fixture = Designs();
  auto path = fixture.home / "raw.db";
  sqlite3* db = OpenDurable(path);
  // The library may call this function several times while it looks for an iteration count. IF NOT
  // EXISTS here and OR IGNORE below let it meet the file of an earlier call. UNIQUE also gives the
  // update an index to find its row by.
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS projects(id TEXT NOT NULL UNIQUE, title TEXT NOT NULL)", nullptr, nullptr,
               nullptr);
  // One transaction around all inserts means one durable commit instead of 10,000.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO projects VALUES (?1, '')", -1, &insert, nullptr);
  for (const auto& id : fixture.ids) {
    // SQLITE_TRANSIENT has SQLite copy the text. The reset after the step makes the statement
    // ready for the next id.
    sqlite3_bind_text(insert, 1, id.Value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(db, "UPDATE projects SET title = ?2 WHERE id = ?1", -1, &update, nullptr);
  int round = 0;
  // No transaction is open here, so each UPDATE commits on its own and is synced under FULL, which
  // is what makes it comparable to a durable rename. The title is built inside the timing, as it
  // is there.
  for (auto _ : state) {
    std::string title = "Title " + std::to_string(round);
    sqlite3_bind_text(update, 1, fixture.ids[round % kDesigns].Value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(update, 2, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(update);
    sqlite3_reset(update);
    ++round;
  }
  sqlite3_finalize(update);
  sqlite3_close(db);
}
BENCHMARK(BM_RawDurableUpdate)->Unit(benchmark::kMicrosecond);

void BM_SyncStatusEvent(benchmark::State& state) {
  auto& fixture = Designs();
  fixture.Configure();
  WorkspaceStorage::ReloadWorkspaces();
  int events = 0;
  auto counter = WorkspaceStorage::WorkspaceSetChanged.Subscribe([&] { ++events; });
  const auto& id = fixture.ids[kDesigns / 3];
  int round = 0;
  for (auto _ : state) {
    // Odd rounds report Uploading and even ones Synced, so each event differs from the one before
    // it and cannot pass as a repetition.
    ++round;
    WorkspaceStorage::OnSyncProjectStatusChanged(
        id, round % 2 ? ModelCore::SyncUIState::Uploading : ModelCore::SyncUIState::Synced, 0.5f, round % 2 == 0);
  }
  // A total over the whole run, not a figure per event.
  state.counters["set_changes"] = events;  // sync status alone redraws no list
}
BENCHMARK(BM_SyncStatusEvent);

}  // namespace
