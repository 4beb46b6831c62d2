// A tool's result from its confirm to the render panel's first frame showing it, beside
// OpenCASCADE's own path in the same run. The design is MakeBlockGrid(3500) (350 drilled blocks,
// each a body) and a cylinder standing through the first block, opened in an editor controller
// whose render panel is bound to it and shown. The tool runs as a user runs it: begun, its parts
// picked, then timed from FinishToolBasedOnModality (a 2 mm fillet on a block's edge, or the
// cylinder subtracted from the first block) until the window has shown a frame (composed and
// swapped) that the panel drew after the feed handed the result over; what the events run after
// that frame is not waited for. Beside it, the same OpenCASCADE call, the meshing of its result, that
// AIS_Shape's Redisplay, Redraw and glFinish in a V3d_View on its own Xw_Window holding the same
// shapes. Needs GLX: offscreen it runs itself again under xvfb-run.
//
//   korvane_tool_confirm_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <Xw_Window.hxx>

#include <GL/gl.h>

#include <QApplication>
#include <QElapsedTimer>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "CadReading/XcafReaders.h"
#include "Core/Dispatcher.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore.UI/RenderSurface.h"
#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/MTProjectVersion.h"
#include "ModelCore/MTToolsController.h"
#include "Platform.UI/QtDispatcher.h"
#include "TestSupport/QtEvents.h"
#include "TestSupport/SampleParts.h"
#include "TestSupport/TemporaryFolder.h"

namespace {

using namespace ModelCore;
using Korvane::Testing::ProcessEventsUntil;

constexpr int kFaces = 3500;
constexpr int kWidth = 1280, kHeight = 800;
constexpr double kDeflection = 0.1;

struct Design {
  std::vector<TopoDS_Shape> blocks;
  TopoDS_Shape cylinder;
};

// The cylinder through the first block's solid wall, beside its hole.
TopoDS_Shape Cylinder() { return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1.5, 1.5, -2), gp_Dir(0, 0, 1)), 1, 8).Shape(); }

Design MakeDesign() {
  Design design;
  // The iterator does not keep the compound it walks alive: the grid is held here.
  const TopoDS_Shape grid = Korvane::Testing::MakeBlockGrid(kFaces);
  for (TopoDS_Iterator block(grid); block.More(); block.Next()) design.blocks.push_back(block.Value());
  design.cylinder = Cylinder();
  return design;
}

// A vertical edge of `block`: the fillet's pick.
int VerticalEdge(const TopoDS_Shape& block) {
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(block, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    GProp_GProps props;
    BRepGProp::LinearProperties(edges(i), props);
    if (std::abs(props.Mass() - 4) < 1e-9) return i;
  }
  return 1;
}

// The design opened in an editor controller, its render panel bound to it and shown.
class OpenDesign {
public:
  OpenDesign() {
    Korvane::Dispatcher::SetCurrent(_dispatcher);
    MTAsyncQueue::InitUIDispatcher();
    const Design design = MakeDesign();
    const auto document = CadReading::NewXcafDocument();
    const auto shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
    for (const TopoDS_Shape& block : design.blocks) shapes->AddShape(block, Standard_False);
    shapes->AddShape(design.cylinder, Standard_False);
    std::filesystem::create_directories(Folder());
    MTDesignDocument::Write(Folder() / MTProjectVersion::kDocumentFileName, document,
                            MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ProjectMode::Stable));
    CadReading::CloseDocument(document);
    for (const TopoDS_Shape& block : design.blocks) _edges.push_back(VerticalEdge(block));
    _bodyCount = design.blocks.size() + 1;

