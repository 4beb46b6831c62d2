#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTImportTools.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CadReading/XcafReaders.h"
#include "ModelCore/IMTImportToolControllers.h"
#include "ModelCore/IMTToolsController.h"
#include "ModelCore/MTAssemblyImport.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/MTDesignBodies.h"
#include "ModelCore/MTDesignDrawings.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/Sketch/MTSketchEditor.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTDesignWorker.h"
#include "ModelCore/MTHelperProcess.h"
#include "Platform/AppModel/ApplicationData.h"
#include "Platform/AppModel/CryptographicBuffer.h"
#include "TestSupport/AssemblyFixtures.h"
#include "TestSupport/CadFixtures.h"
#include "TestSupport/PublicSamples.h"
#include "TestSupport/TemporaryFolder.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <gp_Ax3.hxx>
#include <IGESControl_Controller.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_StepModelType.hxx>
#include <TCollection_AsciiString.hxx>
#include <TDataStd_AsciiString.hxx>
#include <TDF_LabelSequence.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

namespace fs = std::filesystem;
using ModelCore::CompatibilityError;
using ModelCore::MTProjectVersion;
using ModelCore::ProgressIndicatorState;
using ModelCore::ProgressIndicatorStatus;
using ModelCore::ProjectMode;

namespace {

bool IsEnd(const ProgressIndicatorState& state) {
  return state.status == ProgressIndicatorStatus::Completed || state.status == ProgressIndicatorStatus::Failed;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A file's bytes and modified time, to show that reading it changed nothing.
struct Untouched {
  explicit Untouched(const fs::path& file) : path(file), bytes(ReadBytes(file)), time(fs::last_write_time(file)) {}
  void Check(const std::string& label) const {
    EXPECT_EQ(ReadBytes(path), bytes) << label << ": the source's bytes";
    EXPECT_EQ(fs::last_write_time(path), time) << label << ": the source's modified time";
  }
  fs::path path;
  std::string bytes;
  fs::file_time_type time;
};

// Files left beside a design document by a write that did not finish.
std::vector<fs::path> Leftovers(const fs::path& folder) {
  std::vector<fs::path> leftovers;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().filename().string().find(".saving-") != std::string::npos) leftovers.push_back(entry.path());
  return leftovers;
}

std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  std::string png = "\x89PNG\r\n\x1a\n";
  png += std::string("\0\0\0\x0d", 4) + "IHDR";
  for (std::uint32_t value : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((value >> shift) & 0xff);
  png += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
  return png;
}

std::string Base64(const std::string& bytes) {
  return Korvane::Platform::AppModel::CryptographicBuffer::EncodeToBase64String(
      std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

// A controller over the real stand-in, the UI dispatcher run by the test.
class EditorControllerTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    _controller = std::make_unique<ModelCore::MTEditorController>(_dispatcher);
    _progress = _controller->ProjectLoadingProgressChanged.Subscribe(
        [this](const ProgressIndicatorState& state) { States.push_back(state); });
    _created = _controller->NewWorkspaceCreated.Subscribe([this] { ++CreatedCount; });
    _loaded = _controller->WorkspaceLoaded.Subscribe([this] { ++LoadedCount; });
  }

  void TearDown() override {
    _controller.reset();
    ModelCore::MTHelperProcess::SetPathForTesting(ModelCore::MTHelperProcess::kConverter, std::nullopt);
    ModelCore::MTHelperProcess::SetPathForTesting(ModelCore::MTHelperProcess::kDesignReader, std::nullopt);
    ModelCore::MTHelperProcess::SetTimeLimitForTesting(std::nullopt);
    ModelCoreTest::TearDown();
  }

  // Runs the UI dispatcher until the worker has done everything asked so far and its replies ran.
  void Settle() {
    _controller->WaitIdleForTesting();
    _dispatcher->RunUntilIdle();
  }

  std::vector<ProgressIndicatorState> Ends() const {
    std::vector<ProgressIndicatorState> ends;
    for (const auto& state : States)
      if (IsEnd(state)) ends.push_back(state);
    return ends;
  }

  // The one outcome of the last operation, cleared for the next.
  ProgressIndicatorState TakeOutcome() {
    Settle();
    const auto ends = Ends();
    EXPECT_EQ(ends.size(), 1u) << "exactly one outcome";
    States.clear();
    return ends.empty() ? ProgressIndicatorState{} : ends.back();
  }

  fs::path ProjectFolder(const std::string& id) const { return _home->Path() / "workspaces" / id / "project"; }

  // Solids and free-shape names of a design file, read back independently of the controller.
  struct Contents {
    int solids = -1;
    int faces = -1;
    int colouredFaces = -1;
    std::string structure;
  };
  static Contents ContentsOf(const Handle(TDocStd_Document)& doc) {
    return {CadFixtures::CountSolids(doc), CadFixtures::CountFaces(doc), CadFixtures::CountColouredFaces(doc),
            CadFixtures::Structure(doc)};
  }
  Contents ReadBack(const fs::path& documentFile) {
    const auto read = ModelCore::MTDesignDocument::Read(documentFile, nullptr);
    if (read.status != ModelCore::DesignReadStatus::Done) return {};
    const Contents contents = ContentsOf(read.document);
    CadReading::CloseDocument(read.document);
    return contents;
  }

  fs::path WriteStepFixture(const std::string& name) {
    const fs::path file = _home->Path() / name;
    const auto doc = CadFixtures::MakeAssembly();
    CadFixtures::WriteStep(doc, file);
    CadFixtures::Close(doc);
    return file;
  }

  std::unique_ptr<ModelCore::MTEditorController> _controller;
  std::vector<ProgressIndicatorState> States;
  int CreatedCount = 0;
  int LoadedCount = 0;



  // A design file under `rawVersion` holding `doc`.
  void WriteDesign(const fs::path& file, const Handle(TDocStd_Document)& doc, std::int64_t rawVersion) {
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(ModelCore::MTDesignDocument::Write(file, doc, rawVersion));
  }

  fs::path WriteIgesFixture(const std::string& name) {
    const fs::path file = _home->Path() / name;
    const auto doc = CadFixtures::MakeAssembly();
    CadFixtures::WriteIges(doc, file);
    CadFixtures::Close(doc);
    return file;
  }

  // Imports `file` into a new design and answers the outcome.
  ProgressIndicatorState ImportIntoNew(const std::string& id, const fs::path& file) {
    _controller->CreateProjectByImportingFile(ProjectFolder(id), file, file.filename().string(), ProjectMode::Stable);
    return TakeOutcome();
  }

  void CreateEmpty(const std::string& id) {
    _controller->CreateProject(ProjectFolder(id), ProjectMode::Stable);
    Settle();
    ASSERT_EQ(CreatedCount, 1);
    CreatedCount = 0;
  }

  bool WorkspaceEmpty() {
    std::optional<bool> empty;
    _controller->IsWorkspaceEmpty([&](bool answer) { empty = answer; });
    Settle();
    EXPECT_TRUE(empty.has_value());
    return empty.value_or(false);
  }

private:
  Korvane::Subscription _progress, _created, _loaded;
};

TEST_F(EditorControllerTest, CreateWritesAnEmptyDesignAndRaisesNewWorkspaceCreatedOnly) {
  _controller->CreateProject(ProjectFolder("a"), ProjectMode::Stable);
  EXPECT_EQ(CreatedCount, 0) << "nothing before the call returns";
  Settle();
  EXPECT_EQ(CreatedCount, 1);
  EXPECT_TRUE(Ends().empty()) << "no Completed or Failed for a new design";
  EXPECT_EQ(MTProjectVersion::GetRawProjectVersionForProjectFolder(ProjectFolder("a")),
            MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ProjectMode::Stable));
  EXPECT_EQ(ReadBack(ProjectFolder("a") / "workspace").solids, 0);
  EXPECT_TRUE(WorkspaceEmpty());
  // A sketch alone makes it a design with something in it.
  _controller->SketchEditor()->SketchOnPlane(gp_Ax3());
  Settle();
  EXPECT_FALSE(WorkspaceEmpty());
}

TEST_F(EditorControllerTest, CreateWhereNoFolderCanBeMadeFails) {
  WriteFile("workspaces/blocked", "a file where the design folder belongs");
  _controller->CreateProject(_home->Path() / "workspaces" / "blocked" / "project", ProjectMode::Stable);
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Failed);
  EXPECT_EQ(CreatedCount, 0);
}

