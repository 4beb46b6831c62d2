// The formats an export writes for other programs, each beside OpenCASCADE's own writer (lib3mf's
// for 3MF) called directly on the same shapes, meshed at the same settings where the format is a
// mesh. The design is a grid of 350 drilled blocks (3,500 faces), each a body of its own.
// - STEP AP214, IGES, STL High (binary) and 3MF High: through the open design's editor controller,
//   on its worker, until its answer ran on the UI thread, as the export dialog runs them;
// - our OBJ writer and binary glTF: through the component's writer (a meshed copy of the design,
//   then the file);
// - the web view's model: the same binary glTF written by the open design's editor controller.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_Copy.hxx>
#include <IGESCAFControl_Writer.hxx>
#include <IGESControl_Controller.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <StlAPI_Writer.hxx>
#include <TopoDS.hxx>
#include <BRep_Tool.hxx>
#include <lib3mf/Model/COM/NMR_DLLInterfaces.h>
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
#include <vector>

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

// The grid written as the stand-in keeps designs, open in an editor controller on `dispatcher`;
// each round is one export by `start` (given the folder to write into and what to call with the
// produced file and the error), from the call until its answer ran on the UI thread.
template <typename Start>
void ExportFromOpenGrid(benchmark::State& state, Start start) {
  const auto dispatcher = std::make_shared<Korvane::ManualDispatcher>();
  Korvane::Dispatcher::SetCurrent(dispatcher);
  Korvane::Testing::TemporaryFolder folder{"korvane-export-bench"};
  const fs::path project = folder.Path() / "Grid" / "project";
  const fs::path output = folder.Path() / "export";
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
    for (auto _ : state) {
      std::string file, error;
      bool answered = false;
      start(*controller, output, [&](std::string path, std::string message) {
        file = std::move(path);
        error = std::move(message);
        answered = true;
      });
      if (!dispatcher->RunUntil([&] { return answered; }, std::chrono::minutes(5)) || file.empty()) {
        state.SkipWithError(("the export failed: " + error).c_str());
        break;
      }
      state.PauseTiming();
      fs::remove_all(fs::path(file).parent_path() == output ? fs::path(file) : fs::path(file).parent_path());
      state.ResumeTiming();
    }
  }
  Korvane::Dispatcher::SetCurrent(nullptr);
}

// An export as the dialog runs it.
void ControllerExport(benchmark::State& state, const ModelCore::MTExportOptions& options) {
  ExportFromOpenGrid(state, [&](ModelCore::MTEditorController& controller, const fs::path& output, auto answered) {
    controller.Export(output, options, [answered](std::string path, std::uint64_t, std::string error) {
      answered(std::move(path), std::move(error));
    });
  });
}

// The options of a meshed format at the High preset.
template <typename FormatOptions>
ModelCore::MTExportOptions HighMeshOptions(ModelCore::ExportFormat format) {
  ModelCore::MTExportOptions options(format, "Grid");
  FormatOptions specific;
  specific.TessellationResolution.Preset = ModelCore::ExportTessellationResolutionPresetType::High;
  options.FormatSpecific = specific;
  return options;
}

// A copy of the grid meshed as the High preset meshes it (over the whole design's size).
TopoDS_Shape HighMesh() {
  Bnd_Box box;
  BRepBndLib::Add(Grid(), box);
  TopoDS_Shape copy = BRepBuilderAPI_Copy(Grid(), Standard_True, Standard_False).Shape();
  BRepMesh_IncrementalMesh(copy, 0.0002 * std::sqrt(box.SquareExtent()), Standard_False, 0.2, Standard_True);
  return copy;
}

template <typename Writer>
void DirectOnShape(benchmark::State& state, const char* name, Writer write) {
  Korvane::Testing::TemporaryFolder folder{"korvane-export-bench"};
  const fs::path file = folder.Path() / name;
  Grid();
  for (auto _ : state) {
    if (!write(file)) state.SkipWithError("the writer failed");
    state.PauseTiming();
    fs::remove(file);
    state.ResumeTiming();
  }
}

