// Opening a stored design of about 3,500 untriangulated faces as a user does, from the dashboard
// to the render panel's first frame with every body: the editor page asks Importer::OpenWorkspace,
// the editor controller's worker has the design reader (a process of its own, started ahead as
// after the first open) check the document, reads the checked copy back and meshes the bodies, the
// feed hands them over, BindToEditor gives them to the page's panel, which draws them. Beside it
// OpenCASCADE reads the same document in this process, meshes it alike and shows one AIS_Shape
// per body in a V3d_View on its own Xw_Window (Redraw, glFinish). Needs GLX: offscreen it runs
// itself again under xvfb-run.
//
// The redraws: the open design drawn again (the whole scene, as after a turn of the view) at 4x
// multisampling and at resolution scale 2.0 as the settings set them, beside a V3d_View with the same
// rendering parameters over the same bodies.
//
//   korvane_editor_open_bench [benchmark flags]
//   korvane_editor_open_bench --show FILE.step [--dark] [--screenshot PNG]   (a design in a window)
#include <benchmark/benchmark.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <Xw_Window.hxx>

#include <GL/gl.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Workspace/LegacyWorkspaceHandling.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "AppLogic/Workspace/WorkspaceStorageService.h"
#include "CadReading/XcafReaders.h"
#include "Korvane/Dashboard/DashboardPage.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Shell/App.h"
#include "Korvane/WelcomePage.h"
#include "ModelCore.UI/DocumentBodies.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore.UI/RenderSurface.h"
#include "ModelCore/AntiAliasingQuality.h"
#include "ModelCore/IMTRenderPanelSettings.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTProjectVersion.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Page.h"
#include "Platform.UI/Window.h"
#include "TestSupport/QtEvents.h"
#include "TestSupport/SampleParts.h"
#include "TestSupport/TemporaryHome.h"

namespace {

using namespace Korvane;
using Testing::ProcessEventsUntil;
using Testing::RunEventsFor;
namespace fs = std::filesystem;

constexpr int kFaces = 3500;
constexpr int kWidth = 1000, kHeight = 700;
constexpr const char* kUser = "bench-user";
constexpr const char* kBlankPage = "BenchBlankPage";
// The deflection the editor meshes with (BodiesOfDocument's default).
constexpr double kDeflection = 0.1;
// Between two opens, as between a user's: the design reader started after one is ready for the next.
constexpr int kPauseMs = 3000;

class BlankPage : public Platform::UI::Page {};

// The block grid as a stored design's document, written as the editor writes one; answers its bodies.
int WriteDesign(const fs::path& file) {
  const TopoDS_Shape grid = Testing::MakeBlockGrid(kFaces);
  const Handle(TDocStd_Document) document = CadReading::NewXcafDocument();
  XCAFDoc_DocumentTool::ShapeTool(document->Main())->AddShape(grid, false);
  fs::create_directories(file.parent_path());
  const bool written = ModelCore::MTDesignDocument::Write(
      file, document, ModelCore::MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ModelCore::ProjectMode::Stable));
  CadReading::CloseDocument(document);
  if (!written) std::abort();
  int solids = 0;
  for (TopExp_Explorer solid(grid, TopAbs_SOLID); solid.More(); solid.Next()) ++solids;
  return solids;
}

// The application started signed in, its window shown, over two stored designs of the same
// document (each open takes the other one, so none finds its design open already).
class Session {
public:
  Session() : _home("korvane-bench-editor-open") {
    Platform::UI::Frame::RegisterPageType(App::kWelcomePage, [] { return new WelcomePage(); });
    Platform::UI::Frame::RegisterPageType(kBlankPage, [] { return new BlankPage(); });
    Dashboard::DashboardPage::RegisterPageTypes();
    Editor::EditorPage::RegisterPageType();
    App::StartupServices::Current().WorkspaceStorage = std::make_shared<Workspace::WorkspaceStorageService>();
    app = std::make_unique<Shell::App>();
    auto launched = app->OnLaunched({Shell::ApplicationExecutionState::NotRunning, false, std::string("-localLoginUser ") + kUser});
    if (!ProcessEventsUntil([&] { return launched.IsCompleted() && Workspace::WorkspaceStorage::IsInitialized(); }))
      std::abort();
    ids = ModelCore::MTProjectStorage_TestBackdoor::CreateProjectsForTesting(2, kUser, "Design ");
    if (ids.size() != 2) std::abort();
    for (const auto& id : ids)
      bodies = WriteDesign(Workspace::LegacyWorkspaceHandling::GetProjectFolderPath(id) /
                           ModelCore::MTProjectVersion::kDocumentFileName);
    Workspace::WorkspaceStorage::ReloadWorkspaces();
    app->MainWindow()->resize(kWidth, kHeight);
    app->MainWindow()->show();
    app->RootFrame()->Navigate(kBlankPage);
    RunEventsFor(500);
  }