TEST_F(EditorControllerTest, OpeningByTheDocumentsHeaderAndContent) {
  using T = ModelCore::MTProjectVersionTable;
  const auto part = CadFixtures::MakeSinglePart();
  WriteDesign(ProjectFolder("plain") / "workspace", part, T::kStableCurrentSchema);
  WriteDesign(ProjectFolder("oldest") / "workspace", part, T::kStableMinimumSchema);
  WriteDesign(ProjectFolder("newer") / "workspace", part, T::kStableCurrentSchema + 1);
  WriteDesign(ProjectFolder("older") / "workspace", part, T::kStableMinimumSchema - 1);
  WriteDesign(ProjectFolder("beta") / "workspace", part, T::kStableCurrentSchema | T::kBetaFlag);
  CadFixtures::Close(part);
  WriteFile("workspaces/damaged/project/workspace",
            MTProjectVersion::HeaderLine(T::kStableCurrentSchema) + "BINFILE but nothing after it");
  WriteFile("workspaces/headerless/project/workspace", std::string(5000, 'x'));
  WriteFile("workspaces/empty/project/workspace", "");
  {
    // A good document cut short.
    const std::string whole = ReadBytes(ProjectFolder("plain") / "workspace");
    WriteFile("workspaces/truncated/project/workspace", whole.substr(0, whole.size() / 2));
  }
  fs::create_directories(ProjectFolder("missing"));

  struct Case {
    const char* id;
    ProjectMode mode;
    ProgressIndicatorStatus status;
    std::optional<CompatibilityError> compatibility;
  };
  const Case cases[] = {
      {"plain", ProjectMode::Stable, ProgressIndicatorStatus::Completed, std::nullopt},
      {"oldest", ProjectMode::Stable, ProgressIndicatorStatus::Completed, std::nullopt},
      {"plain", ProjectMode::Beta, ProgressIndicatorStatus::Completed, std::nullopt},
      {"beta", ProjectMode::Beta, ProgressIndicatorStatus::Completed, std::nullopt},
      {"newer", ProjectMode::Stable, ProgressIndicatorStatus::Failed, CompatibilityError::NewerThanSupported},
      {"older", ProjectMode::Stable, ProgressIndicatorStatus::Failed, CompatibilityError::OlderThanSupported},
      {"beta", ProjectMode::Stable, ProgressIndicatorStatus::Failed, CompatibilityError::UnsupportedBeta},
      {"damaged", ProjectMode::Stable, ProgressIndicatorStatus::Failed, std::nullopt},
      {"truncated", ProjectMode::Stable, ProgressIndicatorStatus::Failed, std::nullopt},
      {"headerless", ProjectMode::Stable, ProgressIndicatorStatus::Failed, std::nullopt},
      {"empty", ProjectMode::Stable, ProgressIndicatorStatus::Failed, std::nullopt},
      {"missing", ProjectMode::Stable, ProgressIndicatorStatus::Failed, std::nullopt},
  };
  for (const Case& c : cases) {
    const fs::path document = ProjectFolder(c.id) / "workspace";
    std::optional<Untouched> before;
    if (fs::exists(document)) before.emplace(document);
    LoadedCount = 0;
    _controller->OpenProject(ProjectFolder(c.id), c.mode);
    const bool sawWorking = !States.empty();
    Settle();
    const bool working = !States.empty() && States.front().status == ProgressIndicatorStatus::Working &&
                         States.front().phase == ModelCore::ProgressIndicatorPhase::Load_ReadingWorkspaceObjects;
    const auto outcome = TakeOutcome();
    EXPECT_FALSE(sawWorking) << c.id << ": nothing before the call returns";
    EXPECT_TRUE(working) << c.id << ": Working first";
    EXPECT_EQ(outcome.status, c.status) << c.id;
    EXPECT_EQ(outcome.compatibilityError, c.compatibility) << c.id;
    EXPECT_EQ(LoadedCount, c.status == ProgressIndicatorStatus::Completed ? 1 : 0) << c.id;
    if (before) before->Check(c.id);
    EXPECT_EQ(WorkspaceEmpty(), c.status != ProgressIndicatorStatus::Completed) << c.id << ": the part is open";
  }
}

// The designs the package ships (the tutorial's and the in-app tests') open as they are, through
// the controller, in both modes.
TEST_F(EditorControllerTest, EveryPackagedDesignOpens) {
  std::vector<fs::path> designs;
  for (const char* folder : {"OnboardingWorkspaces", "TestWorkspaces"})
    for (const auto& entry : fs::directory_iterator(fs::path(KORVANE_SOURCE_ASSETS_DIR) / folder))
      designs.push_back(entry.path());
  ASSERT_GE(designs.size(), 2u);
  for (const auto& design : designs) {
    for (ProjectMode mode : {ProjectMode::Stable, ProjectMode::Beta}) {
      SCOPED_TRACE(design.filename().string() + (mode == ProjectMode::Beta ? " (beta)" : ""));
      const std::string id = design.filename().string() + (mode == ProjectMode::Beta ? "-beta" : "");
      fs::create_directories(ProjectFolder(id).parent_path());
      fs::copy(design, ProjectFolder(id).parent_path(), fs::copy_options::recursive);
      _controller->OpenProject(ProjectFolder(id), mode);
      const auto outcome = TakeOutcome();
      EXPECT_EQ(outcome.status, ProgressIndicatorStatus::Completed);
      EXPECT_EQ(outcome.compatibilityError, std::nullopt);
    }
  }
}

TEST_F(EditorControllerTest, LegacyWorkspaceIsConvertedOnceAndKeptUnderANewName) {
  using T = ModelCore::MTProjectVersionTable;
  const auto doc = CadFixtures::MakeAssembly();
  const fs::path legacy = _home->Path() / "workspaces" / "legacy" / "workspace";
  WriteDesign(legacy, doc, T::kStableMinimumSchema);
  CadFixtures::Close(doc);
  const std::string legacyBytes = ReadBytes(legacy);

  _controller->CreateProjectFromWorkspaceFile(ProjectFolder("legacy"), legacy, ProjectMode::Stable);
  Settle();
  ASSERT_FALSE(States.empty());
  EXPECT_EQ(States.front().phase, ModelCore::ProgressIndicatorPhase::Load_ConvertingWorkspaceObjects);
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
  EXPECT_FALSE(fs::exists(legacy)) << "no later open converts it again";
  EXPECT_EQ(ReadBytes(legacy.string() + ModelCore::MTEditorController::kConvertedWorkspaceSuffix), legacyBytes);
  EXPECT_EQ(ReadBack(ProjectFolder("legacy") / "workspace").solids, 4);
  EXPECT_EQ(MTProjectVersion::GetRawProjectVersionForProjectFolder(ProjectFolder("legacy")),
            MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ProjectMode::Stable));

  _controller->OpenProject(ProjectFolder("legacy"), ProjectMode::Stable);
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
}

TEST_F(EditorControllerTest, LegacyWorkspaceThatDoesNotFitFailsAndStaysAsItWas) {
  using T = ModelCore::MTProjectVersionTable;
  const auto doc = CadFixtures::MakeSinglePart();
  const fs::path newer = _home->Path() / "workspaces" / "newer" / "workspace";
  WriteDesign(newer, doc, T::kStableCurrentSchema + 1);
  CadFixtures::Close(doc);
  const fs::path damaged = WriteFile("workspaces/damaged/workspace", MTProjectVersion::HeaderLine(3) + "noise");

  struct Case {
    const char* id;
    fs::path legacy;
    std::optional<CompatibilityError> compatibility;
  };
  for (const Case& c : {Case{"newer", newer, CompatibilityError::NewerThanSupported},
                        Case{"damaged", damaged, std::nullopt},
                        Case{"missing", _home->Path() / "workspaces" / "missing" / "workspace", std::nullopt}}) {
    std::optional<Untouched> before;
    if (fs::exists(c.legacy)) before.emplace(c.legacy);
    _controller->CreateProjectFromWorkspaceFile(ProjectFolder(c.id), c.legacy, ProjectMode::Stable);
    const auto outcome = TakeOutcome();
    EXPECT_EQ(outcome.status, ProgressIndicatorStatus::Failed) << c.id;
    EXPECT_EQ(outcome.compatibilityError, c.compatibility) << c.id;
    EXPECT_FALSE(fs::exists(ProjectFolder(c.id) / "workspace")) << c.id;
    if (before) before->Check(c.id);
  }
}

TEST_F(EditorControllerTest, ModelFilesIntoANewDesignAsOpenCascadeReadsThem) {
  const fs::path step = WriteStepFixture("assembly.stp");
  const fs::path iges = WriteIgesFixture("assembly.igs");
  const fs::path korva = _home->Path() / "design.korva";
  const fs::path transmit = _home->Path() / "part.x_b";
  const fs::path transmitText = _home->Path() / "part.x_t";
  {
    const auto doc = CadFixtures::MakeAssembly();
    WriteDesign(korva, doc, ModelCore::MTProjectVersionTable::kStableCurrentSchema);
    CadFixtures::Close(doc);
    // As the converter writes transmit files: the XCAF document in binary or XML form.
    for (const auto& [file, format] : {std::pair{transmit, "BinXCAF"}, std::pair{transmitText, "XmlXCAF"}}) {
      const auto part = CadFixtures::MakeSinglePart();
      part->ChangeStorageFormat(format);
      std::ofstream stream(file, std::ios::binary);
      ASSERT_EQ(CadReading::XcafApplication()->SaveAs(part, stream), PCDM_SS_OK);
      CadFixtures::Close(part);
    }
  }
  const auto direct = [](const fs::path& file, bool isStep) {
    const auto doc = isStep ? CadFixtures::ReadStep(file) : CadFixtures::ReadIges(file);
    const Contents contents = ContentsOf(doc);
    CadFixtures::Close(doc);
    return contents;
  };
  const auto transmitted = [](const fs::path& file) {
    const auto doc = CadFixtures::ReadTransmit(file);
    const Contents contents = ContentsOf(doc);
    CadFixtures::Close(doc);
    return contents;
  };
  struct Case {
    const char* id;
    fs::path file;
    Contents expected;
  };
  const Case cases[] = {
      {"step", step, direct(step, true)},
      {"iges", iges, direct(iges, false)},
      {"korva", korva, ReadBack(korva)},
      {"x_b", transmit, transmitted(transmit)},
      {"x_t", transmitText, transmitted(transmitText)},
  };
  for (const Case& c : cases) {
    const Untouched before(c.file);
    States.clear();
    _controller->CreateProjectByImportingFile(ProjectFolder(c.id), c.file, c.file.filename().string(),
                                              ProjectMode::Stable);
    Settle();
    ASSERT_FALSE(States.empty()) << c.id;
    EXPECT_EQ(States.front().phase, ModelCore::ProgressIndicatorPhase::Import_1_ProcessingSourceFile) << c.id;
    EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed) << c.id;
    const auto contents = ReadBack(ProjectFolder(c.id) / "workspace");
    EXPECT_EQ(contents.solids, c.expected.solids) << c.id;
    EXPECT_EQ(contents.faces, c.expected.faces) << c.id;
    EXPECT_EQ(contents.colouredFaces, c.expected.colouredFaces) << c.id;
    EXPECT_EQ(contents.structure, c.expected.structure) << c.id;
    EXPECT_GT(c.expected.solids, 0) << c.id;
    before.Check(c.id);
  }
}

