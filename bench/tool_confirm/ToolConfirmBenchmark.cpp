// A tool's result from its confirm to the render panel's bodies holding it, beside OpenCASCADE's
// own path in the same run: the same fillet (2 mm on a block's edge) or cut (a cylinder through a
// block) and the meshing of its result. The design is MakeBlockGrid(3500) (350 drilled blocks,
// each a body) and a cylinder standing through the first block; the confirm runs through the
// editor controller's worker (the change as one command, the feed of the bodies, then the save).
//
//   korvane_tool_confirm_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <filesystem>
#include <memory>
#include <vector>

#include "CadReading/XcafReaders.h"
#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore.UI/DocumentBodies.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTProjectVersion.h"
#include "TestSupport/SampleParts.h"
#include "TestSupport/TemporaryFolder.h"

namespace {

using namespace ModelCore;
using Clock = std::chrono::steady_clock;

constexpr int kFaces = 3500;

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
  GProp_GProps box;
  BRepGProp::VolumeProperties(block, box);
  for (int i = 1; i <= edges.Extent(); ++i) {
    GProp_GProps props;
    BRepGProp::LinearProperties(edges(i), props);
    if (std::abs(props.Mass() - 4) < 1e-9) return i;
  }
  return 1;
}

// The design opened in an editor controller whose feed hands BodiesOfDocument's bodies over, as
// the render panel's does.
class OpenDesign {
public:
  OpenDesign() {
    Korvane::Dispatcher::SetCurrent(_dispatcher);
    const Design design = MakeDesign();
    const auto document = CadReading::NewXcafDocument();
    const auto shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
    for (const TopoDS_Shape& block : design.blocks) shapes->AddShape(block, Standard_False);
    shapes->AddShape(design.cylinder, Standard_False);
    std::filesystem::create_directories(Folder());
    MTDesignDocument::Write(Folder() / MTProjectVersion::kDocumentFileName, document,
                            MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ProjectMode::Stable));
    CadReading::CloseDocument(document);
    _ids.reserve(design.blocks.size());
    _edges.reserve(design.blocks.size());
    for (const TopoDS_Shape& block : design.blocks) _edges.push_back(VerticalEdge(block));
    controller = std::make_shared<MTEditorController>(_dispatcher);
    auto copies = std::make_shared<DocumentBodyCopies>();
    controller->SetDesignFeed([this, copies](const Handle(TDocStd_Document)& document) -> std::function<void()> {
      auto bodies = std::make_shared<std::vector<RenderBody>>(BodiesOfDocument(document, 0.1, copies.get()));
      return [this, bodies] {
        _bodies = std::move(*bodies);
        ++_feeds;
      };
    });
    controller->OpenProject(Folder(), ProjectMode::Stable);
    Settle();
    for (const RenderBody& body : _bodies) _ids.push_back(body.Id);
  }
  ~OpenDesign() {
    controller.reset();
    Korvane::Dispatcher::SetCurrent(nullptr);
  }

  void Settle() {
    do controller->WaitIdleForTesting();
    while (_dispatcher->RunUntilIdle() > 0);
  }
  // Confirms `input` and answers the time until the feed handed the result over.
  double ConfirmSeconds(const MTOperationInput& input) {
    const int feeds = _feeds;
    bool done = false;
    const auto start = Clock::now();
    controller->ConfirmOperation(input, nullptr, [&](const MTOperationOutcome& outcome) { done = outcome.Done(); });
    while (_feeds == feeds) {
      _dispatcher->RunUntilIdle();
      std::this_thread::yield();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Settle();
    if (!done) throw std::runtime_error("the confirm failed");
    return seconds;
  }

  MTBodyId Block(std::size_t i) const { return _ids.at(i); }
  MTBodyId CylinderBody() const { return _ids.back(); }
  int Edge(std::size_t i) const { return _edges.at(i); }

  std::shared_ptr<MTEditorController> controller;

private:
  std::filesystem::path Folder() const { return _folder.Path() / "design" / "project"; }

  Korvane::Testing::TemporaryFolder _folder{"tool-confirm-bench"};
  std::shared_ptr<Korvane::ManualDispatcher> _dispatcher = std::make_shared<Korvane::ManualDispatcher>();
  std::vector<MTBodyId> _ids;
  std::vector<int> _edges;
  std::vector<RenderBody> _bodies;
  int _feeds = 0;
};

void BM_ConfirmFillet(benchmark::State& state) {
  OpenDesign design;
  std::size_t block = 1;
  for (auto _ : state) {
    const double seconds = design.ConfirmSeconds(MTFilletInput{{{design.Block(block), TopAbs_EDGE, design.Edge(block)}}, 2.0});
    state.SetIterationTime(seconds);
    ++block;
  }
  state.SetLabel("baseline=BM_OcctFillet");
}

void BM_OcctFillet(benchmark::State& state) {
  const Design design = MakeDesign();
  std::size_t block = 1;
  for (auto _ : state) {
    const TopoDS_Shape original = BRepBuilderAPI_Copy(design.blocks.at(block)).Shape();
    const auto start = Clock::now();
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(original, TopAbs_EDGE, edges);
    BRepFilletAPI_MakeFillet fillet(original);
    fillet.Add(2.0, TopoDS::Edge(edges(VerticalEdge(original))));
    fillet.Build();
    BRepMesh_IncrementalMesh(fillet.Shape(), 0.1, false, 0.5, true);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    ++block;
  }
}

void BM_ConfirmCut(benchmark::State& state) {
  OpenDesign design;
  for (auto _ : state) {
    const double seconds = design.ConfirmSeconds(
        MTBooleanInput{MTBooleanKind::Subtract, {design.Block(0)}, {design.CylinderBody()}, false, SubtractKeepOriginalsStrategy::KeepRemoved});
    state.SetIterationTime(seconds);
    design.controller->Undo();
    design.Settle();
  }
  state.SetLabel("baseline=BM_OcctCut");
}

void BM_OcctCut(benchmark::State& state) {
  const Design design = MakeDesign();
  for (auto _ : state) {
    const TopoDS_Shape block = BRepBuilderAPI_Copy(design.blocks.front()).Shape();
    const TopoDS_Shape cylinder = Cylinder();
    const auto start = Clock::now();
    BRepAlgoAPI_Cut cut(block, cylinder);
    cut.SimplifyResult();
    BRepMesh_IncrementalMesh(cut.Shape(), 0.1, false, 0.5, true);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

BENCHMARK(BM_ConfirmFillet)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctFillet)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConfirmCut)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctCut)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