  // The editor page's panel, shown or kept in the frame's cache.
  ModelCore::RenderPanel* Panel() const {
    auto* page = qobject_cast<Editor::EditorPage*>(app->RootFrame()->Content());
    if (!page) page = qobject_cast<Editor::EditorPage*>(app->RootFrame()->CachedPage(App::kEditorPage));
    return page ? page->findChild<ModelCore::RenderPanel*>() : nullptr;
  }

  // Opens design `index` from the blank page; answers once the panel has rendered a frame after it
  // was handed this open's bodies, showing every one.
  bool Open(std::size_t index) {
    app->RootFrame()->Navigate(App::kEditorPage, ids[index % ids.size()]);
    if (!qobject_cast<Editor::EditorPage*>(app->RootFrame()->Content())) return false;
    ModelCore::RenderBodies* watched = nullptr;
    Korvane::Subscription handedOver;
    std::optional<std::size_t> framesBefore;
    return ProcessEventsUntil([&] {
      auto* panel = Panel();
      if (!panel || !panel->BodySource()) return false;
      if (panel->BodySource().get() != watched) {
        watched = panel->BodySource().get();
        handedOver = watched->BodiesChanged.Subscribe([&, panel] {
          if (!watched->Bodies().empty()) framesBefore = panel->RenderedFrameCountForTesting();
        });
      }
      return framesBefore && panel->DisplayedBodyCountForTesting() == static_cast<std::size_t>(bodies) &&
             panel->RenderedFrameCountForTesting() > *framesBefore;
    }, 300000);
  }

  // Back on the blank page with no design open, the design reader started ahead again.
  bool Leave() {
    app->RootFrame()->Navigate(kBlankPage);
    auto closed = Workspace::WorkspaceKernelInterop::CloseCurrentWorkspace();
    if (!ProcessEventsUntil([&] { return closed.IsCompleted(); })) return false;
    RunEventsFor(kPauseMs);
    return !Workspace::WorkspaceKernelInterop::CurrentProjectID();
  }

  // The first body the panel was handed (each open hands over bodies of their own).
  const TopoDS_TShape* FirstBody() const {
    auto* panel = Panel();
    if (!panel || !panel->BodySource() || panel->BodySource()->Bodies().empty()) return nullptr;
    return panel->BodySource()->Bodies().front().Shape.TShape().get();
  }

  std::unique_ptr<Shell::App> app;
  std::vector<ModelCore::MTProjectID> ids;
  int bodies = 0;

private:
  Testing::TemporaryHome _home;
};

void BM_StoredDesignOpenToFirstFrame(benchmark::State& state) {
  Session session;
  if (!session.Open(0) || !session.Panel() || session.Panel()->IsHeadless()) {
    state.SkipWithError("the design did not open in a GL panel");
    return;
  }
  std::size_t next = 1;
  for (auto _ : state) {
    state.PauseTiming();
    if (!session.Leave()) {
      state.SkipWithError("the design did not close");
      break;
    }
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    const bool opened = session.Open(next++);
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    if (!opened) {
      state.SkipWithError("the design was not drawn");
      break;
    }
  }
  state.counters["bodies"] = session.bodies;
  state.SetLabel("baseline=BM_OcctReadAndDisplay");
}

// The stored design's document as OpenCASCADE reads it: past the design file's header line, the
// binary XCAF document through XCAFApp_Application.
Handle(TDocStd_Document) ReadDocument(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::string header;
  std::getline(stream, header);
  Handle(TDocStd_Document) document;
  if (!stream || XCAFApp_Application::GetApplication()->Open(stream, document) != PCDM_RS_OK) return {};
  return document;
}