// A file written in inches comes in at the size OpenCASCADE's own reader gives it, and in the
// document's unit that reader sets.
TEST_F(EditorControllerTest, ModelFilesInInchesKeepTheirSizeAndUnit) {
  const auto extent = [](const Handle(TDocStd_Document)& doc) {
    TDF_LabelSequence roots;
    XCAFDoc_DocumentTool::ShapeTool(doc->Main())->GetFreeShapes(roots);
    Bnd_Box box;
    for (const TDF_Label& root : roots) BRepBndLib::Add(XCAFDoc_ShapeTool::GetShape(root), box);
    double unit = 0;
    XCAFDoc_DocumentTool::GetLengthUnit(doc, unit);
    return std::pair{box.IsVoid() ? 0.0 : std::sqrt(box.SquareExtent()), unit};
  };
  const fs::path step = _home->Path() / "inches.stp";
  const fs::path iges = _home->Path() / "inches.igs";
  {
    const auto doc = CadFixtures::MakeAssembly();
    Interface_Static::SetCVal("write.step.unit", "INCH");
    CadFixtures::WriteStep(doc, step);
    Interface_Static::SetCVal("write.step.unit", "MM");
    Interface_Static::SetCVal("write.iges.unit", "IN");
    CadFixtures::WriteIges(doc, iges);
    Interface_Static::SetCVal("write.iges.unit", "MM");
    CadFixtures::Close(doc);
  }
  for (const auto& [file, isStep] : {std::pair{step, true}, std::pair{iges, false}}) {
    const auto direct = isStep ? CadFixtures::ReadStep(file) : CadFixtures::ReadIges(file);
    const auto expected = extent(direct);
    CadFixtures::Close(direct);
    const std::string id = isStep ? "step" : "iges";
    ASSERT_EQ(ImportIntoNew(id, file).status, ProgressIndicatorStatus::Completed) << id;
    const auto read = ModelCore::MTDesignDocument::Read(ProjectFolder(id) / "workspace", nullptr);
    ASSERT_EQ(read.status, ModelCore::DesignReadStatus::Done) << id;
    const auto imported = extent(read.document);
    CadReading::CloseDocument(read.document);
    EXPECT_GT(expected.first, 0) << id;
    EXPECT_NEAR(imported.first, expected.first, 1e-6 * expected.first) << id;
    EXPECT_EQ(imported.second, expected.second) << id;
  }
}

TEST_F(EditorControllerTest, StepImportCountsOpenCascadesTransferProgress) {
  const fs::path step = WriteStepFixture("assembly.stp");
  _controller->CreateProjectByImportingFile(ProjectFolder("p"), step, "assembly.stp", ProjectMode::Stable);
  Settle();
  std::vector<std::int32_t> counts;
  for (const auto& state : States) {
    if (state.phase != ModelCore::ProgressIndicatorPhase::Import_2_TransferringToPK) continue;
    EXPECT_EQ(state.status, ProgressIndicatorStatus::Working);
    EXPECT_EQ(state.totalUnitCount, 100);
    counts.push_back(state.currentUnitCount);
  }
  ASSERT_FALSE(counts.empty());
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
  EXPECT_EQ(counts.back(), 100);
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
}

TEST_F(EditorControllerTest, FilesThatAreNoModelFailOnceAndWriteNothing) {
  const fs::path step = WriteStepFixture("good.stp");
  const std::string stepText = ReadBytes(step);
  std::string oleHeader("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8);
  oleHeader += std::string(1024, '\0');
  std::string noise;
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + 13) % 251);
  const fs::path externals = _home->Path() / "externals.stp";
  {
    // An assembly whose parts the writer puts in other files, named with a prefix that names no folder.
    const auto doc = CadFixtures::MakeAssembly();
    STEPCAFControl_Controller::Init();
    STEPCAFControl_Writer writer;
    ASSERT_TRUE(writer.Transfer(doc, STEPControl_AsIs, (_home->Path() / "no-such-folder" / "part").c_str()));
    ASSERT_EQ(writer.Write(externals.c_str()), IFSelect_RetDone);
    CadFixtures::Close(doc);
  }
  struct Case {
    const char* id;
    fs::path file;
  };
  const Case cases[] = {
      {"empty", WriteFile("empty.step", "")},
      {"noise", WriteFile("noise.step", noise)},
      {"truncated", WriteFile("truncated.stp", stepText.substr(0, stepText.size() / 2))},
      {"header only", WriteFile("header.stp", "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n")},
      {"sldprt", WriteFile("part.sldprt", oleHeader)},
      {"obj", WriteFile("mesh.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")},
      {"stl on the model route", Korvane::Testing::PackageFiles("occt-misc", {".stl"}).at(0)},
      {"damaged design file", WriteFile("damaged.korva", MTProjectVersion::HeaderLine(5) + "BINFILE")},
      {"xml that is no document", WriteFile("part.x_t", "<?xml version=\"1.0\"?><a/>")},
      {"a folder", _home->Path() / "workspaces"},
      {"missing", _home->Path() / "missing.stp"},
      {"external references", externals},
  };
  fs::create_directories(_home->Path() / "workspaces");
  for (const Case& c : cases) {
    std::optional<Untouched> before;
    if (fs::is_regular_file(c.file)) before.emplace(c.file);
    _controller->CreateProjectByImportingFile(ProjectFolder("new"), c.file, c.file.filename().string(),
                                              ProjectMode::Stable);
    const auto outcome = TakeOutcome();
    EXPECT_EQ(outcome.status, ProgressIndicatorStatus::Failed) << c.id;
    EXPECT_EQ(outcome.compatibilityError, std::nullopt) << c.id;
    EXPECT_FALSE(fs::exists(ProjectFolder("new") / "workspace")) << c.id;
    if (before) before->Check(c.id);
  }
  EXPECT_EQ(LoadedCount, 0);
}

TEST_F(EditorControllerTest, ImportsIntoTheOpenDesignAddUpAndSurviveAReopen) {
  CreateEmpty("open");
  const fs::path step = WriteStepFixture("assembly.stp");
  const fs::path iges = WriteIgesFixture("assembly.igs");
  _controller->ImportIntoCurrentProject(step, "assembly.stp");
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
  _controller->ImportIntoCurrentProject(iges, "assembly.igs");
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
  const fs::path document = ProjectFolder("open") / "workspace";
  const Contents both = ReadBack(document);
  EXPECT_EQ(both.solids, 8);

  const std::string saved = ReadBytes(document);
  _controller->ImportIntoCurrentProject(WriteFile("bad.stp", "ISO-10303-21;\nnothing"), "bad.stp");
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Failed);
  EXPECT_EQ(ReadBytes(document), saved) << "a failed import leaves the design as it was";

  _controller->CloseProject(nullptr);
  _controller->OpenProject(ProjectFolder("open"), ProjectMode::Stable);
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
  _controller->ImportIntoCurrentProject(step, "assembly.stp");
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
  EXPECT_EQ(ReadBack(document).solids, 12);
}

// The unit, the notations and the grid lock are the design's: kept with it, read again when it
// reopens, and a new design starts from the defaults whatever the last one had.
TEST_F(EditorControllerTest, TheDesignsUnitsSurviveAReopen) {
  auto editor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(_controller->GetModelEditor());
  ASSERT_TRUE(editor);
  CreateEmpty("inches");
  editor->SetWorkspaceUnit(ModelCore::Unit::Inch);
  editor->SetImperialFormat(ModelCore::ImperialFormatType::Decimal);
  editor->SetDegreeFormat(ModelCore::DegreeFormatType::Fractional);
  editor->ToggleGridLock();
  Settle();  // the reports, then the store
  Settle();
  _controller->CloseProject(nullptr);
  Settle();

  CreateEmpty("fresh");
  EXPECT_EQ(editor->GetWorkspaceUnit(), ModelCore::Unit::Millimeter);
  EXPECT_FALSE(editor->IsGridLocked());
  _controller->CloseProject(nullptr);
  Settle();

  _controller->OpenProject(ProjectFolder("inches"), ProjectMode::Stable);
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
  EXPECT_EQ(editor->GetWorkspaceUnit(), ModelCore::Unit::Inch);
  EXPECT_EQ(editor->GetImperialFormat(), ModelCore::ImperialFormatType::Decimal);
  EXPECT_EQ(editor->GetDegreeFormat(), ModelCore::DegreeFormatType::Fractional);
  EXPECT_TRUE(editor->IsGridLocked());
}