    controller = std::make_shared<MTEditorController>(_dispatcher);
    _app = std::make_shared<KorvaAppInterface>();
    _app->SetEditorController(controller);
    tools = std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController());
    selection = controller->GetModelEditor()->GetSelection();
    panel.resize(kWidth, kHeight);
    panel.show();
    panel.BindToEditor(_app);
    controller->OpenProject(Folder(), ProjectMode::Stable);
    opened = ProcessEventsUntil([&] { return panel.DisplayedBodyCountForTesting() == _bodyCount; }, 300000) &&
             !panel.IsHeadless() && (_surface = panel.findChild<RenderSurface*>());
    if (!opened) return;
    for (const RenderBody& body : panel.BodySource()->Bodies()) _ids.push_back(body.Id);
    Settle();
  }
  ~OpenDesign() {
    panel.BindToEditor(nullptr);
    tools.reset();
    selection.reset();
    _app.reset();
    controller.reset();
    Korvane::Dispatcher::SetCurrent(nullptr);
  }

  void Settle() {
    controller->WaitIdleForTesting();
    Korvane::Testing::RunEventsFor(50);
  }

  // Begins `request`'s tool and picks `phases` (Next between them), untimed; then answers the
  // time from its finish until the panel drew a frame after the result was handed over.
  std::optional<double> ConfirmToFrameSeconds(const MTToolRequest& request,
                                              const std::vector<std::vector<MTSelectedPart>>& phases) {
    selection->Clear();
    tools->BeginTool(request, std::nullopt);
    Settle();
    for (std::size_t i = 0; i < phases.size(); ++i) {
      if (i > 0) Running()->Advance();
      selection->Select(phases[i]);
      Settle();
    }
    const ToolModality modality = tools->SideTool() ? ToolModality::NonModal : ToolModality::Modal;
    if (!Running() || !Running()->CanConfirm()) return std::nullopt;
    std::optional<std::size_t> framesBefore;
    const auto handedOver = panel.BodySource()->BodiesChanged.Subscribe(
        [&] { framesBefore = panel.RenderedFrameCountForTesting(); });
    QElapsedTimer timer;
    std::optional<qint64> shown;
    const QMetaObject::Connection swapped = QObject::connect(_surface, &QOpenGLWidget::frameSwapped, [&] {
      if (!shown && framesBefore && panel.RenderedFrameCountForTesting() > *framesBefore) shown = timer.nsecsElapsed();
    });
    timer.start();
    tools->FinishToolBasedOnModality(modality);
    const bool drawn = ProcessEventsUntil([&] { return shown.has_value(); }, 60000);
    QObject::disconnect(swapped);
    Settle();  // the save, and the tool's end
    if (!drawn) return std::nullopt;
    return *shown / 1e9;
  }

  std::shared_ptr<MTToolRun> Running() const { return tools->SideTool() ? tools->SideTool() : tools->MainTool(); }
  MTSelectedPart Block(std::size_t i) const { return {_ids.at(i), MTBodyPartKind::Body, 0}; }
  MTSelectedPart BlockEdge(std::size_t i) const { return {_ids.at(i), MTBodyPartKind::Edge, _edges.at(i)}; }
  MTSelectedPart CylinderBody() const { return {_ids.back(), MTBodyPartKind::Body, 0}; }

  std::shared_ptr<MTEditorController> controller;
  std::shared_ptr<MTToolsController> tools;
  std::shared_ptr<MTSelection> selection;
  RenderPanel panel;
  bool opened = false;

private:
  std::filesystem::path Folder() const { return _folder.Path() / "design" / "project"; }

  Korvane::Testing::TemporaryFolder _folder{"tool-confirm-bench"};
  std::shared_ptr<Korvane::Platform::UI::QtDispatcher> _dispatcher = std::make_shared<Korvane::Platform::UI::QtDispatcher>();
  std::shared_ptr<KorvaAppInterface> _app;
  RenderSurface* _surface = nullptr;
  std::vector<MTBodyId> _ids;
  std::vector<int> _edges;
  std::size_t _bodyCount = 0;
};

// OpenCASCADE's own viewer on a window of its own, holding the design's shapes meshed, shaded with
// edges.
class OcctView {
public:
  explicit OcctView(const Design& design) {
    Handle(Aspect_DisplayConnection) display = new Aspect_DisplayConnection();
    Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(display);
    Handle(V3d_Viewer) viewer = new V3d_Viewer(driver);
    viewer->SetDefaultLights();
    viewer->SetLightOn();
    context = new AIS_InteractiveContext(viewer);
    context->DefaultDrawer()->SetAutoTriangulation(false);
    // The panel draws each body with its faces' edges: so does this view, for the same picture.
    context->DefaultDrawer()->SetFaceBoundaryDraw(true);
    _window = new Xw_Window(display, "tool_confirm", 0, 0, kWidth, kHeight);
    view = viewer->CreateView();
    view->SetWindow(_window);
    _window->Map();
    view->SetProj(V3d_XposYnegZpos);
    std::vector<TopoDS_Shape> all = design.blocks;
    all.push_back(design.cylinder);
    for (const TopoDS_Shape& shape : all) {
      BRepMesh_IncrementalMesh(shape, kDeflection, false, 0.5, true);
      Handle(AIS_Shape) shown = new AIS_Shape(shape);
      context->Display(shown, AIS_Shaded, 0, false);
      shapes.push_back(shown);
    }
    view->FitAll(0.1, false);
    view->Redraw();
    glFinish();
  }
  ~OcctView() { view->Remove(); }

