#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <Message_ProgressRange.hxx>
#include <RWGltf_CafReader.hxx>
#include <RWMesh_FaceIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include "CadReading/XcafReaders.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTDesignDrawings.h"
#include "ModelCore/MTEditorController.h"
#include "TestSupport/SampleParts.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace fs = std::filesystem;
using ModelCore::ExportFormat;
using ModelCore::MTExportOptions;
using ModelCore::WebExportPayloadError;

namespace {

struct WebExported {
  std::string path;
  WebExportPayloadError error = WebExportPayloadError::None;
  int calls = 0;
};

std::vector<fs::path> Contents(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) found.push_back(entry.path());
  return found;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A design of drilled blocks, a body each, written as the stand-in keeps designs, open in a real
// controller; the web export's folder below the local folder.
class EditorControllerWebExportTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    _controller = std::make_shared<ModelCore::MTEditorController>(_dispatcher);
    _folder = _home->Path() / "web-export";
    fs::create_directories(_folder);
  }
  void TearDown() override {
    _controller.reset();
    ModelCoreTest::TearDown();
  }

  // `blocks` false: a design of two drawings and no body.
  void OpenDesign(bool blocks, const std::vector<std::string>& drawingTitles = {}) {
    const Handle(TDocStd_Document) document = CadReading::NewXcafDocument();
    XCAFDoc_DocumentTool::SetLengthUnit(document, 0.001);
    const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
    const TopoDS_Shape grid = Korvane::Testing::MakeBlockGrid(40);
    if (blocks)
      for (TopoDS_Iterator block(grid); block.More(); block.Next()) shapes->AddShape(block.Value(), Standard_False);
    for (const auto& title : drawingTitles) {
      const auto made = ModelCore::MTDesignDrawings::AddNext(document);
      ModelCore::MTDesignDrawings::SetTitle(document, made.PersistentId, title);
    }
    _drawings = ModelCore::MTDesignDrawings::Of(document);
    const fs::path project = _home->Path() / "workspaces" / "Grid" / "project";
    fs::create_directories(project);
    ASSERT_TRUE(ModelCore::MTDesignDocument::Write(
        project / "workspace", document,
        ModelCore::MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ModelCore::ProjectMode::Stable)));
    CadReading::CloseDocument(document);
    _controller->OpenProject(project, ModelCore::ProjectMode::Stable);
    Settle();
  }
  void Settle() {
    _controller->WaitIdleForTesting();
    _dispatcher->RunUntilIdle();
  }

  WebExported ExportModel(const MTExportOptions& options, const fs::path& folder) {
    WebExported exported;
    _controller->ExportModelForWeb(folder, options, [&exported](std::string path, WebExportPayloadError error) {
      exported = {std::move(path), error, exported.calls + 1};
    });
    EXPECT_EQ(exported.calls, 0) << "the answer comes after the call returns";
    Settle();
    EXPECT_EQ(exported.calls, 1) << "one answer";
    return exported;
  }
  WebExported ExportModel() { return ExportModel(WebOptions(), _folder); }

  std::string ExportDrawing(const std::string& persistentId) {
    std::string exported;
    int calls = 0;
    _controller->ExportDrawingForWeb(ModelCore::MTDrawingID{0, persistentId}, _folder, [&](std::string path) {
      exported = std::move(path);
      ++calls;
    });
    EXPECT_EQ(calls, 0);
    Settle();
    EXPECT_EQ(calls, 1);
    return exported;
  }

  static MTExportOptions WebOptions() {
    MTExportOptions options(ExportFormat::GLTF, "gltf_web_export");
    options.IncludeMeshBodies = true;
    options.IncludeVisualizationMaterials = true;
    return options;
  }

  std::shared_ptr<ModelCore::MTEditorController> _controller;
  fs::path _folder;
  std::vector<ModelCore::MTDrawingRecord> _drawings;
};