// A locked grid is the plane the view turns about: the lock is told as a locked plane, and a turn
// is asked of the view only while the grid is locked.
TEST_F(EditorControllerTest, TheViewTurnsAQuarterAboutTheLockedGridOnly) {
  auto editor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(_controller->GetModelEditor());
  ASSERT_TRUE(editor);
  CreateEmpty("turns");
  std::vector<bool> locked, turns;
  auto lockSubscription = editor->DoesLockedPlaneExistChanged.Subscribe([&](bool value) { locked.push_back(value); });
  auto turnSubscription = editor->CameraRotationRequested.Subscribe([&](bool clockwise) { turns.push_back(clockwise); });
  editor->RotateCamera(true);
  editor->ToggleGridLock();
  editor->RotateCamera(true);
  editor->RotateCamera(false);
  editor->ToggleGridLock();
  editor->RotateCamera(false);
  Settle();
  EXPECT_EQ(locked, (std::vector<bool>{true, false}));
  EXPECT_EQ(turns, (std::vector<bool>{true, false}));
}

// A new drawing, a copy, a new title and a removal: each one undo step, told to the list with the
// whole list, and kept with the design.
TEST_F(EditorControllerTest, TheDesignsDrawingsAreKeptOneUndoStepEach) {
  auto editor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(_controller->GetModelEditor());
  ASSERT_TRUE(editor);
  CreateEmpty("drawings");
  auto handler = editor->DesignDrawings();
  int told = 0;
  auto subscription = handler->DrawingItemsChanged.Subscribe([&](const auto&) { ++told; });
  auto titles = [&] {
    std::vector<std::string> all;
    for (const auto& item : handler->Items()) all.push_back(item->Title());
    return all;
  };
  auto idOf = [&](const std::string& title) {
    for (const auto& item : handler->Items())
      if (item->Title() == title) return item->GetDrawingID();
    ADD_FAILURE() << "no drawing " << title;
    return ModelCore::MTDrawingID{};
  };

  _controller->ToolsController()->BeginDrawingExportTool(std::nullopt);
  _controller->ToolsController()->BeginDrawingExportTool(std::nullopt);
  Settle();
  EXPECT_EQ(titles(), (std::vector<std::string>{"Drawing 1", "Drawing 2"}));
  EXPECT_EQ(told, 2);
  const auto first = handler->Items().front();
  EXPECT_EQ(first->LightThumbnailPath(), (ProjectFolder("drawings") / "Drawings" / (first->GetDrawingID().PersistentValue + "_light.png")).string());
  EXPECT_NE(first->LightThumbnailPath(), first->DarkThumbnailPath());

  std::vector<std::optional<ModelCore::MTDrawingID>> copies;
  _controller->DuplicateDrawing(idOf("Drawing 1"), [&](std::optional<ModelCore::MTDrawingID> id) {
    // The copy is listed by the time its id is told.
    EXPECT_EQ(titles().size(), 3u);
    copies.push_back(id);
  });
  _controller->DuplicateDrawing(ModelCore::MTDrawingID{99, "no-such-drawing"}, [&](auto id) { copies.push_back(id); });
  Settle();
  ASSERT_EQ(copies.size(), 2u);
  ASSERT_TRUE(copies[0]);
  EXPECT_FALSE(copies[1]) << "nothing to copy";
  EXPECT_EQ(titles(), (std::vector<std::string>{"Drawing 1", "Drawing 2", "Drawing 1 (2)"}));
  EXPECT_EQ(idOf("Drawing 1 (2)"), *copies[0]);

  _controller->SetDrawingTitle(*copies[0], "  Plan é ");
  _controller->DeleteDrawing(idOf("Drawing 2"), true);
  Settle();
  EXPECT_EQ(titles(), (std::vector<std::string>{"Drawing 1", "  Plan é "}));
  _controller->Undo();
  Settle();
  EXPECT_EQ(titles(), (std::vector<std::string>{"Drawing 1", "Drawing 2", "  Plan é "})) << "one step back: the removal";
  const auto kept = handler->Items();
  _controller->CloseProject(nullptr);
  Settle();
  EXPECT_TRUE(handler->Items().empty());

  _controller->OpenProject(ProjectFolder("drawings"), ProjectMode::Stable);
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
  Settle();  // the model editor's activation feeds the lists
  ASSERT_EQ(handler->Items().size(), kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(handler->Items()[i]->Title(), kept[i]->Title());
    EXPECT_EQ(handler->Items()[i]->GetDrawingID().PersistentValue, kept[i]->GetDrawingID().PersistentValue);
  }
}

// A drawing's id names its thumbnail files: one a design file brings that is not ours (a path,
// say) leaves the drawing out of the list.
TEST(DesignDrawings, AnIdThatIsNoneOfOursIsNotListed) {
  const auto doc = CadFixtures::MakeAssembly();
  const auto ours = ModelCore::MTDesignDrawings::AddNext(doc);
  const auto other = ModelCore::MTDesignDrawings::AddNext(doc);
  const TDF_Label label = doc->Main().FindChild(ModelCore::MTDesignDrawings::kLabelTag).FindChild(other.Tag, Standard_False);
  ASSERT_FALSE(label.IsNull());
  TDataStd_AsciiString::Set(label, TCollection_AsciiString("0000000/-../.-..//-../.-...../passwd"));
  const auto listed = ModelCore::MTDesignDrawings::Of(doc);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0], ours);
  CadFixtures::Close(doc);
}

TEST_F(EditorControllerTest, ImportWithNoDesignOpenFails) {
  const fs::path step = WriteStepFixture("assembly.stp");
  _controller->ImportIntoCurrentProject(step, "assembly.stp");
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Failed);
  CreateEmpty("closed");
  bool closed = false;
  _controller->CloseProject([&] { closed = true; });
  Settle();
  EXPECT_TRUE(closed);
  _controller->ImportIntoCurrentProject(step, "assembly.stp");
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Failed);
}

TEST_F(EditorControllerTest, AFailedSaveKeepsTheGoodDocumentAndTheDesignAsItWas) {
  CreateEmpty("full");
  const fs::path step = WriteStepFixture("assembly.stp");
  _controller->ImportIntoCurrentProject(step, "assembly.stp");
  ASSERT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
  const fs::path document = ProjectFolder("full") / "workspace";
  const std::string good = ReadBytes(document);

  for (std::size_t limit : {std::size_t{0}, std::size_t{10}, good.size() / 2}) {
    ModelCore::MTDesignDocument::SetWriteLimitForTesting(limit);
    _controller->ImportIntoCurrentProject(step, "assembly.stp");
    const auto outcome = TakeOutcome();
    ModelCore::MTDesignDocument::SetWriteLimitForTesting(std::nullopt);
    EXPECT_EQ(outcome.status, ProgressIndicatorStatus::Failed) << limit;
    EXPECT_EQ(ReadBytes(document), good) << limit;
    EXPECT_TRUE(Leftovers(ProjectFolder("full")).empty()) << limit;
  }
  // The failed imports were undone in the open design too.
  _controller->ImportIntoCurrentProject(step, "assembly.stp");
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
  EXPECT_EQ(ReadBack(document).solids, 8);

  ModelCore::MTDesignDocument::SetWriteLimitForTesting(0);
  _controller->CreateProjectByImportingFile(ProjectFolder("never"), step, "assembly.stp", ProjectMode::Stable);
  const auto outcome = TakeOutcome();
  ModelCore::MTDesignDocument::SetWriteLimitForTesting(std::nullopt);
  EXPECT_EQ(outcome.status, ProgressIndicatorStatus::Failed);
  EXPECT_FALSE(fs::exists(ProjectFolder("never") / "workspace"));
  EXPECT_TRUE(Leftovers(ProjectFolder("never")).empty());
}

// occt-misc's STEP and IGES samples and gmsh-doc's gzipped STEP samples.
std::vector<fs::path> PublicCadSamples() {
  std::vector<fs::path> samples = Korvane::Testing::PackageFiles("occt-misc", {".step", ".stp", ".iges", ".igs"});
  for (auto& file : Korvane::Testing::PackageFiles("gmsh-doc", {".stp.gz", ".step.gz"})) samples.push_back(std::move(file));
  return samples;
}

TEST_F(EditorControllerTest, PublicSamplesAreThere) {
  const auto samples = PublicCadSamples();
  EXPECT_GE(std::count_if(samples.begin(), samples.end(), [](const fs::path& f) { return f.extension() != ".gz"; }), 4)
      << "occt-misc's STEP and IGES samples";
  EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](const fs::path& f) { return f.extension() == ".gz"; }))
      << "gmsh-doc's STEP samples";
}

// One test a sample: each import runs the converter's process, so they run side by side.
class PublicSampleImportTest : public EditorControllerTest, public ::testing::WithParamInterface<fs::path> {};

TEST_P(PublicSampleImportTest, ImportsAsOpenCascadeReadsIt) {
  Korvane::Testing::TemporaryFolder unpacked;
  fs::path sample = GetParam();
  if (sample.extension() == ".gz") {
    sample = Korvane::Testing::Gunzip(sample, unpacked.Path());
    ASSERT_FALSE(sample.empty()) << GetParam();
  }
  const std::string ext = sample.extension().string();
  const bool isStep = ext == ".step" || ext == ".stp";
  const auto direct = isStep ? CadFixtures::ReadStep(sample) : CadFixtures::ReadIges(sample);
  const Contents expected = ContentsOf(direct);
  CadFixtures::Close(direct);
  const Untouched before(sample);
  EXPECT_EQ(ImportIntoNew("sample", sample).status, ProgressIndicatorStatus::Completed) << sample;
  const Contents contents = ReadBack(ProjectFolder("sample") / "workspace");
  EXPECT_EQ(contents.solids, expected.solids) << sample;
  EXPECT_GT(expected.faces, 0) << sample;
  EXPECT_EQ(contents.faces, expected.faces) << sample;
  EXPECT_EQ(contents.colouredFaces, expected.colouredFaces) << sample;
  EXPECT_EQ(contents.structure, expected.structure) << sample;
  before.Check(sample.string());
}