// OpenCASCADE's own viewer: one view on a window of its own, shaded with edges, no auto triangulation.
struct OcctView {
  explicit OcctView(const char* title) {
    Handle(Aspect_DisplayConnection) display = new Aspect_DisplayConnection();
    Handle(V3d_Viewer) viewer = new V3d_Viewer(new OpenGl_GraphicDriver(display));
    viewer->SetDefaultLights();
    viewer->SetLightOn();
    context = new AIS_InteractiveContext(viewer);
    context->DefaultDrawer()->SetAutoTriangulation(false);
    // The panel draws each body with its faces' edges: so does this view, for the same picture.
    context->DefaultDrawer()->SetFaceBoundaryDraw(true);
    Handle(Xw_Window) window = new Xw_Window(display, title, 0, 0, kWidth, kHeight);
    view = viewer->CreateView();
    view->SetWindow(window);
    window->Map();
    view->SetProj(V3d_XposYnegZpos);
  }
  ~OcctView() {
    context->RemoveAll(false);
    view->Remove();
  }
  // The document's free shapes meshed as the editor meshes them, one AIS_Shape per solid, framed;
  // answers the solids shown.
  int Display(const Handle(TDocStd_Document)& document) {
    TDF_LabelSequence free;
    XCAFDoc_DocumentTool::ShapeTool(document->Main())->GetFreeShapes(free);
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    for (const TDF_Label& label : free) builder.Add(all, XCAFDoc_ShapeTool::GetShape(label));
    BRepMesh_IncrementalMesh(all, kDeflection, false, 0.5, true);
    int bodies = 0;
    for (TopExp_Explorer solid(all, TopAbs_SOLID); solid.More(); solid.Next(), ++bodies)
      context->Display(new AIS_Shape(solid.Current()), AIS_Shaded, 0, false);
    view->FitAll(0.1, false);
    return bodies;
  }
  void Draw() {
    view->Redraw();
    glFinish();
  }

  Handle(AIS_InteractiveContext) context;
  Handle(V3d_View) view;
};

void BM_OcctReadAndDisplay(benchmark::State& state) {
  Testing::TemporaryHome home("korvane-bench-editor-open-occt");
  const fs::path file = home.Path() / "design";
  WriteDesign(file);

  OcctView occt("editor_open");
  occt.Draw();
  int bodies = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    Handle(TDocStd_Document) document = ReadDocument(file);
    if (document.IsNull()) {
      state.SkipWithError("OpenCASCADE could not read the document");
      break;
    }
    bodies = occt.Display(document);
    occt.Draw();
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);

    state.PauseTiming();
    occt.context->RemoveAll(false);
    occt.view->Redraw();
    XCAFApp_Application::GetApplication()->Close(document);
    state.ResumeTiming();
  }
  state.counters["bodies"] = bodies;
}

constexpr int kWarmRedraws = 5;

// The open design drawn again in the panel, at the quality the settings give it: from the request to
// the end of the frame.
void PanelRedraw(benchmark::State& state, ModelCore::AntiAliasingQuality quality, float scale, const char* baseline) {
  Session session;
  auto* panel = session.Panel();
  if (!session.Open(0) || !(panel = session.Panel()) || panel->IsHeadless()) {
    state.SkipWithError("the design did not open in a GL panel");
    return;
  }
  auto* surface = panel->findChild<ModelCore::RenderSurface*>();
  auto settings = panel->Settings();
  if (!surface || !settings->SupportsAntiAliasingQuality(quality)) {
    state.SkipWithError("the GL context offers too few samples");
    return;
  }
  settings->SetAntiAliasingQuality(quality);
  settings->SetResolutionScale(scale);
  // What the open does after its first frame (the model tree's items with their check, the next
  // design's reader) is let end first, as between two opens: the redraws are timed on an idle
  // editor, as OpenCASCADE's are on an idle view.
  RunEventsFor(kPauseMs);
  auto redraw = [&] {
    const std::size_t before = surface->RenderedFrameCount();
    surface->View()->Invalidate();
    surface->update();
    const bool drawn = ProcessEventsUntil([&] { return surface->RenderedFrameCount() > before; }, 60000);
    glFinish();
    return drawn;
  };
  // The first frames at a new quality build their buffers and programs; both views draw a few first.
  for (int i = 0; i < kWarmRedraws; ++i) redraw();
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    if (!redraw()) {
      state.SkipWithError("no frame was drawn");
      break;
    }
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  }
  state.counters["bodies"] = session.bodies;
  state.SetLabel(std::string("baseline=") + baseline);
}

