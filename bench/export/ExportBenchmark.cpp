// The mesh formats an export writes for other programs: our OBJ writer and binary glTF through the
// component's writer (a meshed copy of the design, then the file), each beside OpenCASCADE's own
// writer called directly on the same shapes meshed at the same settings. The design is a grid of
// 350 drilled blocks (3,500 faces), each a body of its own. The web view's model is the same binary
// glTF written by the open design's editor controller, on its worker, answered on the UI thread.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Message_ProgressRange.hxx>
#include <RWGltf_CafWriter.hxx>
#include <RWObj_CafWriter.hxx>
#include <TColStd_IndexedDataMapOfStringString.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <cmath>
#include <filesystem>

#include "CadReading/XcafReaders.h"
#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTProjectVersion.h"
#include "ModelCore/Export/MTExportWriter.h"
#include "TestSupport/SampleParts.h"
#include "TestSupport/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

const TopoDS_Shape& Grid() {
  static const TopoDS_Shape grid = Korvane::Testing::MakeBlockGrid(3500);
  return grid;
}

// The grid's blocks as free shapes of a design document; `meshed`: copies meshed as the export's
// Low preset meshes them (over the whole design's size).
Handle(TDocStd_Document) Design(bool meshed) {
  Handle(TDocStd_Document) document = CadReading::NewXcafDocument();
  XCAFDoc_DocumentTool::SetLengthUnit(document, 0.001);
  const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  Bnd_Box box;
  BRepBndLib::Add(Grid(), box);
  for (TopoDS_Iterator block(Grid()); block.More(); block.Next()) {
    TopoDS_Shape shape = block.Value();
    if (meshed) {
      shape = BRepBuilderAPI_Copy(shape, Standard_True, Standard_False).Shape();
      BRepMesh_IncrementalMesh(shape, 0.002 * std::sqrt(box.SquareExtent()), Standard_False, 0.5, Standard_True);
    }
    shapes->AddShape(shape, Standard_False);
  }
  return document;
}

void Export(benchmark::State& state, ModelCore::ExportFormat format) {
  const Handle(TDocStd_Document) document = Design(false);
  Korvane::Testing::TemporaryFolder folder{"korvane-export-bench"};
  ModelCore::MTExportOptions options(format, "Grid");
  if (format == ModelCore::ExportFormat::OBJ) options.FormatSpecific = ModelCore::MTOBJExportOptions{};
  for (auto _ : state) {
    const auto result = ModelCore::MTExportWriter::Write(document, 1, folder.Path(), options);
    if (result.file.empty()) state.SkipWithError(result.errorMessage.c_str());
    state.PauseTiming();
    fs::remove_all(result.file.parent_path());
    state.ResumeTiming();
  }
  CadReading::CloseDocument(document);
}

// OpenCASCADE's writer on the same blocks: copying and meshing them is part of the work, as it is
// of ours.
template <typename Writer>
void Direct(benchmark::State& state, const char* name, Writer write) {
  Korvane::Testing::TemporaryFolder folder{"korvane-export-bench"};
  const fs::path file = folder.Path() / name;
  Grid();
  for (auto _ : state) {
    const Handle(TDocStd_Document) document = Design(true);
    if (!write(document, file)) state.SkipWithError("the writer failed");
    state.PauseTiming();
    CadReading::CloseDocument(document);
    fs::remove(file);
    state.ResumeTiming();
  }
}

void BM_ExportObjOurs(benchmark::State& state) {
  Export(state, ModelCore::ExportFormat::OBJ);
  state.SetLabel("baseline=BM_ExportObjOpenCascade");
}
BENCHMARK(BM_ExportObjOurs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportObjOpenCascade(benchmark::State& state) {
  Direct(state, "Grid.obj", [](const Handle(TDocStd_Document)& document, const fs::path& file) {
    RWObj_CafWriter writer(file.c_str());
    return writer.Perform(document, TColStd_IndexedDataMapOfStringString(), Message_ProgressRange());
  });
}
BENCHMARK(BM_ExportObjOpenCascade)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportGlb(benchmark::State& state) {
  Export(state, ModelCore::ExportFormat::GLTF);
  state.SetLabel("baseline=BM_ExportGlbOpenCascade");
}
BENCHMARK(BM_ExportGlb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportGlbOpenCascade(benchmark::State& state) {
  Direct(state, "Grid.glb", [](const Handle(TDocStd_Document)& document, const fs::path& file) {
    RWGltf_CafWriter writer(file.c_str(), Standard_True);
    writer.ChangeCoordinateSystemConverter().SetInputLengthUnit(0.001);
    writer.ChangeCoordinateSystemConverter().SetInputCoordinateSystem(RWMesh_CoordinateSystem_Zup);
    return writer.Perform(document, TColStd_IndexedDataMapOfStringString(), Message_ProgressRange());
  });
}
BENCHMARK(BM_ExportGlbOpenCascade)->Unit(benchmark::kMillisecond)->UseRealTime();

// The design written as the stand-in keeps designs and opened in an editor controller; each round
// is one web export into a folder, from the call until its answer ran on the UI thread.
void BM_ExportForWeb(benchmark::State& state) {
  const auto dispatcher = std::make_shared<Korvane::ManualDispatcher>();
  Korvane::Dispatcher::SetCurrent(dispatcher);
  Korvane::Testing::TemporaryFolder folder{"korvane-export-bench"};
  const fs::path project = folder.Path() / "Grid" / "project";
  const fs::path output = folder.Path() / "web-export";
  fs::create_directories(project);
  fs::create_directories(output);
  const auto version = ModelCore::MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ModelCore::ProjectMode::Stable);
  {
    const Handle(TDocStd_Document) document = Design(false);
    ModelCore::MTDesignDocument::Write(project / ModelCore::MTProjectVersion::kDocumentFileName, document, version);
    CadReading::CloseDocument(document);
  }
  {
    const auto controller = std::make_shared<ModelCore::MTEditorController>(dispatcher);
    controller->OpenProject(project, ModelCore::ProjectMode::Stable);
    // The open's answers post more work for the worker (the view's bodies); the export starts after it.
    do controller->WaitIdleForTesting();
    while (dispatcher->RunUntilIdle() > 0);
    ModelCore::MTExportOptions options(ModelCore::ExportFormat::GLTF, "gltf_web_export");
    options.IncludeMeshBodies = true;
    options.IncludeVisualizationMaterials = true;
    for (auto _ : state) {
      std::string file;
      bool answered = false;
      ModelCore::WebExportPayloadError error = ModelCore::WebExportPayloadError::None;
      controller->ExportModelForWeb(output, options, [&](std::string path, ModelCore::WebExportPayloadError e) {
        file = std::move(path);
        error = e;
        answered = true;
      });
      if (!dispatcher->RunUntil([&] { return answered; }, std::chrono::minutes(5)) || file.empty()) {
        state.SkipWithError(("the web export failed: " + std::to_string(static_cast<int>(error))).c_str());
        break;
      }
      state.PauseTiming();
      fs::remove(file);
      state.ResumeTiming();
    }
  }
  Korvane::Dispatcher::SetCurrent(nullptr);
  state.SetLabel("baseline=BM_ExportGlbOpenCascade");
}
BENCHMARK(BM_ExportForWeb)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