INSTANTIATE_TEST_SUITE_P(Samples, PublicSampleImportTest, ::testing::ValuesIn(PublicCadSamples()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                           std::string name = std::to_string(info.index) + "_" + info.param.filename().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });
// Missing packages leave the list empty; PublicSamplesAreThere fails for them.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PublicSampleImportTest);

// Face colours of a STEP file stay in the design, imported into a new design or into an open one.
TEST_F(EditorControllerTest, FaceColoursOfAStepFileStayInTheDesign) {
  const fs::path coloured = KORVANE_TESTS_SOURCE_DIR "/ModelCore.UI/fixtures/coloured-faces.step";
  const auto direct = CadFixtures::ReadStep(coloured);
  const Contents expected = ContentsOf(direct);
  CadFixtures::Close(direct);
  ASSERT_EQ(expected.colouredFaces, 6) << "the fixture: a box, each face red";

  ASSERT_EQ(ImportIntoNew("new", coloured).status, ProgressIndicatorStatus::Completed);
  EXPECT_EQ(ReadBack(ProjectFolder("new") / "workspace").colouredFaces, 6);
  CreateEmpty("open");
  _controller->ImportIntoCurrentProject(coloured, "coloured-faces.step");
  ASSERT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
  EXPECT_EQ(ReadBack(ProjectFolder("open") / "workspace").colouredFaces, 6);
}

// OpenCASCADE's STEP transfer dereferences a null entity on this file (a shape whose definition
// lost its label): the converter's process dies of it, the application does not.
TEST_F(EditorControllerTest, AFileThatCrashesTheReaderFailsItsImportAndTheOpenDesignStays) {
  const fs::path crashing = KORVANE_TESTS_SOURCE_DIR "/CadConverterProcess/fixtures/unlabelled-shape.stp";
  const Untouched source(crashing);
  EXPECT_EQ(ImportIntoNew("crashed", crashing).status, ProgressIndicatorStatus::Failed);
  EXPECT_FALSE(fs::exists(ProjectFolder("crashed") / "workspace"));

  CreateEmpty("open");
  const fs::path step = WriteStepFixture("assembly.stp");
  _controller->ImportIntoCurrentProject(step, "assembly.stp");
  ASSERT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
  const fs::path document = ProjectFolder("open") / "workspace";
  const std::string saved = ReadBytes(document);
  _controller->ImportIntoCurrentProject(crashing, "unlabelled-shape.stp");
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Failed);
  EXPECT_EQ(ReadBytes(document), saved);
  EXPECT_FALSE(WorkspaceEmpty()) << "the design is still open";
  _controller->ImportIntoCurrentProject(step, "assembly.stp");
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
  EXPECT_EQ(ReadBack(document).solids, 8);
  source.Check("the fixture");

  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(Korvane::Platform::AppModel::ApplicationData::Current()->TemporaryFolder()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{}) << "every conversion's folder is gone";
}

// Designs a hostile probe made: each is read in the design reader's process, so the reader that
// dies (or the walk that would never end) fails that open alone; the file stays as it was and the
// controller goes on.
TEST_F(EditorControllerTest, HostileDesignsFailToOpenAndStayOnDiskAndTheControllerGoesOn) {
  using T = ModelCore::MTProjectVersionTable;
  // The walk's bound, lowered so that a sanitizer build reaches it in moments (2^16 shapes met,
  // of 2^40).
  ::setenv("KORVANE_DESIGN_WALK_LIMIT", "65536", 1);
  const std::string header = MTProjectVersion::HeaderLine(T::kStableCurrentSchema);
  {
    // Nested XML, 60,000 levels: OpenCASCADE's XML reader recurses once per level.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<document format=\"XmlXCAF\">";
    for (int i = 0; i < 60000; ++i) xml += "<a>";
    for (int i = 0; i < 60000; ++i) xml += "</a>";
    WriteFile("workspaces/deep-xml/project/workspace", header + xml + "</document>\n");
  }
  {
    // A design of its own, one byte changed: a type name's length in the binary table, 18 to 112.
    const auto part = CadFixtures::MakeSinglePart();
    WriteDesign(ProjectFolder("damaged-table") / "workspace", part, T::kStableCurrentSchema);
    CadFixtures::Close(part);
    std::string bytes = ReadBytes(ProjectFolder("damaged-table") / "workspace");
    const std::size_t name = bytes.find("TNaming_NamedShape");
    ASSERT_NE(name, std::string::npos);
    ASSERT_GE(name, 4u);
    const std::size_t length = bytes[name - 1] == 18 ? name - 1 : name - 4;
    ASSERT_EQ(bytes[length], 18);
    bytes[length] = 112;
    std::ofstream(ProjectFolder("damaged-table") / "workspace", std::ios::binary | std::ios::trunc) << bytes;
  }
  {
    // Two placed copies of each level, 40 levels over one box: 2^40 instances, each level stored once.
    const auto tree = CadFixtures::MakeSharedTree(40, 2);
    WriteDesign(ProjectFolder("shared-levels") / "workspace", tree, T::kStableCurrentSchema);
    CadFixtures::Close(tree);
    EXPECT_LT(fs::file_size(ProjectFolder("shared-levels") / "workspace"), 64u * 1024u);
  }
  const auto part = CadFixtures::MakeSinglePart();
  WriteDesign(ProjectFolder("good") / "workspace", part, T::kStableCurrentSchema);
  CadFixtures::Close(part);

  for (const char* id : {"deep-xml", "damaged-table", "shared-levels"}) {
    const fs::path document = ProjectFolder(id) / "workspace";
    const Untouched before(document);
    _controller->OpenProject(ProjectFolder(id), ProjectMode::Stable);
    EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Failed) << id;
    before.Check(id);
    EXPECT_TRUE(WorkspaceEmpty()) << id;

    // Handed in as an import, into a new design and into the open one.
    const fs::path copy = _home->Path() / (std::string(id) + ".korva");
    fs::copy_file(document, copy, fs::copy_options::overwrite_existing);
    EXPECT_EQ(ImportIntoNew(std::string("imported-") + id, copy).status, ProgressIndicatorStatus::Failed) << id;
    EXPECT_FALSE(fs::exists(ProjectFolder(std::string("imported-") + id) / "workspace")) << id;
    _controller->OpenProject(ProjectFolder("good"), ProjectMode::Stable);
    ASSERT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed) << id << ": the controller goes on";
    const std::string good = ReadBytes(ProjectFolder("good") / "workspace");
    _controller->ImportIntoCurrentProject(copy, copy.filename().string());
    EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Failed) << id;
    EXPECT_EQ(ReadBytes(ProjectFolder("good") / "workspace"), good) << id;
    EXPECT_FALSE(WorkspaceEmpty()) << id << ": the open design stays";
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(Korvane::Platform::AppModel::ApplicationData::Current()->TemporaryFolder()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{}) << "every reader's folder is gone";
  ::unsetenv("KORVANE_DESIGN_WALK_LIMIT");
}

TEST(DesignBodies, AWalkOverSharedLevelsStopsAtItsBound) {
  ::setenv("KORVANE_DESIGN_WALK_LIMIT", "65536", 1);
  // 2^40 placed boxes: the walk gives up; a small tree is walked whole, as OpenCASCADE's explorer
  // would walk it.
  const auto huge = CadFixtures::MakeSharedTree(40, 2);
  std::int64_t visited = 0;
  EXPECT_FALSE(ModelCore::ForEachDesignBody(huge, [&](const TDF_Label&, const TopoDS_Shape&) { ++visited; }));
  EXPECT_LT(visited, 65536);
  EXPECT_FALSE(ModelCore::DesignWithinBounds(huge));
  CadFixtures::Close(huge);
  const auto small = CadFixtures::MakeSharedTree(3, 2);
  EXPECT_TRUE(ModelCore::ForEachDesignBody(small, [](const TDF_Label&, const TopoDS_Shape&) {}));
  EXPECT_TRUE(ModelCore::DesignWithinBounds(small));
  EXPECT_EQ(ModelCore::CountDesign(small), (ModelCore::MTDesignComplexity{8, 48}));
  CadFixtures::Close(small);
  ::unsetenv("KORVANE_DESIGN_WALK_LIMIT");
}

// Counts kept from one change to the next count as a fresh count does: after a part changes, one
// goes, one is placed twice more, and with another design.
TEST(DesignBodies, CountsKeptBetweenChangesAreThoseOfAFreshCount) {
  const auto assembly = CadFixtures::MakeAssembly();
  ModelCore::MTDesignCounts counts;
  EXPECT_EQ(counts.Count(assembly), ModelCore::CountDesign(assembly));
  EXPECT_EQ(counts.Count(assembly), ModelCore::CountDesign(assembly));
  const auto shapes = XCAFDoc_DocumentTool::ShapeTool(assembly->Main());
  TDF_LabelSequence free;
  shapes->GetFreeShapes(free);
  ASSERT_FALSE(free.IsEmpty());
  // The bolt, placed twice (the assembly's first component), gets a second solid: both placements count it.
  TDF_LabelSequence components;
  XCAFDoc_ShapeTool::GetComponents(free.First(), components);
  TDF_Label bolt;
  ASSERT_FALSE(components.IsEmpty());
  ASSERT_TRUE(XCAFDoc_ShapeTool::GetReferredShape(components.First(), bolt));
  TopoDS_Compound twice;
  BRep_Builder builder;
  builder.MakeCompound(twice);
  builder.Add(twice, XCAFDoc_ShapeTool::GetShape(bolt));
  builder.Add(twice, BRepPrimAPI_MakeBox(gp_Pnt(100, 0, 0), 1, 1, 1).Shape());
  shapes->SetShape(bolt, twice);
  shapes->UpdateAssemblies();
  const auto changed = counts.Count(assembly);
  EXPECT_EQ(changed, ModelCore::CountDesign(assembly));
  const TDF_Label loose = shapes->AddShape(BRepPrimAPI_MakeCylinder(1, 2).Shape(), Standard_False);
  EXPECT_EQ(counts.Count(assembly), ModelCore::CountDesign(assembly));
  shapes->RemoveShape(loose, Standard_False);
  EXPECT_EQ(counts.Count(assembly), changed);
  const auto other = CadFixtures::MakeTwoRoots();
  EXPECT_EQ(counts.Count(other), ModelCore::CountDesign(other));
  EXPECT_EQ(counts.Count(Handle(TDocStd_Document)()), ModelCore::MTDesignComplexity{});
  CadFixtures::Close(other);
  CadFixtures::Close(assembly);
}

