// Opening, creating and importing designs end to end: the importer over the component's stand-in
// (designs and models on its worker thread), Qt's picture codec and PDF reader, real files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <functional>
#include <string>
#include <vector>

#include "AppLogic/Dialogs/ImportSTLInfoDialogViewModel.h"
#include "AppLogic/Dialogs/UnitSelectionDialogViewModel.h"
#include "AppLogic/Overlay/SideMenus/ConfirmMenuViewModel.h"
#include "CadReading/XcafReaders.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "Platform.UI/QtBitmapCodec.h"
#include "Platform.UI/QtPdfRenderer.h"
#include "Platform/AppModel/BitmapCodec.h"
#include "Platform/AppModel/PdfDocument.h"
#include "TestSupport/CadFixtures.h"
#include "TestSupport/QtTestEnvironment.h"
#include "tests/AppLogic/ImportExport/ImporterTestSupport.h"

namespace Korvane::ImportExport::Testing {
namespace {

using ModelCore::ProgressIndicatorStatus;
using ModelCore::ProjectMode;
using R = Foundation::ImportResult;
using Reason = Foundation::FileImportFailureReason;

// The stand-in, with the calls it got written down by name.
class RecordingEditorController : public ModelCore::MTEditorController {
public:
  // Filled before a call is passed on, so it holds the order of the requests even when the load
  // behind one of them fails.
  std::vector<std::string> Calls;