// The model lands straight in the folder under its fixed name, and OpenCASCADE's reader finds a
// mesh per block with triangles in it.
TEST_F(EditorControllerWebExportTest, BlockDesignBecomesOneGlbWithItsTriangles) {
  OpenDesign(true);
  const auto exported = ExportModel();
  ASSERT_EQ(exported.error, WebExportPayloadError::None);
  EXPECT_EQ(fs::path(exported.path), _folder / "gltf_web_export.glb");
  EXPECT_EQ(Contents(_folder), std::vector<fs::path>{_folder / "gltf_web_export.glb"}) << "no folder or part left";
  EXPECT_EQ(ReadText(exported.path).substr(0, 4), "glTF");

  const Handle(TDocStd_Document) read = CadReading::NewXcafDocument();
  RWGltf_CafReader reader;
  reader.SetDocument(read);
  ASSERT_TRUE(reader.Perform(exported.path.c_str(), Message_ProgressRange()));
  TDF_LabelSequence bodies;
  XCAFDoc_DocumentTool::ShapeTool(read->Main())->GetFreeShapes(bodies);
  int meshes = 0;
  std::uint64_t triangles = 0;
  for (const TDF_Label& label : bodies)
    for (RWMesh_FaceIterator face(label, TopLoc_Location()); face.More(); face.Next()) {
      ++meshes;
      triangles += face.NbTriangles();
    }
  CadReading::CloseDocument(read);
  EXPECT_GE(meshes, 4) << "a block is a body of its own";
  EXPECT_GT(triangles, 4u * 12u) << "every block is at least a box's twelve triangles";

  // A second export replaces the first whole.
  const auto again = ExportModel();
  EXPECT_EQ(again.error, WebExportPayloadError::None);
  EXPECT_EQ(Contents(_folder), std::vector<fs::path>{_folder / "gltf_web_export.glb"});
}

// Each failure answers its own error and leaves nothing in the folder.
TEST_F(EditorControllerWebExportTest, FailuresAnswerTheirErrorAndLeaveNoFile) {
  EXPECT_EQ(ExportModel().error, WebExportPayloadError::WorkspaceNotOpenExportError) << "nothing open";

  OpenDesign(false, {"Sheet"});
  EXPECT_EQ(ExportModel().error, WebExportPayloadError::NoBodiesUserError);
  EXPECT_EQ(Contents(_folder), std::vector<fs::path>{});

  OpenDesign(true);
  const fs::path aFile = _home->Path() / "plain-file";
  std::ofstream(aFile) << "x";
  struct Case {
    const char* name;
    MTExportOptions options;
    fs::path folder;
    WebExportPayloadError error;
  };
  const Case cases[] = {
      {"another format", MTExportOptions(ExportFormat::STEP, "gltf_web_export"), _folder,
       WebExportPayloadError::UnsupportedFormatExportError},
      {"folder missing", WebOptions(), _home->Path() / "missing", WebExportPayloadError::FailedToWriteFileExportError},
      {"a file for the folder", WebOptions(), aFile, WebExportPayloadError::FailedToWriteFileExportError},
      {"a folder nobody may write to", WebOptions(), "/proc", WebExportPayloadError::FailedToWriteFileExportError},
  };
  for (const Case& c : cases) {
    const auto exported = ExportModel(c.options, c.folder);
    EXPECT_EQ(exported.error, c.error) << c.name;
    EXPECT_EQ(exported.path, "") << c.name;
  }
  EXPECT_EQ(Contents(_folder), std::vector<fs::path>{});
}

// A drawing of the design is a sheet with its title, escaped; one the design lacks gives no file.
TEST_F(EditorControllerWebExportTest, DrawingIsASheetWithItsTitle) {
  EXPECT_EQ(ExportDrawing("anything"), "") << "nothing open";
  OpenDesign(true, {"Plan <A> & \"B\""});
  ASSERT_EQ(_drawings.size(), 1u);
  const auto file = ExportDrawing(_drawings[0].PersistentId);
  ASSERT_NE(file, "");
  EXPECT_EQ(fs::path(file).parent_path(), _folder);
  const auto svg = ReadText(file);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("Plan &lt;A&gt; &amp; &quot;B&quot;"), std::string::npos) << svg;
  EXPECT_EQ(ExportDrawing("not-a-drawing"), "");
  EXPECT_EQ(Contents(_folder), std::vector<fs::path>{fs::path(file)});
}

}  // namespace