TEST_F(EditorControllerTest, WithoutADesignReaderToRunNoDesignOpens) {
  using T = ModelCore::MTProjectVersionTable;
  const auto part = CadFixtures::MakeSinglePart();
  WriteDesign(ProjectFolder("good") / "workspace", part, T::kStableCurrentSchema);
  CadFixtures::Close(part);
  ModelCore::MTHelperProcess::SetPathForTesting(ModelCore::MTHelperProcess::kDesignReader, _home->Path() / "none");
  _controller->OpenProject(ProjectFolder("good"), ProjectMode::Stable);
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Failed);
  ModelCore::MTHelperProcess::SetPathForTesting(ModelCore::MTHelperProcess::kDesignReader, std::nullopt);
  _controller->OpenProject(ProjectFolder("good"), ProjectMode::Stable);
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
}

// A converter that takes its time (the toolkit stand-in waits before it reads) while set.
class SlowConverter {
public:
  SlowConverter() { ::setenv("KORVANE_A3D_LOAD_DELAY_MS", "600000", 1); }
  ~SlowConverter() { ::unsetenv("KORVANE_A3D_LOAD_DELAY_MS"); }
};

TEST_F(EditorControllerTest, ACancelledImportEndsFailedKeepsNothingAndLaterImportsGoAhead) {
  const fs::path step = WriteStepFixture("assembly.stp");
  CreateEmpty("open");
  const fs::path document = ProjectFolder("open") / "workspace";
  const std::string saved = ReadBytes(document);
  {
    const SlowConverter slow;
    _controller->ImportIntoCurrentProject(step, "assembly.stp");
    _controller->CreateProjectByImportingFile(ProjectFolder("new"), step, "assembly.stp", ProjectMode::Stable);
    // The user cancels each as it runs (a cancel between helpers cancels nothing).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (Ends().size() < 2 && std::chrono::steady_clock::now() < deadline) {
      _controller->CancelLoading();
      _dispatcher->RunUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Settle();
  }
  const auto ends = Ends();
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[0].status, ProgressIndicatorStatus::Failed);
  EXPECT_EQ(ends[1].status, ProgressIndicatorStatus::Failed);
  States.clear();
  EXPECT_EQ(ReadBytes(document), saved);
  EXPECT_FALSE(fs::exists(ProjectFolder("new") / "workspace"));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(Korvane::Platform::AppModel::ApplicationData::Current()->TemporaryFolder()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{}) << "the conversions' folders are gone";
  EXPECT_EQ(ImportIntoNew("later", step).status, ProgressIndicatorStatus::Completed);
}

TEST_F(EditorControllerTest, AnImportPastTheTimeLimitFailsAndTheOpenDesignStays) {
  const fs::path step = WriteStepFixture("assembly.stp");
  CreateEmpty("open");
  const std::string saved = ReadBytes(ProjectFolder("open") / "workspace");
  // Far below the slow converter's wait, far above what reading the open design again takes.
  ModelCore::MTHelperProcess::SetTimeLimitForTesting(std::chrono::seconds(30));
  {
    const SlowConverter slow;
    _controller->ImportIntoCurrentProject(step, "assembly.stp");
    EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Failed);
  }
  ModelCore::MTHelperProcess::SetTimeLimitForTesting(std::nullopt);
  EXPECT_EQ(ReadBytes(ProjectFolder("open") / "workspace"), saved);
  _controller->ImportIntoCurrentProject(step, "assembly.stp");
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed) << "the design is still open";
}

// As the application quits: the conversion under way is killed, the worker stopped, and nothing
// reaches the UI thread after; the controller is then destroyed whenever its last holder goes.
TEST_F(EditorControllerTest, ShutdownEndsTheConversionUnderWayAndNothingIsRaisedAfter) {
  const fs::path step = WriteStepFixture("assembly.stp");
  {
    const SlowConverter slow;
    _controller->CreateProjectByImportingFile(ProjectFolder("new"), step, "assembly.stp", ProjectMode::Stable);
    // Under way: its helper folder exists.
    const fs::path temporary = Korvane::Platform::AppModel::ApplicationData::Current()->TemporaryFolder();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (fs::is_empty(temporary) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(fs::is_empty(temporary));
    EXPECT_TRUE(_controller->Shutdown(std::chrono::seconds(60)));
    EXPECT_TRUE(fs::is_empty(temporary)) << "the conversion's folder went with it";
  }
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(Ends().size(), 0u) << "nothing raised after the shutdown";
  EXPECT_FALSE(fs::exists(ProjectFolder("new") / "workspace"));
}

TEST(DesignWorker, StopWithinLeavesAJobThatWillNotEndToItself) {
  auto dispatcher = std::make_shared<Korvane::ManualDispatcher>();
  auto worker = std::make_shared<ModelCore::MTDesignWorker>(dispatcher);
  ModelCore::MTDesignWorker* const running = worker.get();
  std::atomic<bool> started{false}, release{false}, replied{false};
  worker->Post([&, running] {
    started = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    running->Reply([&] { replied = true; });
  });
  worker->Post([&] { FAIL() << "a job queued behind is dropped"; });
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(worker->StopWithin(std::chrono::milliseconds(50)));
  std::weak_ptr<ModelCore::MTDesignWorker> left = worker;
  worker.reset();
  EXPECT_FALSE(left.expired()) << "the running thread keeps its worker";
  release = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!left.expired() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(left.expired()) << "and lets it go when the job has ended";
  dispatcher->RunUntilIdle();
  EXPECT_FALSE(replied) << "no reply after the stop";

  auto idle = std::make_shared<ModelCore::MTDesignWorker>(dispatcher);
  EXPECT_TRUE(idle->StopWithin(std::chrono::milliseconds(50)));
}

TEST_F(EditorControllerTest, WithoutAConverterToRunStepAndIgesImportsFail) {
  const fs::path step = WriteStepFixture("assembly.stp");
  const fs::path iges = WriteIgesFixture("assembly.igs");
  const fs::path notExecutable = WriteFile("not-executable", "#!/bin/sh\nexit 0\n");
  fs::permissions(notExecutable, fs::perms(0600));
  CreateEmpty("open");
  const fs::path document = ProjectFolder("open") / "workspace";
  const std::string saved = ReadBytes(document);
  for (const fs::path& converter : {_home->Path() / "no-converter", notExecutable}) {
    ModelCore::MTHelperProcess::SetPathForTesting(ModelCore::MTHelperProcess::kConverter, converter);
    for (const fs::path& file : {step, iges}) {
      _controller->ImportIntoCurrentProject(file, file.filename().string());
      EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Failed) << converter << " " << file;
      EXPECT_EQ(ReadBytes(document), saved) << converter << " " << file;
    }
  }
  for (const fs::path& converter : {_home->Path() / "no-converter", notExecutable}) {
    ModelCore::MTHelperProcess::SetPathForTesting(ModelCore::MTHelperProcess::kConverter, converter);
    EXPECT_EQ(ImportIntoNew("new", step).status, ProgressIndicatorStatus::Failed) << converter;
    EXPECT_FALSE(fs::exists(ProjectFolder("new") / "workspace")) << converter;
  }
  ModelCore::MTHelperProcess::SetPathForTesting(ModelCore::MTHelperProcess::kConverter, std::nullopt);
  EXPECT_EQ(ImportIntoNew("new", step).status, ProgressIndicatorStatus::Completed);
}

// ---- import tools ----

// The tool handler's side: keeps the tool each Begin announces and the phases it reports.
class RecordingToolsDelegate : public ModelCore::IToolsHandlerDelegate {
public:
  void DidBeginDrawingImportTool(std::shared_ptr<ModelCore::IMTDrawingImportToolController> tool) override {
    Drawing = tool;
    _changed = tool->StateChanged.Subscribe(
        [this](ModelCore::DrawingImportToolState state, ModelCore::ModalToolActionFlags) {
          DrawingPhases.push_back(state.phase);
        });
  }
  void DidBeginImageTool(std::shared_ptr<ModelCore::IMTImageToolController> tool) override {
    Image = tool;
    _changed = tool->StateChanged.Subscribe(
        [this](ModelCore::ImageToolControllerPhase phase, ModelCore::ModalToolActionFlags) {
          ImagePhases.push_back(phase);
        });
  }
  void DidBeginSTLImportTool(std::shared_ptr<ModelCore::IMTSTLImportToolController> tool) override {
    Stl = tool;
    _changed = tool->StateChanged.Subscribe([this](ModelCore::STLImportToolPhase phase) { StlPhases.push_back(phase); });
  }
  void DidEndMainTool() override { ++MainToolEnds; }
  void DidEndSideTool() override {}

