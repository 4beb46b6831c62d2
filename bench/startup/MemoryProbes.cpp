// The private memory (heap and other anonymous mappings: the "Anonymous" of smaps_rollup) of the
// application on the pages a new user goes through, each beside the same measure of a bare
// QMainWindow playing the welcome video into a QVideoWidget (and for the editor, OpenCASCADE's own
// viewer holding the same shapes). Each figure comes from a process of its own, run through the
// path up to its page, so that nothing a page before left behind is hidden.
#include "MemoryProbes.h"

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <TopExp_Explorer.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>

#include <malloc.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Workspace/ImportedFileInfo.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "AppLogic/Workspace/WorkspaceStorageService.h"
#include "Core/Memory.h"
#include "Korvane/Dashboard/DashboardPage.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Shell/App.h"
#include "Korvane/WelcomePage.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/MTProjectStorage.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Window.h"
#include "TestSupport/SampleParts.h"
#include "TestSupport/QtEvents.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Bench {

namespace {

constexpr const char* kUser = "bench-user";
constexpr int kWidth = 1280, kHeight = 800;
// How long a page runs before it is measured: the video has looped, the throttled refreshes ran.
constexpr int kSettleMs = 4000;

int g_argc = 1;
char g_name[] = "korvane_startup_bench";
char* g_argv[] = {g_name, nullptr};

using Testing::ProcessEventsUntil;
using Testing::RunEventsFor;

std::filesystem::path VideoFile() { return std::filesystem::path(KORVANE_SOURCE_ASSETS_DIR) / "Videos" / "Korvane_welcome.mp4"; }

// The 3,500-face design the editor opens, written by the parent: making it is no probe's cost.
std::filesystem::path g_design;

std::filesystem::path BrepFileOf(const std::filesystem::path& design) {
  return std::filesystem::path(design).replace_extension(".brep");
}

// ---- the application ----

bool OnWelcomePageWithVideo(Shell::App& app) {
  if (!ProcessEventsUntil([&] { return app.RootFrame() && qobject_cast<WelcomePage*>(app.RootFrame()->Content()); }))
    return false;
  auto* page = qobject_cast<WelcomePage*>(app.RootFrame()->Content());
  auto* video = page->findChild<QWidget*>("MediaPlayerElement");
  return ProcessEventsUntil([&] {
    if (!video) video = page->findChild<QWidget*>("MediaPlayerElement");
    return video && video->isVisible();
  });
}

int ProbeApplication(MemoryPage target) {
  Testing::TemporaryHome home("korvane-memory-bench");
  QApplication application(g_argc, g_argv);
  Platform::UI::Frame::RegisterPageType(App::kWelcomePage, [] { return new WelcomePage(); });
  Dashboard::DashboardPage::RegisterPageTypes();
  Editor::EditorPage::RegisterPageType();
  App::StartupServices::Current().WorkspaceStorage = std::make_shared<Workspace::WorkspaceStorageService>();
  auto app = std::make_unique<Shell::App>();
  auto launched = app->OnLaunched({});
  app->MainWindow()->resize(kWidth, kHeight);
  if (!OnWelcomePageWithVideo(*app)) return Fail("the welcome page's video did not play");
  RunEventsFor(kSettleMs);
  if (target == MemoryPage::Welcome) return Report();

  // Signed in, as the account pages would, over the user's designs.
  Account::AccountManager::Instance()->ForceLocalLoginUser(
      std::make_shared<Account::LoginUser>(std::string(kUser), std::string(kUser) + "@localhost"));
  if (!ProcessEventsUntil([] { return Workspace::WorkspaceStorage::IsInitialized(); })) return Fail("no design storage");
  const auto ids = ModelCore::MTProjectStorage_TestBackdoor::CreateProjectsForTesting(kDashboardDesigns, kUser, "Design ");
  if (ids.size() != kDashboardDesigns) return Fail("the designs were not made");
  Workspace::WorkspaceStorage::ReloadWorkspaces();
  app->RootFrame()->Navigate(App::kDashboardPage, Dashboard::DashboardTab::Designs);
  if (!ProcessEventsUntil([&] { return qobject_cast<Dashboard::DashboardPage*>(app->RootFrame()->Content()); }))
    return Fail("no dashboard");
  RunEventsFor(kSettleMs);
  if (target == MemoryPage::Dashboard) return Report();

  app->RootFrame()->Navigate(App::kEditorPage, Workspace::ImportedFileInfo{g_design, false});
  const bool drawn = ProcessEventsUntil([&] {
    auto* page = qobject_cast<Editor::EditorPage*>(app->RootFrame()->Content());
    auto* panel = page ? page->findChild<ModelCore::RenderPanel*>() : nullptr;
    return panel && panel->DisplayedBodyCountForTesting() > 0;
  }, 300000);
  if (!drawn) return Fail("the design was not drawn");
  RunEventsFor(kSettleMs);
  return Report();
}

// ---- the baselines ----

int ProbeBareWindow(bool withViewer) {
  QApplication application(g_argc, g_argv);
  QMainWindow window;
  auto* video = new QVideoWidget;
  window.setCentralWidget(video);
  window.resize(kWidth, kHeight);
  QMediaPlayer player;
  player.setVideoOutput(video);
  player.setLoops(QMediaPlayer::Infinite);
  // As the welcome page does: Qt 6.4's FFmpeg backend stops at the end whatever the loop count.
  QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, [&](QMediaPlayer::MediaStatus status) {
    if (status != QMediaPlayer::EndOfMedia) return;
    player.setPosition(0);
    player.play();
  });
  player.setSource(QUrl::fromLocalFile(QString::fromStdString(VideoFile().string())));
  player.play();
  window.show();
  if (!ProcessEventsUntil([&] { return player.hasVideo() && player.playbackState() == QMediaPlayer::PlayingState; }))
    return Fail("the video did not play");
  RunEventsFor(kSettleMs);
  if (!withViewer) return Report();

