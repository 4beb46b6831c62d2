// Opening a design of about 3,500 untriangulated faces up to the render panel's first frame with
// every body, beside OpenCASCADE's own path in the same run: the same read (STEP into an XCAF
// document) and the same parallel meshing, then an AIS_Shape per body in a V3d_View on its own
// Xw_Window, Redraw and glFinish. Needs GLX: offscreen it runs itself again under xvfb-run.
//
//   korvane_editor_open_bench [benchmark flags]
//   korvane_editor_open_bench --show FILE [--dark] [--screenshot PNG]   (a design in a window)
#include <benchmark/benchmark.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <XCAFApp_Application.hxx>
#include <Xw_Window.hxx>

#include <GL/gl.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ModelCore.UI/DocumentBodies.h"
#include "ModelCore.UI/RenderPanel.h"
#include "TestSupport/SampleParts.h"
#include "TestSupport/TemporaryFolder.h"

namespace {

constexpr int kFaces = 3500;
constexpr int kWidth = 1000, kHeight = 700;

std::filesystem::path g_design;

// The component's read: the STEP file into an XCAF document, then its bodies, meshed in parallel.
std::vector<ModelCore::RenderBody> ReadDesign(const std::filesystem::path& file) {
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("BinXCAF", document);
  STEPCAFControl_Reader reader;
  reader.SetColorMode(true);
  if (reader.ReadFile(file.c_str()) != IFSelect_RetDone || !reader.Transfer(document)) return {};
  auto bodies = ModelCore::BodiesOfDocument(document);
  XCAFApp_Application::GetApplication()->Close(document);
  return bodies;
}

bool WaitFor(const std::function<bool()>& done, int limitMs = 60000) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done() && elapsed.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

void BM_PanelFirstFrame(benchmark::State& state) {
  ModelCore::RenderPanel panel;
  if (panel.IsHeadless()) {
    state.SkipWithError("no GL");
    return;
  }
  auto source = std::make_shared<ModelCore::RenderBodies>();
  panel.SetBodySource(source);
  panel.resize(kWidth, kHeight);
  panel.show();
  auto* surface = panel.findChild<QOpenGLWidget*>();
  bool swapped = false;
  QObject::connect(surface, &QOpenGLWidget::frameSwapped, [&] { swapped = true; });
  WaitFor([&] { return swapped; });
  std::size_t count = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    auto bodies = ReadDesign(g_design);
    count = bodies.size();
    swapped = false;
    source->SetBodies(std::move(bodies));
    // The first frame that shows every body.
    WaitFor([&] { return swapped && panel.DisplayedBodyCountForTesting() == count; });
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);

    state.PauseTiming();
    source->SetBodies({});
    swapped = false;
    WaitFor([&] { return swapped; });
    state.ResumeTiming();
  }
  state.counters["bodies"] = double(count);
  state.SetLabel("baseline=BM_OcctWindowFirstFrame");
}

void BM_OcctWindowFirstFrame(benchmark::State& state) {
  Handle(Aspect_DisplayConnection) display = new Aspect_DisplayConnection();
  Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(display);
  Handle(V3d_Viewer) viewer = new V3d_Viewer(driver);
  viewer->SetDefaultLights();
  viewer->SetLightOn();
  Handle(AIS_InteractiveContext) context = new AIS_InteractiveContext(viewer);
  context->DefaultDrawer()->SetAutoTriangulation(false);
  Handle(Xw_Window) window = new Xw_Window(display, "editor_open", 0, 0, kWidth, kHeight);
  Handle(V3d_View) view = viewer->CreateView();
  view->SetWindow(window);
  window->Map();
  view->SetProj(V3d_XposYnegZpos);
  view->Redraw();
  glFinish();
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    auto bodies = ReadDesign(g_design);
    for (const auto& body : bodies) {
      Handle(AIS_Shape) shape = new AIS_Shape(body.Shape);
      shape->SetColor(Quantity_Color(body.Red, body.Green, body.Blue, Quantity_TOC_sRGB));
      context->Display(shape, AIS_Shaded, 0, false);
    }
    view->FitAll(0.1, false);
    view->Redraw();
    glFinish();
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);

    state.PauseTiming();
    context->RemoveAll(false);
    view->Redraw();
    state.ResumeTiming();
  }
  view->Remove();
}

BENCHMARK(BM_PanelFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctWindowFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A design in a window, light or dark, for looking at.
int Show(const std::filesystem::path& file, bool dark, const char* screenshot) {
  ModelCore::RenderPanel panel;
  auto source = std::make_shared<ModelCore::RenderBodies>();
  source->SetBodies(ReadDesign(file));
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
  Korvane::Testing::TemporaryFolder folder("korvane-editor-open");
  g_design = folder.Path() / "design.step";
  Korvane::Testing::WriteStep(Korvane::Testing::MakeBlockGrid(kFaces), g_design);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