  void Clear() {
    Stl.reset();
    Drawing.reset();
    Image.reset();
    StlPhases.clear();
    DrawingPhases.clear();
    ImagePhases.clear();
    MainToolEnds = 0;
  }

  std::shared_ptr<ModelCore::IMTSTLImportToolController> Stl;
  std::shared_ptr<ModelCore::IMTDrawingImportToolController> Drawing;
  std::shared_ptr<ModelCore::IMTImageToolController> Image;
  std::vector<ModelCore::STLImportToolPhase> StlPhases;
  std::vector<ModelCore::DrawingImportToolPhase> DrawingPhases;
  std::vector<ModelCore::ImageToolControllerPhase> ImagePhases;
  int MainToolEnds = 0;

private:
  Korvane::Subscription _changed;
};

class ImportToolsTest : public EditorControllerTest {
protected:
  void SetUp() override {
    EditorControllerTest::SetUp();
    _delegate = std::make_shared<RecordingToolsDelegate>();
    Tools()->SetToolsHandlerDelegate(_delegate);
  }

  std::shared_ptr<ModelCore::IMTToolsController> Tools() { return _controller->ToolsController(); }

  std::shared_ptr<ModelCore::IMTSTLImportToolController> BeginStl(const fs::path& file) {
    _delegate->Clear();
    Tools()->BeginSTLImportTool(file.string());
    EXPECT_EQ(_delegate->Stl, nullptr) << "announced after the call returns";
    Settle();
    return _delegate->Stl;
  }

  std::shared_ptr<RecordingToolsDelegate> _delegate;
};

TEST_F(ImportToolsTest, StlGoesThroughUnitSelectionThenImports) {
  CreateEmpty("stl");
  const auto meshes = Korvane::Testing::PackageFiles("occt-misc", {".stl"});
  ASSERT_FALSE(meshes.empty()) << "occt-misc's STL samples";
  const fs::path noise = WriteFile("noise.stl", std::string(999, 'n'));
  const fs::path empty = WriteFile("empty.stl", "");
  struct Case {
    fs::path file;
    ModelCore::STLImportToolPhase end;
  };
  const Case cases[] = {{meshes.front(), ModelCore::STLImportToolPhase::Imported},
                        {noise, ModelCore::STLImportToolPhase::ImportFailed},
                        {empty, ModelCore::STLImportToolPhase::ImportFailed},
                        {_home->Path() / "missing.stl", ModelCore::STLImportToolPhase::ImportFailed}};
  for (const Case& c : cases) {
    std::optional<Untouched> before;
    if (fs::exists(c.file)) before.emplace(c.file);
    const auto tool = BeginStl(c.file);
    ASSERT_NE(tool, nullptr) << c.file;
    EXPECT_TRUE(_delegate->StlPhases.empty()) << "waits in UnitSelection";
    tool->SetUnit(ModelCore::Unit::Inch);
    tool->AdvanceTool();
    tool->AdvanceTool();  // past the unit selection: nothing more
    Settle();
    EXPECT_EQ(_delegate->StlPhases, (std::vector{ModelCore::STLImportToolPhase::Importing, c.end})) << c.file;
    Tools()->FinishToolBasedOnModality(ModelCore::ToolModality::Modal);
    EXPECT_EQ(_delegate->MainToolEnds, 1);
    if (before) before->Check(c.file.string());
  }
  EXPECT_FALSE(WorkspaceEmpty());
  EXPECT_TRUE(Ends().empty()) << "the tools report through their own state";
}

// STL files as an exporter writes them, and damaged the ways found in the wild.
namespace StlText {

using Triangle = std::array<std::array<float, 3>, 3>;
const std::vector<Triangle> kSquare = {Triangle{{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}},
                                       Triangle{{{10, 0, 0}, {10, 10, 0}, {0, 10, 0}}}};

std::string Ascii(const std::vector<std::array<std::string, 9>>& triangles) {
  std::string text = "solid part\n";
  for (const auto& t : triangles) {
    text += " facet normal 0 0 1\n  outer loop\n";
    for (int v = 0; v < 3; ++v) text += "   vertex " + t[3 * v] + " " + t[3 * v + 1] + " " + t[3 * v + 2] + "\n";
    text += "  endloop\n endfacet\n";
  }
  return text + "endsolid part\n";
}

std::array<std::string, 9> Text(const Triangle& t) {
  std::array<std::string, 9> text;
  for (int i = 0; i < 9; ++i) {
    std::ostringstream number;
    number << t[i / 3][i % 3];
    text[i] = number.str();
  }
  return text;
}

std::string Binary(const std::vector<Triangle>& triangles, std::string header = std::string(80, ' ')) {
  header.resize(80, ' ');
  std::string bytes = header;
  const auto put = [&bytes](const void* data, std::size_t size) { bytes.append(static_cast<const char*>(data), size); };
  const std::uint32_t count = static_cast<std::uint32_t>(triangles.size());
  put(&count, 4);
  for (const Triangle& t : triangles) {
    const float normal[3] = {0, 0, 1};
    put(normal, sizeof normal);
    for (const auto& vertex : t) put(vertex.data(), 12);
    bytes += std::string(2, '\0');
  }
  return bytes;
}

}  // namespace StlText

// A file the reader can only partly read, or whose points are not finite or lie absurdly far off,
// fails the import and leaves the design as it was.
TEST_F(ImportToolsTest, StlThatIsDamagedIsRefusedAndTheDesignStays) {
  using StlText::kSquare;
  using StlText::Triangle;
  CreateEmpty("stl");
  const fs::path document = ProjectFolder("stl") / "workspace";
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const auto with = [](Triangle odd) {
    std::vector<Triangle> triangles = kSquare;
    triangles.push_back(odd);
    return triangles;
  };
  auto asciiRows = [](std::array<std::string, 9> odd) {
    std::vector<std::array<std::string, 9>> rows{StlText::Text(kSquare[0]), StlText::Text(kSquare[1])};
    rows.push_back(odd);
    return rows;
  };
  std::mt19937 random(53);
  std::string noise = "solid ";
  for (int i = 0; i < 4000; ++i) noise += static_cast<char>(random() & 0xff);
  const std::string ascii = StlText::Ascii(asciiRows(StlText::Text(kSquare[0])));
  const std::string binary = StlText::Binary(kSquare);
  std::string countTooLarge = binary;
  countTooLarge[80] = 100;

  struct Case {
    std::string name;
    std::string bytes;
    ModelCore::STLImportToolPhase end;
  };
  const Case cases[] = {
      {"ascii", ascii, ModelCore::STLImportToolPhase::Imported},
      {"binary", binary, ModelCore::STLImportToolPhase::Imported},
      {"binary whose header starts with solid", StlText::Binary(kSquare, "solid made by an exporter"),
       ModelCore::STLImportToolPhase::Imported},
      {"random bytes after solid", noise, ModelCore::STLImportToolPhase::ImportFailed},
      {"ascii cut short", ascii.substr(0, ascii.size() / 2), ModelCore::STLImportToolPhase::ImportFailed},
      {"ascii with a word for a number", StlText::Ascii(asciiRows({"1", "2", "three", "0", "0", "0", "1", "1", "1"})),
       ModelCore::STLImportToolPhase::ImportFailed},
      {"ascii nan", StlText::Ascii(asciiRows({"nan", "0", "0", "1", "0", "0", "0", "1", "0"})),
       ModelCore::STLImportToolPhase::ImportFailed},
      {"ascii past double", StlText::Ascii(asciiRows({"1e400", "0", "0", "1", "0", "0", "0", "1", "0"})),
       ModelCore::STLImportToolPhase::ImportFailed},
      {"ascii absurd extent", StlText::Ascii(asciiRows({"1e35", "0", "0", "1", "0", "0", "0", "1", "0"})),
       ModelCore::STLImportToolPhase::ImportFailed},
      {"binary nan", StlText::Binary(with(Triangle{{{nan, 0, 0}, {1, 0, 0}, {0, 1, 0}}})),
       ModelCore::STLImportToolPhase::ImportFailed},
      {"binary inf", StlText::Binary(with(Triangle{{{0, 0, 0}, {1, -inf, 0}, {0, 1, 0}}})),
       ModelCore::STLImportToolPhase::ImportFailed},
      {"binary absurd extent", StlText::Binary(with(Triangle{{{0, 0, 0}, {1e35f, 0, 0}, {0, 1, 0}}})),
       ModelCore::STLImportToolPhase::ImportFailed},
      {"binary cut short", binary.substr(0, binary.size() - 20), ModelCore::STLImportToolPhase::ImportFailed},
      {"binary counting more than it holds", countTooLarge, ModelCore::STLImportToolPhase::ImportFailed},
      {"binary of no triangles", StlText::Binary({}), ModelCore::STLImportToolPhase::ImportFailed},
  };
  for (const Case& c : cases) {
    const std::string saved = ReadBytes(document);
    const auto tool = BeginStl(WriteFile("mesh.stl", c.bytes));
    ASSERT_NE(tool, nullptr) << c.name;
    // Metres: a point within bounds in millimetres need not be in metres.
    tool->SetUnit(ModelCore::Unit::Meter);
    tool->AdvanceTool();
    Settle();
    EXPECT_EQ(_delegate->StlPhases, (std::vector{ModelCore::STLImportToolPhase::Importing, c.end})) << c.name;
    Tools()->FinishToolBasedOnModality(ModelCore::ToolModality::Modal);
    if (c.end == ModelCore::STLImportToolPhase::ImportFailed)
      EXPECT_EQ(ReadBytes(document), saved) << c.name << ": the design is as it was";
    else
      EXPECT_NE(ReadBytes(document), saved) << c.name << ": the mesh is saved";
  }
}

