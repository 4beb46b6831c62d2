// An exported file's last step: the file the component produced in the temporary folder, on a
// memory file system, moved over the picked one on disk as the exporter moves it (copied beside
// it, flushed, renamed), beside the same copy, flush and rename by hand. While the move runs, a
// 5 ms timer on the UI thread records the longest time the event loop went without a turn
// ("longest_stall_ms").
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Foundation/TemporaryFile.h"
#include "Core/Dispatcher.h"
#include "Platform.UI/QtDispatcher.h"
#include "TestSupport/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using Korvane::Foundation::TemporaryFile;

constexpr std::size_t kFileSize = 256u << 20;

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "korvane_export_move_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// A folder on the memory file system and one on disk.
struct Folders {
  Korvane::Testing::TemporaryFolder memory{(fs::relative("/dev/shm", fs::temp_directory_path()) / "korvane-bench").string()};
  Korvane::Testing::TemporaryFolder disk{"korvane-bench"};
  fs::path Produced() const { return memory.Path() / "Bracket.step"; }
  fs::path Picked() const { return disk.Path() / "Bracket.step"; }
};

void Produce(const fs::path& file) {
  static const std::vector<char> block(1 << 20, 's');
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (std::size_t written = 0; written < kFileSize; written += block.size()) out.write(block.data(), block.size());
}

bool OnOtherFileSystems(const Folders& folders) {
  struct stat a {}, b {};
  return ::stat(folders.memory.Path().c_str(), &a) == 0 && ::stat(folders.disk.Path().c_str(), &b) == 0 &&
         a.st_dev != b.st_dev;
}

void BM_ExporterMove(benchmark::State& state) {
  App();
  Korvane::Dispatcher::SetCurrent(std::make_shared<Korvane::Platform::UI::QtDispatcher>());
  Folders folders;
  if (!OnOtherFileSystems(folders)) {
    state.SkipWithError("needs /dev/shm on a file system of its own");
    return;
  }
  double longestStall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Produce(folders.Produced());
    state.ResumeTiming();
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      longestStall = std::max(longestStall, static_cast<double>(sinceTurn.restart()));
    });
    tick.start();
    TemporaryFile produced(folders.Produced());
    sinceTurn.restart();  // the call's own share counts as a stall too
    auto move = produced.MoveAndReplaceAndKeep(folders.Picked());
    while (!move.IsCompleted()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);  // the tick wakes it
    longestStall = std::max(longestStall, static_cast<double>(sinceTurn.elapsed()));
    if (move.IsFaulted()) state.SkipWithError("the move failed");
  }
  Korvane::Dispatcher::SetCurrent(nullptr);
  state.counters["longest_stall_ms"] = longestStall;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
  state.SetLabel("baseline=BM_CopyFlushRenameByHand");
}
BENCHMARK(BM_ExporterMove)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CopyFlushRenameByHand(benchmark::State& state) {
  Folders folders;
  if (!OnOtherFileSystems(folders)) {
    state.SkipWithError("needs /dev/shm on a file system of its own");
    return;
  }
  const fs::path staged = folders.disk.Path() / ".Bracket.step.staged";
  for (auto _ : state) {
    state.PauseTiming();
    Produce(folders.Produced());
    state.ResumeTiming();
    fs::copy_file(folders.Produced(), staged, fs::copy_options::overwrite_existing);
    const int out = ::open(staged.c_str(), O_WRONLY | O_CLOEXEC);
    ::fsync(out);
    ::close(out);
    fs::rename(staged, folders.Picked());
    fs::remove(folders.Produced());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_CopyFlushRenameByHand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