  // The shape at `index` shown as `result`: Redisplay, Redraw, glFinish.
  void Show(std::size_t index, const TopoDS_Shape& result) {
    shapes.at(index)->SetShape(result);
    context->Redisplay(shapes.at(index), false);
    view->Redraw();
    glFinish();
  }

  Handle(AIS_InteractiveContext) context;
  Handle(V3d_View) view;
  std::vector<Handle(AIS_Shape)> shapes;

private:
  Handle(Xw_Window) _window;
};

void BM_ConfirmFillet(benchmark::State& state) {
  OpenDesign design;
  if (!design.opened) return state.SkipWithError("the design did not open in a GL panel");
  std::size_t block = 1;
  for (auto _ : state) {
    const auto seconds = design.ConfirmToFrameSeconds({MTToolKind::FilletChamfer}, {{design.BlockEdge(block)}});
    if (!seconds) return state.SkipWithError("the fillet was not drawn");
    state.SetIterationTime(*seconds);
    ++block;
  }
  state.SetLabel("baseline=BM_OcctFillet");
}

void BM_OcctFillet(benchmark::State& state) {
  const Design design = MakeDesign();
  OcctView view(design);
  std::size_t block = 1;
  for (auto _ : state) {
    const TopoDS_Shape original = BRepBuilderAPI_Copy(design.blocks.at(block)).Shape();
    QElapsedTimer timer;
    timer.start();
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(original, TopAbs_EDGE, edges);
    BRepFilletAPI_MakeFillet fillet(original);
    fillet.Add(2.0, TopoDS::Edge(edges(VerticalEdge(original))));
    fillet.Build();
    BRepMesh_IncrementalMesh(fillet.Shape(), kDeflection, false, 0.5, true);
    view.Show(block, fillet.Shape());
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    ++block;
  }
}

void BM_ConfirmCut(benchmark::State& state) {
  OpenDesign design;
  if (!design.opened) return state.SkipWithError("the design did not open in a GL panel");
  for (auto _ : state) {
    const auto seconds =
        design.ConfirmToFrameSeconds({MTToolKind::BooleanSubtract}, {{design.Block(0)}, {design.CylinderBody()}});
    if (!seconds) return state.SkipWithError("the cut was not drawn");
    state.SetIterationTime(*seconds);
    state.PauseTiming();
    design.controller->Undo();
    design.Settle();
    state.ResumeTiming();
  }
  state.SetLabel("baseline=BM_OcctCut");
}

void BM_OcctCut(benchmark::State& state) {
  const Design design = MakeDesign();
  OcctView view(design);
  for (auto _ : state) {
    const TopoDS_Shape block = BRepBuilderAPI_Copy(design.blocks.front()).Shape();
    const TopoDS_Shape cylinder = Cylinder();
    QElapsedTimer timer;
    timer.start();
    BRepAlgoAPI_Cut cut(block, cylinder);
    cut.SimplifyResult();
    BRepMesh_IncrementalMesh(cut.Shape(), kDeflection, false, 0.5, true);
    view.Show(0, cut.Shape());
    state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    state.PauseTiming();
    view.Show(0, design.blocks.front());
    state.ResumeTiming();
  }
}

BENCHMARK(BM_ConfirmFillet)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctFillet)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConfirmCut)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctCut)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// GLX needs an X server: offscreen, the program runs again under a virtual one.
void EnsureDisplay(int argc, char** argv) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && std::strcmp(platform, "xcb") == 0 && std::getenv("DISPLAY")) return;
  if (std::getenv("KORVANE_TOOL_CONFIRM_BENCH_XVFB")) return;
  setenv("KORVANE_TOOL_CONFIRM_BENCH_XVFB", "1", 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                          const_cast<char*>("-screen 0 1600x1000x24")};
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execvp("xvfb-run", args.data());
  std::perror("korvane_tool_confirm_bench: xvfb-run");  // then offscreen: the benchmarks skip
}

}  // namespace

int main(int argc, char** argv) {
  EnsureDisplay(argc, argv);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