TEST_F(ImportToolsTest, StlWithNoDesignOpenFails) {
  const auto tool = BeginStl(Korvane::Testing::PackageFiles("occt-misc", {".stl"}).at(0));
  ASSERT_NE(tool, nullptr);
  tool->AdvanceTool();
  Settle();
  ASSERT_FALSE(_delegate->StlPhases.empty());
  EXPECT_EQ(_delegate->StlPhases.back(), ModelCore::STLImportToolPhase::ImportFailed);
}

TEST_F(ImportToolsTest, DrawingImportFailsAtOnce) {
  CreateEmpty("dwg");
  Tools()->BeginDrawingImportTool(WriteFile("a.dwg", "AC1032").string(), "a.dwg");
  Settle();
  ASSERT_NE(_delegate->Drawing, nullptr);
  EXPECT_EQ(_delegate->DrawingPhases, std::vector{ModelCore::DrawingImportToolPhase::ImportFailed});
  EXPECT_TRUE(WorkspaceEmpty());
}

TEST_F(ImportToolsTest, ImageToolChecksThePictureAndKeepsItWhenFinished) {
  using ModelCore::ImageToolControllerPhase;
  struct Case {
    const char* name;
    std::string text;
    std::int32_t width, height;
    bool finish;
    bool kept;
  };
  const Case cases[] = {
      {"not base64", "***", 2, 3, true, false},
      {"no PNG", Base64("GIF89a" + std::string(40, '\0')), 2, 3, true, false},
      {"width not the header's", Base64(PngHeader(2, 3)), 3, 3, true, false},
      {"height not the header's", Base64(PngHeader(2, 3)), 2, 2, true, false},
      {"zero size", Base64(PngHeader(0, 3)), 0, 3, true, false},
      {"negative size", Base64(PngHeader(2, 3)), -2, 3, true, false},
      {"larger than any picture", Base64(PngHeader(100000, 3)), 100000, 3, true, false},
      {"a PNG of its size, dismissed", Base64(PngHeader(2, 3)), 2, 3, false, false},
      {"a PNG of its size, finished", Base64(PngHeader(2, 3)), 2, 3, true, true},
  };
  CreateEmpty("image");
  for (const Case& c : cases) {
    _delegate->Clear();
    Tools()->BeginImageTool(c.text, c.width, c.height);
    Settle();
    ASSERT_NE(_delegate->Image, nullptr) << c.name;
    const bool valid = std::string(c.name).starts_with("a PNG");
    EXPECT_EQ(_delegate->ImagePhases, std::vector{valid ? ImageToolControllerPhase::PresentInstructionsAndSlider
                                                        : ImageToolControllerPhase::Dismiss})
        << c.name;
    // Only the opacity let go at is kept.
    _delegate->Image->SetFinalImageAlpha(0.4);
    _delegate->Image->SetImageAlpha(0.1);
    if (c.finish)
      Tools()->FinishToolBasedOnModality(ModelCore::ToolModality::Modal);
    else
      Tools()->DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
    EXPECT_EQ(_delegate->MainToolEnds, 1) << c.name;
    EXPECT_EQ(WorkspaceEmpty(), !c.kept) << c.name;
  }
  const auto read = ModelCore::MTDesignDocument::Read(ProjectFolder("image") / "workspace", nullptr);
  ASSERT_EQ(read.status, ModelCore::DesignReadStatus::Done);
  EXPECT_EQ(ModelCore::MTDesignPictures::Alphas(read.document), std::vector{0.4});
  CadReading::CloseDocument(read.document);
}

TEST_F(ImportToolsTest, AddImageChecksBytesAgainstTheSize) {
  struct Case {
    const char* name;
    std::size_t bytes;
    std::int32_t width, height;
    bool placed;
  };
  const Case cases[] = {
      {"one byte short", 2 * 3 * 4 - 1, 2, 3, false},
      {"one byte over", 2 * 3 * 4 + 1, 2, 3, false},
      {"three bytes a pixel", 2 * 3 * 3, 2, 3, false},
      {"zero width", 0, 0, 3, false},
      {"negative height", 24, 2, -3, false},
      {"sizes whose product overflows 32 bits", 0, 65536, 65536, false},
      {"no pixels", 0, 1, 1, false},
      {"four bytes a pixel", 2 * 3 * 4, 2, 3, true},
  };
  CreateEmpty("drawing");
  for (const Case& c : cases) {
    _controller->DrawingsEditor()->AddImage(std::vector<std::uint8_t>(c.bytes, 0x7f), c.width, c.height);
    EXPECT_EQ(WorkspaceEmpty(), !c.placed) << c.name;
  }
  _controller->CloseProject(nullptr);
  _controller->OpenProject(ProjectFolder("drawing"), ProjectMode::Stable);
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
  EXPECT_FALSE(WorkspaceEmpty()) << "the picture is kept in the design";
}

// ---- replies ----

TEST_F(EditorControllerTest, HeldRepliesArriveInOrderWhenReleasedAndNeverAfterTheControllerIsGone) {
  const fs::path step = WriteStepFixture("assembly.stp");
  _controller->HoldRepliesForTesting(true);
  _controller->CreateProjectByImportingFile(ProjectFolder("held"), step, "assembly.stp", ProjectMode::Stable);
  Settle();
  EXPECT_TRUE(States.empty()) << "held";
  _controller->HoldRepliesForTesting(false);
  _dispatcher->RunUntilIdle();
  ASSERT_FALSE(States.empty());
  EXPECT_EQ(States.front().status, ProgressIndicatorStatus::Working);
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);

  _controller->HoldRepliesForTesting(true);
  _controller->OpenProject(ProjectFolder("held"), ProjectMode::Stable);
  _controller->WaitIdleForTesting();
  _controller->HoldRepliesForTesting(false);
  _controller.reset();
  _dispatcher->RunUntilIdle();
  EXPECT_TRUE(States.empty()) << "nothing is raised once the controller is gone";
}

TEST_F(EditorControllerTest, AssemblyIsPreparedOnTheWorkerThenItsChosenPartsImported) {
  const fs::path authoring = _home->Path() / "authoring";
  const fs::path copies = _home->Path() / "copies";
  fs::create_directories(authoring);
  fs::create_directories(copies);
  Korvane::Testing::AssemblyFixtures::WriteBracket(authoring);
  fs::copy_file(authoring / "bracket.stp", copies / "temp_import.stp");
  fs::copy_file(authoring / "Plate.stp", copies / "plate.stp");
  fs::copy_file(authoring / "Pin.stp", copies / "pin.stp");
  auto record = std::make_shared<ModelCore::MTAssemblyImport>();
  record->LocalPath = (copies / "temp_import.stp").string();
  record->UserPath = (authoring / "bracket.stp").string();

  const auto prepare = [&](std::shared_ptr<ModelCore::MTAssemblyImport> asked) {
    int answers = 0;
    std::shared_ptr<ModelCore::MTAssemblyImport> prepared;
    std::string error = "unset";
    _controller->PrepareAssembly(asked, [&](std::shared_ptr<ModelCore::MTAssemblyImport> p, std::string text) {
      ++answers;
      prepared = p;
      error = text;
    });
    EXPECT_EQ(answers, 0) << "after the call returns";
    Settle();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(error, "");
    return prepared;
  };
  auto prepared = prepare(record);
  ASSERT_TRUE(prepared && prepared->XRefs);
  ASSERT_EQ(prepared->XRefs->size(), 2u);
  EXPECT_NE(prepared, record) << "the caller's record is not shared with the worker";
  for (const auto& [identity, copy] : {std::pair{0, copies / "plate.stp"}, std::pair{1, copies / "pin.stp"}}) {
    auto link = std::make_shared<ModelCore::MTXRefLink>();
    link->LocalPath = copy.string();
    link->UserPath = copy.string();
    prepared->XRefs->at(identity)->Link = link;
  }
  prepared = prepare(prepared);
  ASSERT_TRUE(prepared);

  CreateEmpty("assembly");
  _controller->ImportAssemblyIntoCurrentWorkspace(prepared);
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
  EXPECT_EQ(ReadBack(ProjectFolder("assembly") / "workspace").solids, 3);
}

TEST_F(EditorControllerTest, AssemblyCallsFailOnceForNoRecordOrNoDesign) {
  int answers = 0;
  std::string error;
  _controller->PrepareAssembly(nullptr, [&](std::shared_ptr<ModelCore::MTAssemblyImport>, std::string text) {
    ++answers;
    error = text;
  });
  Settle();
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(error.empty());
  auto notAnAssembly = std::make_shared<ModelCore::MTAssemblyImport>();
  notAnAssembly->LocalPath = WriteFile("noise.sldasm", "not a STEP file").string();
  _controller->PrepareAssembly(notAnAssembly, [&](std::shared_ptr<ModelCore::MTAssemblyImport>, std::string text) {
    ++answers;
    error = text;
  });
  Settle();
  EXPECT_EQ(answers, 2);
  EXPECT_FALSE(error.empty());
  _controller->ImportAssemblyIntoCurrentWorkspace(nullptr);
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Failed);
  _controller->ImportAssemblyIntoCurrentWorkspace(notAnAssembly);
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Failed) << "no design open";
  CreateEmpty("not-an-assembly");
  _controller->ImportAssemblyIntoCurrentWorkspace(notAnAssembly);
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Failed);
  EXPECT_TRUE(WorkspaceEmpty());
}