  void OpenProject(fs::path folder, ProjectMode mode) override {
    Calls.push_back("OpenProject");
    MTEditorController::OpenProject(std::move(folder), mode);
  }
  void CreateProjectFromWorkspaceFile(fs::path folder, fs::path file, ProjectMode mode) override {
    Calls.push_back("CreateProjectFromWorkspaceFile");
    MTEditorController::CreateProjectFromWorkspaceFile(std::move(folder), std::move(file), mode);
  }
  void CreateProject(fs::path folder, ProjectMode mode) override {
    Calls.push_back("CreateProject");
    MTEditorController::CreateProject(std::move(folder), mode);
  }
  // The display name goes into the entry, so a row can check that the original file name arrives
  // here although the component is given a copy.
  void CreateProjectByImportingFile(fs::path folder, fs::path copy, std::string name, ProjectMode mode) override {
    Calls.push_back("CreateProjectByImportingFile " + name);
    MTEditorController::CreateProjectByImportingFile(std::move(folder), std::move(copy), std::move(name), mode);
  }
  void ImportIntoCurrentProject(fs::path copy, std::string name) override {
    Calls.push_back("ImportIntoCurrentProject");
    MTEditorController::ImportIntoCurrentProject(std::move(copy), std::move(name));
  }
};

// The stand-in's import tools, with the calls they got written down by name; the tools call the
// handler themselves.
class RecordingTools : public ModelCore::IMTToolsController {
public:
  // Shares the controller's list, so tool calls and project calls end up in one sequence. Only a
  // reference is kept, so the list has to outlive this object.
  RecordingTools(std::shared_ptr<ModelCore::IMTToolsController> real, std::vector<std::string>& calls)
      : _real(std::move(real)), _calls(calls) {}
  // Passed on without an entry, so wiring up the delegate does not show among a row's expected
  // calls.
  void SetToolsHandlerDelegate(std::weak_ptr<ModelCore::IToolsHandlerDelegate> delegate) override {
    _real->SetToolsHandlerDelegate(std::move(delegate));
  }
  void BeginDrawingImportTool(std::string path, std::string name) override {
    _calls.push_back("BeginDrawingImportTool");
    _real->BeginDrawingImportTool(std::move(path), std::move(name));
  }
  void BeginSTLImportTool(std::string path) override {
    _calls.push_back("BeginSTLImportTool");
    _real->BeginSTLImportTool(std::move(path));
  }
  // The size is part of the entry because it shows what the picture was decoded to, as in
  // "BeginImageTool 40x30".
  void BeginImageTool(std::string png, std::int32_t width, std::int32_t height) override {
    _calls.push_back("BeginImageTool " + std::to_string(width) + "x" + std::to_string(height));
    _real->BeginImageTool(std::move(png), width, height);
  }
  void FinishToolBasedOnModality(ModelCore::ToolModality modality) override {
    _calls.push_back("Finish");
    _real->FinishToolBasedOnModality(modality);
  }
  void DismissToolBasedOnModality(ModelCore::ToolModality modality) override {
    _calls.push_back("Dismiss");
    _real->DismissToolBasedOnModality(modality);
  }
  void CloseTools() override {
    _calls.push_back("CloseTools");
    _real->CloseTools();
  }

private:
  std::shared_ptr<ModelCore::IMTToolsController> _real;
  std::vector<std::string>& _calls;
};

// Declared ahead because Row and the fixture need each other: a row's function takes the fixture,
// and the fixture takes Row as its parameter type.
class ImportEndToEndTest;

// One scenario and everything expected of it. The function performs the steps on the fixture and
// waits for the outcome; the shared test body then compares the rest. Fields with defaults may be
// left off the end of a row.
struct Row {
  std::string name;
  std::function<void(ImportEndToEndTest&)> run;
  R result;
  std::vector<std::string> nativeCalls;  // each by its start
  std::vector<std::string> events;
  // May stay empty even with failureEvent set; the failure is then expected to carry no reason, as
  // in the Obj row.
  std::optional<Reason> failure = std::nullopt;
  // True expects exactly one reported failure, false expects none.
  bool failureEvent = false;
  // Counted apart from the "workspace_opened" analytics event: an import into the open design
  // expects that event but 0 here.
  int workspaceOpened = 0;
  // False means not checked; it does not demand that progress was absent.
  bool progress = false;  // the component reported Working before the end
  int solids = -1;        // in the open design's document afterwards; -1: not looked at
};

// googletest finds this through the namespace of Row and prints the name; without it a failing
// parameter would be shown as raw bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Connects the importer to the recording controller and tools. A row's function calls the
// importer, the component works on its own thread, and its reports come back through the
// dispatcher until a result is recorded. The helpers make stored designs and source files, and the
// Settle functions are the points where both threads are brought to rest before anything is
// compared.
class ImportEndToEndTest : public ImporterFixture<RecordingEditorController>, public ::testing::WithParamInterface<Row> {
public:
  // A member, so that the rows' lambdas may use the protected helpers, and public, because the
  // instantiation below calls it from outside the class.
  static std::vector<Row> Rows();

protected:
  // The base set-up comes first because it provides the controller, page and tracker used here.
  // Tools, drawings and codecs are all in place before Init and SignIn run.
  void SetUp() override {
    ImporterFixture::SetUp();
    // The stand-in's own tools and drawing in place of the scripted ones.
    _tools = std::make_shared<RecordingTools>(controller->ToolsController(), controller->Calls);
    page->Handler = MakeToolHandler(_tools, modelEditor, page);
    _drawings = controller->DrawingsEditor();
    // A raw pointer; _drawings owns the object, and TearDown clears the pointer while that owner
    // is still alive.
    page->Drawings->Real = _drawings.get();
    Platform::AppModel::BitmapCodec::SetCurrent(std::make_shared<Platform::UI::QtBitmapCodec>());
    Platform::AppModel::PdfRenderer::SetCurrent(std::make_shared<Platform::UI::QtPdfRenderer>());
    // Counts the Working reports, which is how a row can demand that progress was seen before the
    // end. The callback uses this fixture, so TearDown drops the subscription first.
    _progress = tracker->PropertyChanged.Subscribe([this](const std::string& name) {
      if (name == "WorkspaceLoadingProgress" && tracker->WorkspaceLoadingProgress().status == ProgressIndicatorStatus::Working)
        ++working;
    });
    Init();
    SignIn("user-a");
  }
  // Undoes SetUp before the base takes down its objects. The codec and the PDF reader are static
  // settings and would otherwise carry over into later tests.
  void TearDown() override {
    _progress.Reset();
    page->Drawings->Real = nullptr;
    Platform::AppModel::PdfRenderer::SetCurrent(nullptr);
    Platform::AppModel::BitmapCodec::SetCurrent(nullptr);
    ImporterFixture::TearDown();
  }

