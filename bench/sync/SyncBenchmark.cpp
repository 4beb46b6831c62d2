// Sync's local work: 1,000 designs of the service taken in as placeholders beside 1,000 designs
// made in one transaction through the backdoor, and a 50 MB design packed and unpacked (the
// archive both ways of a transfer) beside a plain copy of its folder.
// Sync's transfers: a 50 MB design up and then down through the engine and the local service,
// each beside a copy of its folder plus the raw part requests of the same bytes; the memory a
// transfer takes beside three parts; and a pass that finds nothing new.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "Core/Memory.h"
#include "LocalServices/ServiceFixture.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTSyncArchive.h"
#include "ModelCore/MTSyncEngine.h"
#include "TestSupport/LocalServicesProcess.h"
#include "Platform/AppModel/Http/CurlHttpMessageHandler.h"

namespace {

using namespace ModelCore;
namespace fs = std::filesystem;

constexpr std::size_t kDesigns = 1000;
// Decimal megabytes: 50,000,000 bytes. In parts of 8 MiB that is five full ones and a last one of
// 8,056,960 bytes, six in all.
constexpr std::size_t kLargeDesignBytes = 50u * 1000u * 1000u;

// Makes a new, empty folder under the system's temporary one at each call. The caller owns it and
// has to remove it.
fs::path FreshFolder() {
  std::string pattern = (fs::temp_directory_path() / "korvane-bench-sync-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

struct Ui {
  Ui() {
    // The member initializer below has already run when this body starts, so the dispatcher exists
    // although it is declared further down.
    Korvane::Dispatcher::SetCurrent(dispatcher);
    MTAsyncQueue::InitUIDispatcher();
  }
  std::shared_ptr<Korvane::ManualDispatcher> dispatcher = std::make_shared<Korvane::ManualDispatcher>();
};

void BM_ThousandPlaceholders(benchmark::State& state) {
  static Ui ui;
  std::vector<MTRemoteProjectPlaceholder> placeholders;
  // Each placeholder gets a remote id of its own and a time one millisecond after the one before,
  // so no two of the thousand are the same design.
  for (std::size_t i = 0; i < kDesigns; ++i)
    placeholders.push_back({MTRemoteProjectID{"remote" + std::to_string(i)}, "Design " + std::to_string(i), "bench-user",
                            Korvane::DateTimeOffset::FromUnixMilliseconds(1'700'000'000'000 + static_cast<std::int64_t>(i)),
                            1, std::string(64, 'a')});
  for (auto _ : state) {
    state.PauseTiming();
    auto home = FreshFolder();
    // A new storage over an empty folder in each round, so that all thousand placeholders are new
    // to it and none is merely recognized.
    auto storage = MTProjectStorage_TestBackdoor::OpenSeparateForTesting(home / "workspaces", home / "storage");
    state.ResumeTiming();
    auto ids = storage->CreatePlaceholders(placeholders);
    if (!ids || ids->size() != kDesigns) state.SkipWithError("not every placeholder was made");
    state.PauseTiming();
    // The storage is let go and its queued work dropped before the folder below them is removed.
    storage.reset();
    ui.dispatcher->Clear();
    fs::remove_all(home);
    state.ResumeTiming();
  }
  state.SetLabel("baseline=BM_ThousandDesignsThroughTheBackdoor");
}
BENCHMARK(BM_ThousandPlaceholders)->Unit(benchmark::kMillisecond);

void BM_ThousandDesignsThroughTheBackdoor(benchmark::State& state) {
  static Ui ui;
  for (auto _ : state) {
    state.PauseTiming();
    auto home = FreshFolder();
    // CreateProjectsForTesting takes no storage, so this side goes through the program-wide one,
    // which has to be configured here and reset before its folder is deleted.
    MTProjectStorage::Configure(home / "workspaces", home / "storage");
    state.ResumeTiming();
    auto ids = MTProjectStorage_TestBackdoor::CreateProjectsForTesting(kDesigns, "bench-user", "Design ");
    if (ids.size() != kDesigns) state.SkipWithError("not every design was made");
    state.PauseTiming();
    MTProjectStorage::Reset();
    ui.dispatcher->Clear();
    fs::remove_all(home);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ThousandDesignsThroughTheBackdoor)->Unit(benchmark::kMillisecond);

// One design folder of 50 MB in ten files for the whole program.
struct LargeDesign {
  LargeDesign() {
    std::string block(kLargeDesignBytes / 10, '\0');
    // Gives varied bytes that are the same on each run: the first three are 0, 187 and 119. A
    // block of one repeated byte would shrink to almost nothing in a compressing archive and make
    // the work look too small.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761u) >> 13);
    for (int file = 0; file < 10; ++file) {
      fs::create_directories(root / "design" / "project");
      // The same block goes into each of the ten files, 5,000,000 bytes apiece. The stream is a
      // temporary, so it is flushed and closed at the end of the statement.
      std::ofstream(root / "design" / "project" / ("part" + std::to_string(file)), std::ios::binary) << block;
    }
  }
  ~LargeDesign() { fs::remove_all(root); }
  fs::path root = FreshFolder();
};

// Built on first use, ahead of the timed loop of whichever benchmark asks for it, and deleted from
// disk when the program ends.
LargeDesign& Large() {
  static LargeDesign design;
  return design;
}

void BM_LargeDesignPackedAndUnpacked(benchmark::State& state) {
  auto& design = Large();
  for (auto _ : state) {
    auto target = design.root / "target";
    fs::create_directory(target);
    // The archive lies beside the design folder and not in it, so it cannot become part of what is
    // packed. Unpacking is tried only once packing has succeeded.
    if (!MTSyncArchive::Pack(design.root / "design", design.root / "a.zip") ||
        !MTSyncArchive::Unpack(design.root / "a.zip", target))
      state.SkipWithError("the archive did not round-trip");
    state.PauseTiming();
    fs::remove_all(target);
    fs::remove(design.root / "a.zip");
    state.ResumeTiming();
  }
  state.SetLabel("baseline=BM_LargeDesignFolderCopied");
}
BENCHMARK(BM_LargeDesignPackedAndUnpacked)->Unit(benchmark::kMillisecond);

void BM_LargeDesignFolderCopied(benchmark::State& state) {
  auto& design = Large();
  for (auto _ : state) {
    fs::copy(design.root / "design", design.root / "copy", fs::copy_options::recursive);
    state.PauseTiming();
    // Without an overwrite option, fs::copy fails on files that already exist, so the copy has to
    // go before the next round.
    fs::remove_all(design.root / "copy");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LargeDesignFolderCopied)->Unit(benchmark::kMillisecond);

// Two homes of one user and korvane-local-services between them, for the whole program. The
// service runs as its own program, so that what it holds is not counted as the homes'. Its test
// fixture is borrowed for the sign-up alone; nothing here is a test.
class Transfers : public Korvane::LocalServices::Testing::ServiceTest {
public:
  // Members are initialized in the order of their declaration: the temporary home comes before the
  // service, which is given a folder inside it. On the way out the service ends first and the
  // folder is removed after it.
  Transfers() : service(KORVANE_LOCAL_SERVICES_PATH, (home.Path() / "local-services").string()) {
    Korvane::ReturnLargeBlocksToTheSystem();  // as the application's main() does
    const auto& url = service.BaseUrl();
    if (url.empty()) std::abort();
    // The port is what follows the last colon: a base URL ending in ":8123" gives 8123.
    client = std::make_unique<httplib::Client>("127.0.0.1", std::stoi(url.substr(url.rfind(':') + 1)));
    client->set_read_timeout(std::chrono::minutes(1));
    Korvane::Dispatcher::SetCurrent(dispatcher);
    MTAsyncQueue::InitUIDispatcher();
    signedIn = SignUpForSync("bench@example.com");
    // Both homes belong to the same user and differ in their folders and in the name given to
    // ConfigureService, so what a uploads is there for b to fetch. The loop variable hides the
    // member of the same name, hence this->home.
    for (auto* home : {&a, &b}) {
      const auto base = this->home.Path() / (home == &a ? "home-a" : "home-b");
      home->storage = MTProjectStorage_TestBackdoor::OpenSeparateForTesting(base / "workspaces", base / "storage");
      home->engine = std::make_shared<MTSyncEngine>(home->storage, url + "/sync/v1",
                                                    std::make_shared<Korvane::Platform::AppModel::Http::CurlHttpMessageHandler>());
      home->engine->ConfigureService(ServiceEnvironment::Local, home == &a ? "home-a" : "home-b", "1.2.3.4");
      // The callback writes to this local variable, so the pass must not end before the callback
      // has run: RunUntil waits for it, and the program aborts if the start did not succeed.
      bool started = false;
      home->engine->Start([&](bool success) { started = success; });
      home->engine->UpdateUserID(signedIn.UserId);
      home->engine->UpdateSyncToken(signedIn.AccessToken);
      if (!dispatcher->RunUntil([&] { return started && home->engine->IsIdle(); }) || !started) std::abort();
    }
    // The design: ten files of 5 MB, made once and changed by a byte before each upload.
    design = *a.storage->CreateProject(signedIn.UserId);
    const auto files = a.storage->ProjectFolder(design) / "project";
    fs::create_directories(files);
    // The same pattern and sizes as in LargeDesign, written into the project folder of home a.
    std::string block(kLargeDesignBytes / 10, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761u) >> 13);
    for (int file = 0; file < 10; ++file) std::ofstream(files / ("part" + std::to_string(file)), std::ios::binary) << block;
  }
  ~Transfers() override {
    // Both engines are asked to stop and the dispatcher is then run dry while the homes still
    // exist. Only after that are storages and engines released, then the queue, and the dispatcher
    // last. The service is a member and still runs during all of this.
    for (auto* home : {&a, &b}) home->engine->Stop(nullptr);
    dispatcher->RunUntilIdle();
    a = {};
    b = {};
    MTAsyncQueue::Reset();
    Korvane::Dispatcher::SetCurrent(nullptr);
  }
  // GoogleTest declares TestBody pure virtual, so without this override the class could not be
  // instantiated.
  void TestBody() override {}

  struct Home {
    std::shared_ptr<IMTProjectStorage> storage;
    std::shared_ptr<MTSyncEngine> engine;
  };

  // Nothing runs the dispatcher unless it is asked to, so waiting here is also what lets the
  // queued work proceed. The limit of two minutes turns a stuck transfer into a failed Up() or
  // Down().
  bool Idle(Home& home) { return dispatcher->RunUntil([&] { return home.engine->IsIdle(); }, std::chrono::minutes(2)); }
  // A new version of the design in home a, not yet uploaded.
  void Change() {
    // Opened for both reading and writing, the file keeps its content: only the first byte is
    // replaced and the size stays 5,000,000. The counter makes that byte differ from the one
    // before, starting with 1 over the original 0.
    std::fstream first(a.storage->ProjectFolder(design) / "project" / "part0", std::ios::binary | std::ios::in | std::ios::out);
    first.put(static_cast<char>(++changes));
    // Closed first, so that the new byte has left the stream's buffer when the storage is told of
    // the change.
    first.close();
    a.storage->UpdateChangedProject(design);
  }
  // With nothing changed since the last pass this still succeeds, because the design is then
  // already Synced; BM_NothingNew relies on that.
  bool Up() {
    a.engine->RequestFetchForAll();
    return Idle(a) && a.engine->StatusOf(design) == SyncUIState::Synced;
  }
  // Home b's copy of the design, once a listing has brought it.
  std::optional<MTProjectID> Theirs() {
    // The homes know the design by the id the service gave it, so that is what is compared. The
    // test for an empty remote id matters: two empty optionals are equal, and a design never
    // uploaded would otherwise match an unrelated one in home b.
    const auto remote = a.storage->GetProject(design)->RemoteProjectID();
    for (const auto& listed : b.storage->GetAllProjects().value_or(MTProjectMetadataList{}))
      if (remote && listed->RemoteProjectID() == remote) return listed->ProjectID();
    return std::nullopt;
  }
  // Takes two passes: the first only learns from the listing that there is a newer version, the
  // second fetches its content.
  bool Down() {
    b.engine->RequestFetchForAll();
    if (!Idle(b)) return false;
    auto theirs = Theirs();
    // Home b must find something new here, so each call needs a Change() and a successful Up()
    // before it; a second Down() in a row answers false.
    if (!theirs || b.engine->StatusOf(*theirs) != SyncUIState::RemoteChange) return false;
    b.engine->RequestFetchForProject(*theirs);
    return Idle(b) && b.engine->StatusOf(*theirs) == SyncUIState::Synced;
  }

  Korvane::Testing::TemporaryFolder home{"korvane-bench-sync"};
  Korvane::Testing::LocalServicesProcess service;
  std::shared_ptr<Korvane::ManualDispatcher> dispatcher = std::make_shared<Korvane::ManualDispatcher>();
  Korvane::LocalServices::Testing::SignedIn signedIn;
  Home a, b;
  MTProjectID design;
  int changes = 0;
};

Transfers& TheTransfers() {
  static Transfers transfers;
  return transfers;
}

// A line of /proc/self/status, in bytes.
double StatusBytes(const std::string& field) {
  // The field is given with its colon and must begin the line. The number is in kB, and stod skips
  // the blanks before it and stops at the unit: "VmRSS:   2048 kB" gives 2,097,152. A field that
  // is not found gives 0.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) * 1024.0;
  return 0;
}
// Lowers the peak resident size to the present one, which it answers.
double ResetPeakResident() {
  // Linux sets the peak, VmHWM, back to the present resident size when 5 is written here. The
  // temporary stream closes with the statement, so the reset is done before the next line reads.
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusBytes("VmRSS:");
}

void BM_LargeDesignTransferMemory(benchmark::State& state) {
  auto& transfers = TheTransfers();
  double growth = 0;
  for (auto _ : state) {
    transfers.Change();
    // Taken after the design, the service and both homes are in place, so none of their set-up
    // counts. A start at 100 MB and a peak of 118 MB would be a growth of 18 MB.
    const double before = ResetPeakResident();
    if (!transfers.Up() || !transfers.Down()) state.SkipWithError("the design did not travel");
    // The peak covers the upload and the download together, and the larger of the two rounds is
    // kept.
    growth = std::max(growth, StatusBytes("VmHWM:") - before);
  }
  state.counters["transfer_bytes"] = growth;
  // 25,165,824 bytes.
  state.counters["three_parts_bytes"] = 3.0 * 8 * 1024 * 1024;
  state.SetLabel("figure=transfer_bytes baseline=three_parts_bytes");
}
BENCHMARK(BM_LargeDesignTransferMemory)->Iterations(2);

void BM_LargeDesignUp(benchmark::State& state) {
  auto& transfers = TheTransfers();
  for (auto _ : state) {
    // Writing the changed byte and telling the storage about it is not part of the upload's time.
    state.PauseTiming();
    transfers.Change();
    state.ResumeTiming();
    if (!transfers.Up()) state.SkipWithError("the design was not uploaded");
  }
  state.SetLabel("baseline=BM_LargeDesignCopiedAndSentRaw");
}
BENCHMARK(BM_LargeDesignUp)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LargeDesignDown(benchmark::State& state) {
  auto& transfers = TheTransfers();
  for (auto _ : state) {
    state.PauseTiming();
    transfers.Change();
    // The upload only prepares the round, so it runs with the clock stopped. What is timed is both
    // passes of Down(), the listing and the fetch.
    if (!transfers.Up()) state.SkipWithError("the design was not uploaded");
    state.ResumeTiming();
    if (!transfers.Down()) state.SkipWithError("the design was not downloaded");
  }
  state.SetLabel("baseline=BM_LargeDesignFetchedRawAndCopied");
}
BENCHMARK(BM_LargeDesignDown)->Unit(benchmark::kMillisecond)->Iterations(5);


void BM_NothingNew(benchmark::State& state) {
  auto& transfers = TheTransfers();
  double seconds = 0;
  for (auto _ : state) {
    // Timed by hand in addition to the library's own clock, so that the counter is in seconds like
    // the limit beside it: 100 passes in 0.5 s would give 0.005 against 0.010. The loop never
    // calls Change().
    const auto start = std::chrono::steady_clock::now();
    if (!transfers.Up()) state.SkipWithError("the pass failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["pass_s"] = seconds / static_cast<double>(state.iterations());
  state.counters["limit_s"] = 0.010;
  state.SetLabel("figure=pass_s baseline=limit_s");
}
BENCHMARK(BM_NothingNew)->Unit(benchmark::kMillisecond);

// The same bytes without the engine: the design's folder copied, and its 50 MB sent (or fetched)
// as part requests to the same routes.
struct RawContent {
  // Joins the ten files, in order, into one string of 50,000,000 bytes. It is read and hashed
  // once, so neither the reading nor the hashing is timed.
  RawContent() {
    auto& transfers = TheTransfers();
    const auto files = transfers.a.storage->ProjectFolder(transfers.design) / "project";
    for (int file = 0; file < 10; ++file) {
      std::ifstream in(files / ("part" + std::to_string(file)), std::ios::binary);
      bytes.append(std::istreambuf_iterator<char>(in), {});
    }
    sha256 = Korvane::LocalServices::TokenHash(bytes);
  }
  std::string bytes, sha256;
};

// Carries the same token and the same version string that the engines were given, so the raw
// requests come to the service as the same user.
httplib::Headers Sent(Transfers& transfers) {
  auto headers = transfers.Bearer(transfers.signedIn.AccessToken);
  headers.emplace("X-Korva-App-Version", "1.2.3.4");
  return headers;
}

void CopyFolder(Transfers& transfers) {
  const auto copy = transfers.home.Path() / "copy";
  // Removes the copy of the round before, as fs::copy would fail on existing files; on the first
  // round there is nothing to remove, which is no error.
  fs::remove_all(copy);
  fs::copy(transfers.a.storage->ProjectFolder(transfers.design), copy, fs::copy_options::recursive);
}

void BM_LargeDesignCopiedAndSentRaw(benchmark::State& state) {
  auto& transfers = TheTransfers();
  static RawContent raw;
  constexpr std::size_t kPart = 8 * 1024 * 1024;
  for (auto _ : state) {
    CopyFolder(transfers);
    auto& client = *transfers.client;
    // An upload takes three steps: announce size and hash and get an id, send the numbered parts,
    // then ask for completion. Without an id there is nothing to send to, so a refusal ends the
    // loop.
    auto begun = client.Post("/sync/v1/uploads", Sent(transfers),
                             nlohmann::json{{"size", raw.bytes.size()}, {"sha256", raw.sha256}}.dump(), "application/json");
    if (!begun || begun->status != 200) {
      state.SkipWithError("the upload was refused");
      break;
    }
    const std::string id = nlohmann::json::parse(begun->body)["uploadId"];
    // Offset and part number advance together: parts 0 to 4 are full, and part 5 starts at
    // 41,943,040, where substr cuts it to the 8,056,960 bytes that are left.
    for (std::size_t offset = 0, part = 0; offset < raw.bytes.size(); offset += kPart, ++part)
      client.Put("/sync/v1/uploads/" + id + "/parts/" + std::to_string(part), Sent(transfers),
                 raw.bytes.substr(offset, kPart), "application/octet-stream");
    auto completed = client.Post("/sync/v1/uploads/" + id + "/complete", Sent(transfers), "", "application/json");
    if (!completed || completed->status != 200) state.SkipWithError("the upload did not complete");
  }
}
BENCHMARK(BM_LargeDesignCopiedAndSentRaw)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LargeDesignFetchedRawAndCopied(benchmark::State& state) {
  auto& transfers = TheTransfers();
  const auto entry = transfers.a.storage->GetProject(transfers.design);
  // The path is put together once, ending in "part=", so that the loop only adds the number.
  const std::string path = "/sync/v1/designs/" + entry->RemoteProjectID()->Value +
                           "/content?version=" + std::to_string(entry->RemoteVersion().value_or(0)) + "&part=";
  for (auto _ : state) {
    std::size_t total = 0;
    // The number of parts is not known beforehand: the first one shorter than 8 MiB is the last.
    // Content that filled its last part exactly would take one more request, ended by a short or
    // refused answer.
    for (int part = 0;; ++part) {
      auto got = transfers.client->Get(path + std::to_string(part), Sent(transfers));
      if (!got || got->status != 200) break;
      total += got->body.size();
      if (got->body.size() < 8 * 1024 * 1024) break;
    }
    // A request that failed midway also leaves the loop, and the sum of the sizes is what reveals
    // it.
    if (total < kLargeDesignBytes) state.SkipWithError("the content did not come");
    CopyFolder(transfers);
  }
}
BENCHMARK(BM_LargeDesignFetchedRawAndCopied)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