void BM_ExportStep(benchmark::State& state) {
  ModelCore::MTExportOptions options(ModelCore::ExportFormat::STEP, "Grid");
  options.FormatSpecific = ModelCore::MTSTEPExportOptions{ModelCore::STEPFileFormat::AP214};
  ControllerExport(state, options);
  state.SetLabel("baseline=BM_ExportStepOpenCascade");
}
BENCHMARK(BM_ExportStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExportStepOpenCascade(benchmark::State& state) {
  const Handle(TDocStd_Document) document = Design(false);
  DirectOnShape(state, "Grid.step", [&](const fs::path& file) {
    STEPCAFControl_Controller::Init();
    Interface_Static::SetCVal("write.step.schema", "AP214IS");
    STEPCAFControl_Writer writer;
    return writer.Transfer(document, STEPControl_AsIs) && writer.Write(file.c_str()) == IFSelect_RetDone;
  });
  CadReading::CloseDocument(document);
}
BENCHMARK(BM_ExportStepOpenCascade)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExportIges(benchmark::State& state) {
  ControllerExport(state, ModelCore::MTExportOptions(ModelCore::ExportFormat::IGES, "Grid"));
  state.SetLabel("baseline=BM_ExportIgesOpenCascade");
}
BENCHMARK(BM_ExportIges)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExportIgesOpenCascade(benchmark::State& state) {
  const Handle(TDocStd_Document) document = Design(false);
  DirectOnShape(state, "Grid.igs", [&](const fs::path& file) {
    IGESControl_Controller::Init();
    Interface_Static::SetIVal("write.iges.brep.mode", 1);
    IGESCAFControl_Writer writer;
    return writer.Transfer(document) && writer.Write(file.c_str());
  });
  CadReading::CloseDocument(document);
}
BENCHMARK(BM_ExportIgesOpenCascade)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExportStlHigh(benchmark::State& state) {
  ControllerExport(state, HighMeshOptions<ModelCore::MTSTLExportOptions>(ModelCore::ExportFormat::STL));
  state.SetLabel("baseline=BM_ExportStlHighOpenCascade");
}
BENCHMARK(BM_ExportStlHigh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExportStlHighOpenCascade(benchmark::State& state) {
  DirectOnShape(state, "Grid.stl", [](const fs::path& file) {
    StlAPI_Writer writer;
    writer.ASCIIMode() = Standard_False;
    return writer.Write(HighMesh(), file.c_str());
  });
}
BENCHMARK(BM_ExportStlHighOpenCascade)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Export3mfHigh(benchmark::State& state) {
  ControllerExport(state, HighMeshOptions<ModelCore::MTThreeMFExportOptions>(ModelCore::ExportFormat::ThreeMF));
  state.SetLabel("baseline=BM_Export3mfHighLib3mf");
}
BENCHMARK(BM_Export3mfHigh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// lib3mf's own calls on the High mesh: one mesh object per block, its faces' triangles.
void BM_Export3mfHighLib3mf(benchmark::State& state) {
  DirectOnShape(state, "Grid.3mf", [](const fs::path& file) {
    using namespace NMR;
    const TopoDS_Shape mesh = HighMesh();
    PLib3MFModel* model = nullptr;
    if (lib3mf_createmodel(&model) != LIB3MF_OK) return false;
    for (TopExp_Explorer solid(mesh, TopAbs_SOLID); solid.More(); solid.Next()) {
      std::vector<MODELMESHVERTEX> vertices;
      std::vector<MODELMESHTRIANGLE> triangles;
      for (TopExp_Explorer it(solid.Current(), TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face& face = TopoDS::Face(it.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) faceMesh = BRep_Tool::Triangulation(face, location);
        if (faceMesh.IsNull()) continue;
        const auto first = static_cast<DWORD>(vertices.size());
        for (int i = 1; i <= faceMesh->NbNodes(); ++i) {
          const gp_Pnt p = faceMesh->Node(i).Transformed(location.Transformation());
          vertices.push_back({{static_cast<FLOAT>(p.X()), static_cast<FLOAT>(p.Y()), static_cast<FLOAT>(p.Z())}});
        }
        for (int i = 1; i <= faceMesh->NbTriangles(); ++i) {
          int a = 0, b = 0, c = 0;
          faceMesh->Triangle(i).Get(a, b, c);
          if (face.Orientation() == TopAbs_REVERSED) std::swap(b, c);
          triangles.push_back({{first + a - 1, first + b - 1, first + c - 1}});
        }
      }
      PLib3MFModelMeshObject* object = nullptr;
      PLib3MFModelBuildItem* item = nullptr;
      lib3mf_model_addmeshobject(model, &object);
      lib3mf_meshobject_setgeometry(object, vertices.data(), static_cast<DWORD>(vertices.size()), triangles.data(),
                                    static_cast<DWORD>(triangles.size()));
      lib3mf_model_addbuilditem(model, object, nullptr, &item);
      lib3mf_release(item);
      lib3mf_release(object);
    }
    PLib3MFModelWriter* writer = nullptr;
    lib3mf_model_querywriter(model, "3mf", &writer);
    const bool written = writer && lib3mf_writer_writetofileutf8(writer, file.c_str()) == LIB3MF_OK;
    if (writer) lib3mf_release(writer);
    lib3mf_release(model);
    return written;
  });
}
BENCHMARK(BM_Export3mfHighLib3mf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The web view's model of the open grid.
void BM_ExportForWeb(benchmark::State& state) {
  ModelCore::MTExportOptions options(ModelCore::ExportFormat::GLTF, "gltf_web_export");
  options.IncludeMeshBodies = true;
  options.IncludeVisualizationMaterials = true;
  ExportFromOpenGrid(state, [&](ModelCore::MTEditorController& controller, const fs::path& output, auto answered) {
    controller.ExportModelForWeb(output, options, [answered](std::string path, ModelCore::WebExportPayloadError error) {
      answered(std::move(path), "error " + std::to_string(static_cast<int>(error)));
    });
  });
  state.SetLabel("baseline=BM_ExportGlbOpenCascade");
}
BENCHMARK(BM_ExportForWeb)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