// The same bodies in OpenCASCADE's own view with the same rendering parameters, drawn again.
void OcctRedraw(benchmark::State& state, int samples, float scale) {
  Testing::TemporaryHome home("korvane-bench-editor-redraw-occt");
  const fs::path file = home.Path() / "design";
  WriteDesign(file);
  Handle(TDocStd_Document) document = ReadDocument(file);
  if (document.IsNull()) {
    state.SkipWithError("OpenCASCADE could not read the document");
    return;
  }
  {
    OcctView occt("editor_redraw");
    occt.view->ChangeRenderingParams().NbMsaaSamples = samples;
    occt.view->ChangeRenderingParams().RenderResolutionScale = scale;
    occt.Display(document);
    for (int i = 0; i < kWarmRedraws; ++i) {
      occt.view->Invalidate();
      occt.Draw();
    }
    for (auto _ : state) {
      QElapsedTimer timer;
      timer.start();
      occt.view->Invalidate();
      occt.Draw();
      state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
  }
  XCAFApp_Application::GetApplication()->Close(document);
}

void BM_PanelRedrawMsaa4x(benchmark::State& state) {
  PanelRedraw(state, ModelCore::AntiAliasingQuality::kMSAA4x, 1.0f, "BM_OcctRedrawMsaa4x");
}
void BM_OcctRedrawMsaa4x(benchmark::State& state) { OcctRedraw(state, 4, 1.0f); }
void BM_PanelRedrawScale2(benchmark::State& state) {
  PanelRedraw(state, ModelCore::AntiAliasingQuality::kNone, 2.0f, "BM_OcctRedrawScale2");
}
void BM_OcctRedrawScale2(benchmark::State& state) { OcctRedraw(state, 0, 2.0f); }

BENCHMARK(BM_StoredDesignOpenToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctReadAndDisplay)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelRedrawMsaa4x)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctRedrawMsaa4x)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelRedrawScale2)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctRedrawScale2)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// A STEP file in the render panel, for looking at: read into an XCAF document, its bodies meshed.
std::vector<ModelCore::RenderBody> ReadStepDesign(const fs::path& file) {
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("BinXCAF", document);
  STEPCAFControl_Reader reader;
  reader.SetColorMode(true);
  if (reader.ReadFile(file.c_str()) != IFSelect_RetDone || !reader.Transfer(document)) return {};
  auto bodies = ModelCore::BodiesOfDocument(document);
  XCAFApp_Application::GetApplication()->Close(document);
  return bodies;
}

// A design in a window, light or dark, for looking at.
int Show(const fs::path& file, bool dark, const char* screenshot) {
  ModelCore::RenderPanel panel;
  auto source = std::make_shared<ModelCore::RenderBodies>();
  source->SetBodies(ReadStepDesign(file));
  std::fprintf(stderr, "%zu bodies\n", source->Bodies().size());
  panel.SetBodySource(source);
  panel.SetDarkMode(dark);
  panel.resize(kWidth, kHeight);
  panel.show();
  if (!screenshot) return QApplication::exec();
  int result = 1;
  QTimer::singleShot(1500, [&] {
    result = panel.screen()->grabWindow(panel.winId()).save(screenshot) ? 0 : 1;
    QApplication::exit(result);
  });
  QApplication::exec();
  return result;
}

// GLX needs an X server: offscreen, the program runs again under a virtual one.
void EnsureDisplay(int argc, char** argv) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && std::strcmp(platform, "xcb") == 0 && std::getenv("DISPLAY")) return;
  if (std::getenv("KORVANE_EDITOR_OPEN_BENCH_XVFB")) return;
  setenv("KORVANE_EDITOR_OPEN_BENCH_XVFB", "1", 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                          const_cast<char*>("-screen 0 1600x1000x24")};
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execvp("xvfb-run", args.data());
  std::perror("korvane_editor_open_bench: xvfb-run");  // then offscreen: the benchmarks skip
}

}  // namespace

int main(int argc, char** argv) {
  EnsureDisplay(argc, argv);
  QApplication app(argc, argv);
  if (argc >= 3 && std::string(argv[1]) == "--show") {
    bool dark = false;
    const char* screenshot = nullptr;
    for (int i = 3; i < argc; ++i) {
      if (std::string(argv[i]) == "--dark") dark = true;
      if (std::string(argv[i]) == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
    }
    return Show(argv[2], dark, screenshot);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