  // Runs the UI thread and the component's worker until `done` holds.
  void Settle(const std::function<bool()>& done) {
    // Each poll waits for the worker first, so what it has posted can be handled before the next
    // look at the condition. A condition that is not met in the end shows as a failed expectation.
    EXPECT_TRUE(dispatcher->RunUntil([&] {
      controller->WaitIdleForTesting();
      return done();
    }));
    // One more round after the condition holds: reports still under way are delivered now, so a
    // surplus result or event is there to be noticed by the checks.
    controller->WaitIdleForTesting();
    dispatcher->RunUntilIdle();
  }
  // Returns once there is at least one result. Whether there is exactly one is left to the test
  // body.
  void SettleOutcome() {
    Settle([this] { return !results.empty(); });
  }
  // Once the image tool has put the picture up, the user keeps it with Done.
  void KeepPicture() {
    std::shared_ptr<Overlay::SideMenus::ConfirmMenuViewModel> menu;
    // The tool and its menu are fetched anew on each poll because they may not exist yet. A menu
    // without available actions does not count either, since Done could not be performed on it.
    Settle([&] {
      auto tool = page->Handler->MainToolController();
      menu = tool ? std::dynamic_pointer_cast<Overlay::SideMenus::ConfirmMenuViewModel>(tool->PrimarySideMenuViewModel())
                  : nullptr;
      return menu && menu->AvailableActions() != ModelCore::ModalToolActionFlags::None;
    });
    ASSERT_TRUE(menu);
    menu->PerformAction(ModelCore::ModalToolActionFlags::Done);
  }

  // A stored design with an empty document, made by the component; the calls it took are forgotten.
  ModelCore::MTProjectID StoredDesign(const std::string& title, std::int64_t touchedMs = 1000) {
    auto id = MakeDesign("user-a", title, touchedMs);
    controller->CreateProject(Workspace::LegacyWorkspaceHandling::GetProjectFolderPath(id), ProjectMode::Stable);
    // The condition is true at once, so this just drains the worker and the dispatcher; the
    // document has to be on disk before a row alters or opens it.
    Settle([] { return true; });
    controller->Calls.clear();
    return id;
  }
  // In the current layout the document is a file inside the design's folder; the OpenLegacy row
  // moves it to the older place.
  fs::path DocumentOf(const ModelCore::MTProjectID& id) const {
    return Workspace::LegacyWorkspaceHandling::GetProjectFolderPath(id) / "workspace";
  }
  // The open design (the one the importer made active), read back apart from the controller.
  int SolidsOfOpenDesign() {
    // Returns -1 when no design is active or its document cannot be read. Rows that check the
    // count expect 0 or more, so -1 always fails them.
    auto id = Workspace::WorkspaceKernelInterop::CurrentProjectID();
    if (!id) return -1;
    auto read = ModelCore::MTDesignDocument::Read(DocumentOf(*id), nullptr);
    if (read.status != ModelCore::DesignReadStatus::Done) return -1;
    // Counted before closing, since the document read here is this function's own to close and
    // cannot be used afterwards.
    int solids = CadFixtures::CountSolids(read.document);
    CadReading::CloseDocument(read.document);
    return solids;
  }
  // Puts a design in place for imports into an open one. It goes to the controller directly
  // instead of through the importer, so the design has to be made active by hand.
  void OpenDesign() {
    auto id = StoredDesign("Open one", 2000);
    EXPECT_TRUE(Workspace::WorkspaceKernelInterop::SetActiveProject(id));
    controller->OpenProject(Workspace::LegacyWorkspaceHandling::GetProjectFolderPath(id), ProjectMode::Stable);
    Settle([] { return true; });
    // Forgets the calls and the progress of this opening; otherwise they would be mixed with those
    // of the import, and a progress check could pass without the import reporting any.
    controller->Calls.clear();
    working = 0;
  }

