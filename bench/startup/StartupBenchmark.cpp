// From QApplication construction to the first page on screen (offscreen), for the application
// and, in the same run, for a bare QMainWindow shown the same way; and the private memory of the
// pages a new user goes through (MemoryProbes.cpp).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QMainWindow>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "Korvane/Shell/App.h"
#include "MemoryProbes.h"
#include "Korvane/WelcomePage.h"
#include "Platform/AppModel/ApplicationData.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Window.h"
#include "TestSupport/TemporaryHome.h"
#include "TestSupport/OpenFiles.h"

namespace {

using namespace Korvane;

// QApplication takes argc by reference and goes on using argc and argv for as long as it lives, so
// they sit at namespace scope, where they outlast each application that a loop builds.
int g_argc = 1;
char g_name[] = "korvane_startup_bench";
char* g_argv[] = {g_name, nullptr};

void ResetProcessState() { Shell::App::ResetProcessStateForTesting(); }

// A settings store as a long-used installation has it: preferences, per-user and kernel keys.
void FillSettings(int keysPerContainer) {
  {
    // The inner block drops these three handles before SetCurrent(nullptr) below lets go of the
    // data. The batch is declared last and so ends first, while the container root and the data
    // are still held.
    auto data = Platform::AppModel::ApplicationData::Current();
    auto root = data->LocalSettings();
    auto writes = data->BatchSettingsWrites();  // set-up, not measured: one sync for all of it
    // Four containers are filled, so 500 keys per container make 2,000 settings.
    for (const char* name : {"userPreferences", "userPreferences~1234567", "kernelPreferences", "tutorialProgress"}) {
      auto container = root->CreateContainer(name);
      for (int i = 0; i < keysPerContainer; ++i)
        container->Insert("settings.key" + std::to_string(i), std::string("value of a typical length ") + std::to_string(i));
    }
  }
  Platform::AppModel::ApplicationData::SetCurrent(nullptr);  // reopened by the application
}

// A reset that keeps the last run's settings database open makes the next run pay for closing it.
using Korvane::Testing::HoldsAFileBelow;

// There is no time limit: the caller must pass a condition that comes true while events are
// processed. The condition is asked before the window's visibility.
void WaitUntilExposed(QWidget* window, const std::function<bool()>& ready) {
  while (!(ready() && window->isVisible())) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::processEvents();  // the first paint
}

void StartApplication(benchmark::State& state, int keysPerContainer) {
  // The last argument decides who wins: 1 forces the offscreen platform, while 0 on the next two
  // lines keeps a value the environment already has.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_MEDIA_BACKEND", "ffmpeg", 0);
  setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 0);
  for (auto _ : state) {
    state.PauseTiming();
    // Held in an optional so that the folder can be removed at a chosen point: after the process
    // reset and the check for open files, and before the clock runs again.
    std::optional<Testing::TemporaryHome> home;
    home.emplace("korvane-startup-bench");
    ResetProcessState();
    if (keysPerContainer > 0) FillSettings(keysPerContainer);
    state.ResumeTiming();

    {
      // Declared first in this block and so destroyed last, after the shell and the launch result.
      // The block closes before the reset below, which therefore runs with no QApplication alive.
      QApplication application(g_argc, g_argv);
      Platform::UI::Frame::RegisterPageType(App::kWelcomePage, [] { return new WelcomePage(); });
      auto app = std::make_unique<Shell::App>();
      auto launched = app->OnLaunched({});
      WaitUntilExposed(app->MainWindow(), [&] { return app->RootFrame() && app->RootFrame()->Content(); });
      // The measure ends here; everything from the teardown to the removal of the home folder is
      // left out of it.
      state.PauseTiming();
      app.reset();
      // processEvents() alone does not deliver deferred deletions outside a running event loop, so
      // they are sent by name. Repeating it catches objects whose deletion was only queued by an
      // earlier pass.
      for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
    }
    ResetProcessState();
    if (HoldsAFileBelow(home->Path())) {
      state.SkipWithError("the process reset keeps files of the local folder open");
      break;
    }
    home.reset();
    state.ResumeTiming();
  }
  state.SetLabel("baseline=BM_BareMainWindow");
}

void BM_StartupFreshLocalFolder(benchmark::State& state) { StartApplication(state, 0); }
void BM_StartupRealisticSettings(benchmark::State& state) { StartApplication(state, static_cast<int>(state.range(0))); }

void BM_BareMainWindow(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  for (auto _ : state) {
    QApplication application(g_argc, g_argv);
    QMainWindow window;
    window.resize(1280, 800);
    window.show();
    WaitUntilExposed(&window, [] { return true; });
  }
}

// Private memory: one process per figure, the application's and its baseline's side by side.
void PrivateMemory(benchmark::State& state, const char* page, const char* baseline) {
  // The folder must outlast both child processes. WriteEditorDesign leaves blocks.brep beside
  // blocks.step, and the viewer baseline finds it by swapping the extension.
  Testing::TemporaryFolder folder("korvane-memory-bench");
  const std::filesystem::path design = folder / "blocks.step";
  Bench::WriteEditorDesign(design);
  std::optional<std::int64_t> figure, base;
  for (auto _ : state) {
    figure = Bench::MeasureInChildProcess(page, design);
    base = Bench::MeasureInChildProcess(baseline, design);
  }
  // An empty figure means that the child could not be started, failed or printed no number, so no
  // ratio is formed from it.
  if (!figure || !base) {
    state.SkipWithError("a probe process failed");
    return;
  }
  state.counters["private_bytes"] = double(*figure);
  state.counters["baseline_private_bytes"] = double(*base);
  state.counters["ratio"] = double(*figure) / double(*base);
  state.SetLabel("figure=private_bytes baseline=baseline_private_bytes");
}

void BM_PrivateMemoryWelcomePage(benchmark::State& state) { PrivateMemory(state, "welcome", "video"); }
void BM_PrivateMemoryDashboard1000Designs(benchmark::State& state) { PrivateMemory(state, "dashboard", "video"); }
void BM_PrivateMemoryEditor3500Faces(benchmark::State& state) { PrivateMemory(state, "editor", "video-and-viewer"); }

}  // namespace

// The counters are the result here, not the time, which is mostly the children's settling: four
// seconds for each of the two processes of this benchmark.
BENCHMARK(BM_PrivateMemoryWelcomePage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrivateMemoryDashboard1000Designs)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrivateMemoryEditor3500Faces)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMainWindow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartupFreshLocalFolder)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartupRealisticSettings)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
  // Tested before the benchmark library sees the arguments, since it would reject this option. The
  // design is optional and becomes an empty path when absent.
  if (argc >= 3 && std::string(argv[1]) == "--memory-probe") {
    // The display platform is not set here because MeasureInChildProcess puts it in front of the
    // child's command.
    setenv("QT_MEDIA_BACKEND", "ffmpeg", 0);
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 0);
    return Korvane::Bench::RunMemoryProbe(argv[2], argc >= 4 ? argv[3] : "");
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