  // OpenCASCADE's own viewer in a window of its own, holding the design's solids, meshed as the
  // editor meshes them. They come from a BREP file: a STEP reader's tables are no viewer's cost.
  TopoDS_Shape shape;
  BRep_Builder builder;
  if (!BRepTools::Read(shape, BrepFileOf(g_design).c_str(), builder)) return Fail("the design was not read");
  BRepMesh_IncrementalMesh(shape, 0.1, false, 0.5, true);
  Handle(Aspect_DisplayConnection) display = new Aspect_DisplayConnection();
  Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(display);
  Handle(V3d_Viewer) viewer = new V3d_Viewer(driver);
  viewer->SetDefaultLights();
  viewer->SetLightOn();
  Handle(AIS_InteractiveContext) context = new AIS_InteractiveContext(viewer);
  Handle(Xw_Window) xwindow = new Xw_Window(display, "memory", 0, 0, kWidth, kHeight);
  Handle(V3d_View) view = viewer->CreateView();
  view->SetWindow(xwindow);
  xwindow->Map();
  for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More(); solid.Next())
    context->Display(new AIS_Shape(solid.Current()), AIS_Shaded, 0, false);
  view->SetProj(V3d_XposYnegZpos);
  view->FitAll(0.1, false);
  view->Redraw();
  RunEventsFor(kSettleMs);
  return Report();
}

}  // namespace

std::optional<std::int64_t> AnonymousBytes() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    std::istringstream fields(line);
    std::string name;
    std::int64_t kib = 0;
    if (fields >> name >> kib && name == "Anonymous:") return kib * 1024;
  }
  return std::nullopt;
}

[[noreturn]] int Report() {
  const auto bytes = AnonymousBytes();
  if (!bytes) Fail("no smaps_rollup");
  std::printf("anonymous_bytes %lld\n", static_cast<long long>(*bytes));
  std::fflush(stdout);
  // For whoever looks for what holds it: the heap in use, and what is left once malloc gives back
  // what it keeps free.
  if (std::getenv("KORVANE_MEMORY_PROBE_MAPPINGS")) {
    std::ifstream maps("/proc/self/smaps");
    std::string line, range;
    while (std::getline(maps, line)) {
      if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos) range = line;
      long long kib = 0;
      if (std::sscanf(line.c_str(), "Anonymous: %lld kB", &kib) == 1 && kib >= 1024)
        std::fprintf(stderr, "memory probe: %6lld KiB in %s\n", kib, range.c_str());
    }
  }
  const struct mallinfo2 heap = ::mallinfo2();
  ::malloc_trim(0);
  std::fprintf(stderr, "memory probe: heap in use %.1f MiB, heap held %.1f MiB, anonymous after trim %.1f MiB\n",
               double(heap.uordblks) / 1048576, double(heap.arena + heap.hblkhd) / 1048576,
               double(AnonymousBytes().value_or(0)) / 1048576);
  std::_Exit(0);  // what the measure needs is read; tearing down the pages is not measured
}

[[noreturn]] int Fail(const char* why) {
  std::fprintf(stderr, "memory probe: %s\n", why);
  std::_Exit(1);
}

void WriteEditorDesign(const std::filesystem::path& file) {
  const TopoDS_Shape design = Korvane::Testing::MakeBlockGrid(kEditorFaces);
  Korvane::Testing::WriteStep(design, file);
  BRepTools::Write(design, BrepFileOf(file).c_str(), Standard_False, Standard_False, TopTools_FormatVersion_CURRENT);
}

int RunMemoryProbe(const std::string& name, const std::filesystem::path& design) {
  g_design = design;
  if (name == "welcome" || name == "dashboard" || name == "editor") Korvane::ReturnLargeBlocksToTheSystem();  // as main() does
  if (name == "welcome") return ProbeApplication(MemoryPage::Welcome);
  if (name == "dashboard") return ProbeApplication(MemoryPage::Dashboard);
  if (name == "editor") return ProbeApplication(MemoryPage::Editor);
  if (name == "video") return ProbeBareWindow(false);
  if (name == "video-and-viewer") return ProbeBareWindow(true);
  return Fail("unknown probe");
}

std::optional<std::int64_t> MeasureInChildProcess(const std::string& probe, const std::filesystem::path& design) {
  // Under a virtual X server where there is one to start: the editor draws with GL, and both
  // sides then pay the same window system.
  const bool xvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
  std::string command = xvfb ? "QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1600x1000x24' " : "QT_QPA_PLATFORM=offscreen ";
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  command += "'" + self.string() + "' --memory-probe " + probe;
  if (!design.empty()) command += " '" + design.string() + "'";
  FILE* output = ::popen(command.c_str(), "r");
  if (!output) return std::nullopt;
  std::optional<std::int64_t> bytes;
  char line[256];
  while (std::fgets(line, sizeof line, output)) {
    long long value = 0;
    if (std::sscanf(line, "anonymous_bytes %lld", &value) == 1) bytes = value;
  }
  if (::pclose(output) != 0) return std::nullopt;
  return bytes;
}

}  // namespace Korvane::Bench