  // Writes the assembly that the STEP rows expect to find again as 4 solids.
  void WriteStepAssembly(const fs::path& path) {
    fs::create_directories(path.parent_path());
    auto doc = CadFixtures::MakeAssembly();
    CadFixtures::WriteStep(doc, path);
    CadFixtures::Close(doc);
  }
  // Writes the single part behind the expected count of 1 in the IGES rows.
  void WriteIgesPart(const fs::path& path) {
    fs::create_directories(path.parent_path());
    auto doc = CadFixtures::MakeSinglePart();
    CadFixtures::WriteIges(doc, path);
    CadFixtures::Close(doc);
  }
  // Writes the file's own bytes back through SourceFile, which can then tell whether the import
  // changed them. The content is read completely before the path is written. Since the file is
  // rewritten, fixtures from the source tree have to be copied first.
  SourceFile Kept(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return SourceFile::Write(path, std::string((std::istreambuf_iterator<char>(in)), {}));
  }
  void WritePng(const fs::path& path, int width, int height) {
    fs::create_directories(path.parent_path());
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30));
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
  }
  void WritePdf(const fs::path& path, int pages) {
    fs::create_directories(path.parent_path());
    QPdfWriter writer(QString::fromStdString(path.string()));
    writer.setPageSize(QPageSize(QPageSize::A6));
    // At 72 dots per inch one unit of the writer equals one point.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
      // The writer starts with a page already open, so a new one is asked for from the second page
      // on.
      if (page > 1) writer.newPage();
      // Each page gets its own grey: 40, 80 and 120 for three pages. The formula stays within the
      // colour range up to page 6, which gives 240.
      painter.fillRect(QRect(0, 0, writer.width(), writer.height()), QColor(40 * page, 40 * page, 40 * page));
    }
    // Finishes the document, so that the file is complete when it is read next.
    painter.end();
  }

  // The design is opened first because that clears the recorded calls; the import's own calls must
  // come after it.
  void ImportIntoOpen(const fs::path& file) {
    OpenDesign();
    source = Kept(file);
    Run(importer->ImportFile(file, true, LoadingWorkspaceInfo::MakeForImporting(file.filename().string()), nullptr,
                             Record()));
  }
  // No design is opened beforehand, so a design found active afterwards comes from this import.
  void ImportIntoNew(const fs::path& file) {
    source = Kept(file);
    Run(importer->ImportFileIntoNewWorkspace(file, false, Record()));
  }
  std::vector<std::string> NativeCalls() const { return controller->Calls; }

  // Stays empty in rows that import no file, and the check for an unchanged source is then
  // skipped.
  std::optional<SourceFile> source;
  int working = 0;

private:
  Subscription _progress;
  std::shared_ptr<RecordingTools> _tools;
  std::shared_ptr<ModelCore::IMTDrawingsEditor> _drawings;
};

const std::vector<std::string> kImported = {"import_file_import_started", "workspace_opened", "resource_imported"};
const std::vector<std::string> kImportFailed = {"import_file_import_started", "import_failed"};

