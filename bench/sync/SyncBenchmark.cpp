// Sync's local work: 1,000 designs of the service taken in as placeholders beside 1,000 designs
// made in one transaction through the backdoor, and a 50 MB design packed and unpacked (the
// archive both ways of a transfer) beside a plain copy of its folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTSyncArchive.h"

namespace {

using namespace ModelCore;
namespace fs = std::filesystem;

constexpr std::size_t kDesigns = 1000;
constexpr std::size_t kLargeDesignBytes = 50u * 1000u * 1000u;

fs::path FreshFolder() {
  std::string pattern = (fs::temp_directory_path() / "korvane-bench-sync-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

struct Ui {
  Ui() {
    Korvane::Dispatcher::SetCurrent(dispatcher);
    MTAsyncQueue::InitUIDispatcher();
  }
  std::shared_ptr<Korvane::ManualDispatcher> dispatcher = std::make_shared<Korvane::ManualDispatcher>();
};

void BM_ThousandPlaceholders(benchmark::State& state) {
  static Ui ui;
  std::vector<MTRemoteProjectPlaceholder> placeholders;
  for (std::size_t i = 0; i < kDesigns; ++i)
    placeholders.push_back({MTRemoteProjectID{"remote" + std::to_string(i)}, "Design " + std::to_string(i), "bench-user",
                            Korvane::DateTimeOffset::FromUnixMilliseconds(1'700'000'000'000 + static_cast<std::int64_t>(i)),
                            1, std::string(64, 'a')});
  for (auto _ : state) {
    state.PauseTiming();
    auto home = FreshFolder();
    auto storage = MTProjectStorage_TestBackdoor::OpenSeparateForTesting(home / "workspaces", home / "storage");
    state.ResumeTiming();
    auto ids = storage->CreatePlaceholders(placeholders);
    if (!ids || ids->size() != kDesigns) state.SkipWithError("not every placeholder was made");
    state.PauseTiming();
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
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 2654435761u) >> 13);
    for (int file = 0; file < 10; ++file) {
      fs::create_directories(root / "design" / "project");
      std::ofstream(root / "design" / "project" / ("part" + std::to_string(file)), std::ios::binary) << block;
    }
  }
  ~LargeDesign() { fs::remove_all(root); }
  fs::path root = FreshFolder();
};

LargeDesign& Large() {
  static LargeDesign design;
  return design;
}

void BM_LargeDesignPackedAndUnpacked(benchmark::State& state) {
  auto& design = Large();
  for (auto _ : state) {
    auto target = design.root / "target";
    fs::create_directory(target);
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
    fs::remove_all(design.root / "copy");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LargeDesignFolderCopied)->Unit(benchmark::kMillisecond);

}  // namespace