std::vector<Row> ImportEndToEndTest::Rows() {
  using T = ImportEndToEndTest;
  // The values follow the order of Row's fields. In OpenPlain, "false, 1, true, 0" at the end
  // means no failure event, one workspace opened, progress required and a readable document with
  // no solids.
  return {
      {"OpenPlain",
       [](T& t) {
         auto id = t.StoredDesign("Bracket");
         t.Run(t.importer->OpenWorkspace(id, t.Record(), nullptr));
         t.SettleOutcome();
       },
       R::Success, {"OpenProject"}, {"workspace_opened"}, std::nullopt, false, 1, true, 0},
      {"OpenLegacy",
       [](T& t) {
         auto id = t.StoredDesign("Old");
         // The older layout: the document as the single "workspace" file of the design folder.
         auto legacy = Workspace::LegacyWorkspaceHandling::GetLegacyWorkspaceFilePath(id);
         // Moved out before the folder is removed, because removing the folder first would delete
         // the document with it.
         fs::rename(t.DocumentOf(id), legacy);
         fs::remove_all(Workspace::LegacyWorkspaceHandling::GetProjectFolderPath(id));
         t.Run(t.importer->OpenWorkspace(id, t.Record(), nullptr));
         t.SettleOutcome();
         EXPECT_FALSE(fs::exists(legacy)) << "converted once, kept under another name";
         EXPECT_TRUE(fs::exists(t.DocumentOf(id)));
       },
       R::Success, {"CreateProjectFromWorkspaceFile"}, {"workspace_opened"}, std::nullopt, false, 1, true, 0},
      {"OpenNewer",
       [](T& t) {
         auto id = t.StoredDesign("Future");
         // The same document under a header line of a schema this build does not know.
         std::ifstream in(t.DocumentOf(id), std::ios::binary);
         std::string bytes((std::istreambuf_iterator<char>(in)), {});
         in.close();
         // Keeps everything from the first line break on, so just the header line differs from a
         // document that opens.
         auto eol = bytes.find('\n');
         WriteFile(t.DocumentOf(id), "{\"format\":\"korvane-design\",\"version\":9999}" + bytes.substr(eol));
         t.Run(t.importer->OpenWorkspace(id, t.Record(), nullptr));
         t.SettleOutcome();
         // A design that failed to open must not stay behind as the active one.
         EXPECT_FALSE(Workspace::WorkspaceKernelInterop::CurrentProjectID());
       },
       R::Fail, {"OpenProject"}, {"import_failed"}, Reason::DesignNewerThanSupported, true},
      {"OpenDamaged",
       [](T& t) {
         auto id = t.StoredDesign("Broken");
         auto size = fs::file_size(t.DocumentOf(id));
         // Half of the document is gone; the reason must be damage, not a newer version.
         fs::resize_file(t.DocumentOf(id), size / 2);
         t.Run(t.importer->OpenWorkspace(id, t.Record(), nullptr));
         t.SettleOutcome();
       },
       R::Fail, {"OpenProject"}, {"import_failed"}, Reason::CorruptDesign, true},
      {"Create",
       [](T& t) {
         // This callback carries no result, so the lambda records Success itself. If it is not
         // called, results stays empty and the wait reports it.
         t.Run(t.importer->CreateNewWorkspace(Analytics::DesignCreated::Reason::Toolbar,
                                              [&t] { t.results.push_back(R::Success); }));
         t.SettleOutcome();
       },
       R::Success, {"CreateProject"}, {"workspace_opened"}, std::nullopt, false, 1, false, 0},
      {"MostRecentWithNone",
       [](T& t) {
         // No design has been stored, so there is no recent one to open and the row expects a new
         // one to be created.
         t.Run(t.importer->CreateOrOpenMostRecentWorkspaceAsync(t.Record(), Analytics::DesignCreated::Reason::Placeholder));
         t.SettleOutcome();
       },
       R::Success, {"CreateProject"}, {"workspace_opened"}, std::nullopt, false, 1, false, 0},
      {"StepIntoNewDesign",
       [](T& t) {
         t.WriteStepAssembly(t.Outside("assembly.stp"));
         t.ImportIntoNew(t.Outside("assembly.stp"));
         t.SettleOutcome();
       },
       R::Success, {"CreateProjectByImportingFile assembly.stp"}, kImported, std::nullopt, false, 1, true, 4},
      {"StepIntoOpenDesign",
       [](T& t) {
         t.WriteStepAssembly(t.Outside("assembly.step"));
         t.ImportIntoOpen(t.Outside("assembly.step"));
         t.SettleOutcome();
         // An import into the open design ends by telling the page, while the count of opened
         // workspaces stays 0.
         EXPECT_EQ(t.page->Calls.back(), "OnModelLoadedIntoCurrentWorkspace");
       },
       R::Success, {"ImportIntoCurrentProject"}, kImported, std::nullopt, false, 0, true, 4},
      {"IgesIntoNewDesign",
       [](T& t) {
         // This row uses .igs and the next .iges, just as the STEP rows use .stp and .step, so
         // both spellings are covered.
         t.WriteIgesPart(t.Outside("block.igs"));
         t.ImportIntoNew(t.Outside("block.igs"));
         t.SettleOutcome();
       },
       R::Success, {"CreateProjectByImportingFile block.igs"}, kImported, std::nullopt, false, 1, true, 1},
      {"IgesIntoOpenDesign",
       [](T& t) {
         t.WriteIgesPart(t.Outside("block.iges"));
         t.ImportIntoOpen(t.Outside("block.iges"));
         t.SettleOutcome();
       },
       R::Success, {"ImportIntoCurrentProject"}, kImported, std::nullopt, false, 0, true, 1},
      {"StlThroughBothDialogs",
       [](T& t) {
         // The smallest useful mesh: one triangle in the text form of STL.
         WriteFile(t.Outside("mesh.stl"), "solid m\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                                          "vertex 0 1 0\nendloop\nendfacet\nendsolid m\n");
         t.ImportIntoOpen(t.Outside("mesh.stl"));
         t.Settle([&t] { return !t.page->Dialogs.empty(); });
         // The information dialog comes first, then the choice of unit. Nothing is settled in
         // between, so the second dialog has to be there as soon as the first callback returns.
         t.page->TakeDialog<Dialogs::ImportSTLInfoDialogViewModel>()->DoneCallback()(true);
         t.page->TakeDialog<Dialogs::UnitSelectionDialogViewModel>()->Callback()(ModelCore::Unit::Centimeter);
         t.SettleOutcome();
       },
       R::Success, {"BeginSTLImportTool", "Finish"}, kImported},
      {"StlNotAMesh",
       [](T& t) {
         // With the information dialog marked as seen, the unit dialog is the first one to appear.
         Preferences::UserPreferences::SetHasSeenSTLInfoDialog(true);
         WriteFile(t.Outside("noise.stl"), "solid nothing here\n");
         t.ImportIntoOpen(t.Outside("noise.stl"));
         t.Settle([&t] { return !t.page->Dialogs.empty(); });
         // The unit is asked for before the tool reads the mesh, so the bad content shows up
         // afterwards: the tool begins and is then dismissed instead of finished.
         t.page->TakeDialog<Dialogs::UnitSelectionDialogViewModel>()->Callback()(ModelCore::Unit::Millimeter);
         t.SettleOutcome();
       },
       R::Fail, {"BeginSTLImportTool", "Dismiss"}, kImportFailed, Reason::ModelImportFailure, true},
      {"Drawing",
       [](T& t) {
         // A well-formed DXF whose ENTITIES section is empty. The drawing tool is begun and then
         // dismissed.
         WriteFile(t.Outside("plan.dxf"), "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
         t.ImportIntoOpen(t.Outside("plan.dxf"));
         t.SettleOutcome();
       },
       R::Fail, {"BeginDrawingImportTool", "Dismiss"}, kImportFailed, Reason::DrawingImportFailure, true},
      {"PictureIntoModelEditor",
       [](T& t) {
         t.WritePng(t.Outside("photo.png"), 40, 30);
         t.ImportIntoOpen(t.Outside("photo.png"));
         // The picture has to be confirmed before waiting for the outcome, because the import
         // stays open until the user decides.
         t.KeepPicture();
         t.SettleOutcome();
       },
       R::Success, {"BeginImageTool 40x30", "Finish"}, kImported},
      {"PictureIntoDrawing",
       [](T& t) {
         // The active editor decides where a picture goes. With the drawings editor it is added
         // there directly, so no image tool is begun and no Done is needed.
         t.page->Editor = ModelCore::EditorType::Drawings;
         t.WritePng(t.Outside("photo.png"), 40, 30);
         t.ImportIntoOpen(t.Outside("photo.png"));
         t.SettleOutcome();
         // 4800 matches 40 x 30 pixels at 4 bytes each.
         EXPECT_EQ(t.page->Drawings->Calls, (std::vector<std::string>{"AddImage 4800 40x30"}));
       },
       R::Success, {}, kImported},
      {"PdfOfThreePages",
       [](T& t) {
         // Three pages, yet a single image tool call is expected. The size in it follows from 96 /
         // 72: 297 points become 396 pixels and 420 become 560.
         t.WritePdf(t.Outside("sheets.pdf"), 3);
         t.ImportIntoOpen(t.Outside("sheets.pdf"));
         t.KeepPicture();
         t.SettleOutcome();
       },
       // The first page, A6 as the writer stores it (297 x 420 points), at 96 dots per inch.
       R::Success, {"BeginImageTool 396x560", "Finish"}, kImported},
      {"EmptyStep",
       [](T& t) {
         WriteFile(t.Outside("empty.step"), "");
         t.ImportIntoOpen(t.Outside("empty.step"));
         t.SettleOutcome();
       },
       R::Fail, {"ImportIntoCurrentProject"}, kImportFailed, Reason::ModelImportFailure, true},
      {"NoiseStep",
       [](T& t) {
         std::string noise;
         // Fixed noise, the same on each run: the bytes go 0, 138, 25 and so on, and repeat after
         // 251.
         for (int i = 0; i < 4096; ++i) noise.push_back(static_cast<char>((i * 7919) % 251));
         WriteFile(t.Outside("noise.step"), noise);
         // The expected count of 0 solids, as opposed to -1, means that the new design is still
         // active and readable after the failed import, only empty.
         t.ImportIntoNew(t.Outside("noise.step"));
         t.SettleOutcome();
       },
       R::Fail, {"CreateProjectByImportingFile noise.step"}, kImportFailed, Reason::ModelImportFailure, true, 0, true},
      {"TruncatedStep",
       [](T& t) {
         t.WriteStepAssembly(t.Outside("whole.step"));
         std::ifstream in(t.Outside("whole.step"), std::ios::binary);
         std::string bytes((std::istreambuf_iterator<char>(in)), {});
         // The first half keeps the start of a genuine STEP file, so the reader gets further than
         // with noise. The open design must still end with 0 solids, with nothing of the partial
         // model in it.
         WriteFile(t.Outside("cut.step"), bytes.substr(0, bytes.size() / 2));
         t.ImportIntoOpen(t.Outside("cut.step"));
         t.SettleOutcome();
       },
       R::Fail, {"ImportIntoCurrentProject"}, kImportFailed, Reason::ModelImportFailure, true, 0, true},
      // OpenCASCADE's STEP reader crashes on this file; the converter's process dies of it.
      {"StepThatCrashesTheReaderIntoOpenDesign",
       [](T& t) {
         // copy_file does not create folders, so the target folder is made first.
         fs::create_directories(t.Outside(""));
         fs::copy_file(KORVANE_TESTS_SOURCE_DIR "/CadConverterProcess/fixtures/unlabelled-shape.stp",
                       t.Outside("unlabelled.stp"));
         t.ImportIntoOpen(t.Outside("unlabelled.stp"));
         // The death of the converter has to arrive as an ordinary import failure, with the open
         // design still readable and empty.
         t.SettleOutcome();
       },
       R::Fail, {"ImportIntoCurrentProject"}, kImportFailed, Reason::ModelImportFailure, true, 0, true},
      {"StepThatCrashesTheReaderIntoNewDesign",
       [](T& t) {
         fs::create_directories(t.Outside(""));
         fs::copy_file(KORVANE_TESTS_SOURCE_DIR "/CadConverterProcess/fixtures/unlabelled-shape.stp",
                       t.Outside("unlabelled.stp"));
         // The same crash while a design is being created: the outcome matches NoiseStep, with an
         // empty design left active.
         t.ImportIntoNew(t.Outside("unlabelled.stp"));
         t.SettleOutcome();
       },
       R::Fail, {"CreateProjectByImportingFile unlabelled.stp"}, kImportFailed, Reason::ModelImportFailure, true, 0,
       true},
      {"Sldprt",
       [](T& t) {
         // 8 leading bytes and 504 zeros make 512 bytes. Unlike the .obj file below, this one is
         // handed to the component and fails there.
         WriteFile(t.Outside("part.sldprt"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'));
         t.ImportIntoOpen(t.Outside("part.sldprt"));
         t.SettleOutcome();
       },
       R::Fail, {"ImportIntoCurrentProject"}, kImportFailed, Reason::ModelImportFailure, true},
      {"Obj",
       [](T& t) {
         // A valid triangle in a format that is turned away before the component is asked: no
         // native call, no event for a started import, and a failure without a reason.
         WriteFile(t.Outside("mesh.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
         t.ImportIntoOpen(t.Outside("mesh.obj"));
         t.SettleOutcome();
       },
       R::Fail, {}, {"import_failed"}, std::nullopt, true},
  };
}

// The shared body for all rows. After the row's own steps it compares the outcome, the calls and
// the events, then checks that nothing of the import is left behind, whether it succeeded or
// failed.
TEST_P(ImportEndToEndTest, OneOutcome) {
  const auto& row = GetParam();
  row.run(*this);

  EXPECT_EQ(results, std::vector<R>{row.result});
  auto calls = NativeCalls();
  // An assertion, because the loop below indexes both lists by the same position.
  ASSERT_EQ(calls.size(), row.nativeCalls.size()) << ::testing::PrintToString(calls);
  // rfind with position 0 matches at the start of the string only, so this asks whether the call
  // begins with the expected text.
  for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].rfind(row.nativeCalls[i], 0), 0u) << calls[i];
  EXPECT_EQ(ImportEvents(), row.events);
  // Has to stop the test on a mismatch, since failures[0] is read next.
  ASSERT_EQ(failures.size(), row.failureEvent ? 1u : 0u);
  if (row.failureEvent) {
    EXPECT_EQ(failures[0].Reason, row.failure);
  }
  EXPECT_EQ(workspaceOpened, row.workspaceOpened);
  if (row.progress) {
    EXPECT_GT(working, 0) << "the overlay saw the load's progress";
  }
  if (row.solids >= 0) {
    EXPECT_EQ(SolidsOfOpenDesign(), row.solids);
  }
  EXPECT_TRUE(importer->IsResourceDisposed());
  EXPECT_TRUE(ImportFolders().empty());
  EXPECT_FALSE(tracker->IsLoadingWorkspace());
  // The user's file must come through untouched, also when the import fails.
  if (source) {
    EXPECT_TRUE(source->Unchanged());
  }

  // A late Completed, as a second load's end would be, changes nothing.
  auto eventCount = analytics->events.size();
  controller->ProjectLoadingProgressChanged.Raise({ProgressIndicatorStatus::Completed, {}, 0, 0, std::nullopt});
  dispatcher->RunUntilIdle();
  EXPECT_EQ(results.size(), 1u);
  EXPECT_EQ(failures.size(), row.failureEvent ? 1u : 0u);
  EXPECT_EQ(analytics->events.size(), eventCount);
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rows, ImportEndToEndTest, ::testing::ValuesIn(ImportEndToEndTest::Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
}  // namespace Korvane::ImportExport::Testing
