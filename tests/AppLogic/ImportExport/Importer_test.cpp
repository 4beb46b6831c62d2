/*
 * Runs the importer through a table of scenarios, covering opening, creating and importing designs
 * by file type, with cancels and failures at different moments. Each row starts one operation and
 * then plays the native component, the tools and the user by raising events and answering queued
 * dialogs. One shared test body then compares the callback result, native calls, analytics events
 * and failure report with the row, and checks that the operation left nothing behind. Finally it
 * sends late events to prove that a settled operation stays settled. Pictures and PDFs are short
 * texts understood by scripted codecs, so no real decoding takes place.
 */
#include "AppLogic/ImportExport/Importer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AppLogic/Dialogs/ImportSTLInfoDialogViewModel.h"
#include "AppLogic/Dialogs/UnitSelectionDialogViewModel.h"
#include "AppLogic/Overlay/SideMenus/ConfirmMenuViewModel.h"
#include "Platform/AppModel/BitmapCodec.h"
#include "Platform/AppModel/PdfDocument.h"
#include "tests/AppLogic/ImportExport/ImporterTestSupport.h"

namespace Korvane::ImportExport::Testing {
namespace {

using ::testing::HasSubstr;
using ModelCore::CompatibilityError;
using ModelCore::ProgressIndicatorPhase;
using ModelCore::ProgressIndicatorState;
using ModelCore::ProgressIndicatorStatus;
using R = Foundation::ImportResult;
using Reason = Foundation::FileImportFailureReason;

// Pictures are the text "PIX": 2 by 3 pixels; anything else is no picture.
class ScriptedBitmapCodec : public Platform::AppModel::IBitmapCodec {
public:
  std::optional<Platform::AppModel::BitmapFrame> ReadFrame(const std::vector<std::uint8_t>& encoded) override {
    // A search limited to position 0 is a prefix test, so anything may follow the three letters.
    if (std::string(encoded.begin(), encoded.end()).rfind("PIX", 0) != 0) return std::nullopt;
    return Platform::AppModel::BitmapFrame{2, 3};
  }
  std::optional<Platform::AppModel::SoftwareBitmap> Decode(const std::vector<std::uint8_t>& encoded,
                                                           const std::optional<Platform::AppModel::BitmapTransform>&,
                                                           bool) override {
    if (!ReadFrame(encoded)) return std::nullopt;
    // Four bytes for each of the 2 by 3 pixels make 24, the size that PictureIntoDrawing expects.
    // The requested transform is ignored.
    return Platform::AppModel::SoftwareBitmap{std::vector<std::uint8_t>(2 * 3 * 4, 0x7F), 2, 3};
  }
  std::optional<std::vector<std::uint8_t>> EncodePng(const Platform::AppModel::SoftwareBitmap&) override {
    // These three bytes are "UE5H" in Base64, which is how PictureIntoModelEditor recognises that
    // the tool received the encoded picture.
    return std::vector<std::uint8_t>{'P', 'N', 'G'};
  }
};

// A PDF is "%PDF pages=N"; "render=fail" makes rendering throw. Pages render as "PIX".
class ScriptedPdfRenderer : public Platform::AppModel::IPdfRenderer {
public:
  class Document : public Platform::AppModel::IPdfDocument {
  public:
    Document(int pages, bool renderFails) : _pages(pages), _renderFails(renderFails) {}
    int PageCount() const override { return _pages; }
    // The page number is ignored. The text written is one that ScriptedBitmapCodec accepts, so a
    // rendered page can continue along the picture path.
    void RenderPageToPng(int, const fs::path& pngFile) override {
      if (_renderFails) throw std::runtime_error("cannot render");
      std::ofstream(pngFile, std::ios::binary) << "PIX";
    }

  private:
    int _pages;
    bool _renderFails;
  };
  std::unique_ptr<Platform::AppModel::IPdfDocument> Load(const fs::path& file) override {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    if (text.rfind("%PDF pages=", 0) != 0) return nullptr;
    // The prefix is 11 characters long, so parsing starts at the number and stops at the first
    // other character: "%PDF pages=2 render=fail" gives 2 pages and a failing renderer. Text
    // without the prefix was already answered with null.
    return std::make_unique<Document>(std::atoi(text.c_str() + 11), text.find("render=fail") != std::string::npos);
  }
};

ProgressIndicatorState Working() { return {ProgressIndicatorStatus::Working, ProgressIndicatorPhase::Import_2_TransferringToPK, 4, 1, std::nullopt}; }
ProgressIndicatorState Completed() { return {ProgressIndicatorStatus::Completed, ProgressIndicatorPhase::Unknown, 4, 4, std::nullopt}; }
// Without an error, a failed opening is expected to be reported as a corrupt design; with
// NewerThanSupported, as a design that is too new.
ProgressIndicatorState Failed(std::optional<CompatibilityError> error = std::nullopt) {
  return {ProgressIndicatorStatus::Failed, ProgressIndicatorPhase::Unknown, 0, 0, error};
}

// Declared ahead because Row refers to the fixture in its function type, while the fixture needs
// the complete Row as its parameter.
class ImporterTableTest;

struct Row {
  // Becomes part of the test's name, so it must be unique in the table and use only characters
  // allowed in an identifier.
  std::string name;
  // Starts the operation and plays the component's part.
  std::function<void(ImporterTableTest&)> run;
  // The one result the callback must receive. Leaving it empty would demand that the callback is
  // not called at all.
  std::optional<R> result;
  // The native calls, each by its start, in order (editor controller and tools).
  std::vector<std::string> nativeCalls;
  // Must match in full and in order, unlike the native calls, which are compared by prefix.
  std::vector<std::string> events;
  // Compared only when failureEvent is set. Empty is then an expectation of its own: the failure
  // must carry no reason, as for the OBJ file.
  std::optional<Reason> failure = std::nullopt;
  bool failureEvent = false;
  // Counts new workspaces opened. Imports into the design that is already open keep it at 0, even
  // though they record a "workspace_opened" event.
  int workspaceOpened = 0;
};

// Found by GoogleTest through argument-dependent lookup, so a failing row is printed by its name
// and not as raw bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class ImporterTableTest : public ImporterFixture<Korvane::Testing::FakeEditorController>,
                          public ::testing::WithParamInterface<Row> {
public:
  // Static because the table is built when the tests are registered, before any fixture exists.
  // The work in each row is therefore wrapped in a function that gets the fixture later.
  static std::vector<Row> Rows();

protected:
  // The codec and the renderer are installed as the current ones for the whole process, so
  // TearDown has to clear them again. Signing in comes before the rows make designs for "user-a".
  void SetUp() override {
    ImporterFixture::SetUp();
    Platform::AppModel::BitmapCodec::SetCurrent(std::make_shared<ScriptedBitmapCodec>());
    Platform::AppModel::PdfRenderer::SetCurrent(std::make_shared<ScriptedPdfRenderer>());
    Init();
    SignIn("user-a");
  }
  void TearDown() override {
    Platform::AppModel::PdfRenderer::SetCurrent(nullptr);
    Platform::AppModel::BitmapCodec::SetCurrent(nullptr);
    ImporterFixture::TearDown();
  }

  // Raises the state as the component would, then drains the dispatcher so that the row can check
  // the effects straight away.
  void Progress(const ProgressIndicatorState& state) {
    controller->ProjectLoadingProgressChanged.Raise(state);
    dispatcher->RunUntilIdle();
  }
  // The component reports the new empty design; runs until `until` holds (the copy is made on a worker).
  void Created(const std::function<bool()>& until = [] { return true; }) {
    controller->NewWorkspaceCreated.Raise();
    // An idle dispatcher does not mean that the worker is done, so rows that go on to copy a file
    // pass a condition to wait for. The idle run afterwards handles whatever else was posted
    // meanwhile.
    EXPECT_TRUE(dispatcher->RunUntil(until));
    dispatcher->RunUntilIdle();
  }
  // Makes the design and marks it active, which is the starting point for imports into an open
  // design.
  ModelCore::MTProjectID OpenDesign() {
    auto id = MakeDesign("user-a", "Open one", 2000);
    EXPECT_TRUE(Workspace::WorkspaceKernelInterop::SetActiveProject(id));
    return id;
  }
  void ImportIntoOpen(const std::string& name, const std::string& bytes) {
    OpenDesign();
    // Kept in the fixture so that OneOutcome can check afterwards that the user's file was not
    // touched.
    source = SourceFile::Write(Outside(name), bytes);
    Run(importer->ImportFile(source->Path, true, LoadingWorkspaceInfo::MakeForImporting(name), nullptr, Record()));
  }
  void ImportIntoNew(const std::string& name, const std::string& bytes) {
    source = SourceFile::Write(Outside(name), bytes);
    Run(importer->ImportFileIntoNewWorkspace(source->Path, false, Record()));
  }
  void ToolState(ModelCore::STLImportToolPhase phase) {
    // The STL tool must have begun by now, since its event is raised through the pointer held by
    // the fake tools.
    tools->Stl->StateChanged.Raise(phase);
    dispatcher->RunUntilIdle();
  }
  // The image tool puts the picture up; the user keeps it with Done.
  void PlacePicture() {
    using F = ModelCore::ModalToolActionFlags;
    // Offering both Done and Cancel is the state in which the confirm menu is looked up below.
    tools->Image->StateChanged.Raise(ModelCore::ImageToolControllerPhase::PresentInstructionsAndSlider,
                                     F::Done | F::Cancel);
    dispatcher->RunUntilIdle();
    // Nothing shows the design as loading while the user places the picture.
    EXPECT_FALSE(tracker->LoadingWorkspaceInfo());
    // Each step tolerates null, so a missing handler, tool or menu ends in the assertion below and
    // not in a crash.
    auto tool = page->Handler ? page->Handler->MainToolController() : nullptr;
    auto menu = tool ? std::dynamic_pointer_cast<Overlay::SideMenus::ConfirmMenuViewModel>(tool->PrimarySideMenuViewModel())
                     : nullptr;
    ASSERT_TRUE(menu);
    menu->PerformAction(F::Done);
    dispatcher->RunUntilIdle();
  }

  // Answers the oldest prepare the component was asked for.
  void Prepared(std::function<void(ModelCore::MTAssemblyImport&)> fill, std::string error = {}) {
    ASSERT_TRUE(controller->PendingPrepare);
    // The slot is emptied before the callback runs. Should the callback ask for another prepare,
    // that new request stays in the slot and is not wiped.
    auto completed = std::exchange(controller->PendingPrepare, nullptr);
    auto record = std::make_shared<ModelCore::MTAssemblyImport>();
    record->UserPath = Outside("top.sldasm").string();
    // A null filler leaves the record without references, which is how an assembly that needs no
    // other files is played.
    if (fill) fill(*record);
    completed(record, error);
    dispatcher->RunUntilIdle();
  }
  static void References(ModelCore::MTAssemblyImport& record, std::vector<ModelCore::XRefLinkQuality> qualities) {
    // Makes the reference list present even when no qualities are given; a record that skips this
    // call keeps it absent.
    record.XRefs.emplace();
    int identity = 0;
    for (auto quality : qualities) {
      auto reference = std::make_shared<ModelCore::MTXRef>();
      reference->OriginalPath = "parts/part" + std::to_string(identity) + ".step";
      // The number goes up only after the path has used it. Two qualities give part0.step with
      // identity 0 and part1.step with identity 1.
      reference->Identity = identity++;
      reference->LinkQuality = quality;
      // A missing reference has no link, while verified and mismatched ones both get a placeholder
      // link and differ only in quality.
      if (quality != ModelCore::XRefLinkQuality::Missing)
        reference->Link = std::make_shared<ModelCore::MTXRefLink>(ModelCore::MTXRefLink{"/copy", "/user", 0, ""});
      record.XRefs->push_back(reference);
    }
  }
  // The assembly dialogs' view models, as the editor page would get them.
  void ListenForAssemblyDialogs() {
    // The view models are held in vectors, so a row can still use one after the importer has moved
    // on, for instance for a late cancel.
    importer->ImportAssemblyFolderAccesPermissionDialogRequired.Add(
        [this](std::shared_ptr<ImportAssemblyViewModel> vm) { folderAccessDialogs.push_back(vm); });
    importer->ImportAssemblyDialogRequired.Add(
        [this](std::shared_ptr<ImportAssemblyViewModel> vm) { assemblyDialogs.push_back(vm); });
    importer->ImportAssemblyFailed.Add(
        [this](const std::string& name, const std::string& error) { assemblyFailures.push_back(name + ": " + error); });
  }
  // Grants a folder in the folder-access dialog; the re-prepare follows.
  void GrantFolder() {
    ASSERT_EQ(folderAccessDialogs.size(), 1u);
    fs::create_directories(Outside("parts"));
    // Browsing starts first and the idle run lets it reach the picker, so that there is a request
    // waiting when the folder is given as the answer.
    auto browse = folderAccessDialogs[0]->BrowseAsync();
    dispatcher->RunUntilIdle();
    platformFolderPicker->Answer(Outside("parts"));
    EXPECT_TRUE(Await(browse));
    dispatcher->RunUntilIdle();
  }

  std::vector<std::shared_ptr<ImportAssemblyViewModel>> folderAccessDialogs, assemblyDialogs;
  std::vector<std::string> assemblyFailures;

  std::vector<std::string> NativeCalls() const {
    // The two lists are joined and not interleaved: the controller's calls come first, then the
    // tools'. Expected lists have to follow this layout, for example "CreateProject" before
    // "BeginSTLImportTool".
    auto calls = controller->Calls;
    calls.insert(calls.end(), tools->Calls.begin(), tools->Calls.end());
    return calls;
  }

  // Stays empty in rows that write no file through SourceFile, and the check for an unchanged file
  // is then skipped.
  std::optional<SourceFile> source;
};

std::vector<Row> ImporterTableTest::Rows() {
  using T = ImporterTableTest;
  using ModelCore::ImageToolControllerPhase;
  using ModelCore::STLImportToolPhase;
  // After name and function, each row lists the result, native calls and events, then optionally
  // the failure reason, whether a failure is reported and how many workspaces were opened. The
  // defaults describe an outcome without a failure report or a newly opened workspace.
  return {
      {"OpenPlain",
       [](T& t) {
         auto id = t.MakeDesign("user-a", "Bracket", 1000);
         t.Run(t.importer->OpenWorkspace(id, t.Record(), nullptr));
         // Checked before the component reports completion, while the design still counts as
         // loading.
         EXPECT_EQ(t.tracker->LoadingWorkspaceInfo()->Description, "Bracket");
         t.Progress(Working());
         t.Progress(Completed());
       },
       R::Success, {"OpenProject"}, {"workspace_opened"}, std::nullopt, false, 1},
      {"OpenLegacy",
       [](T& t) {
         auto id = t.MakeDesign("user-a", "Old", 1000);
         // The mere presence of this file at the legacy path changes the route: the design is
         // created from the workspace file and not opened as a project.
         WriteFile(Workspace::LegacyWorkspaceHandling::GetLegacyWorkspaceFilePath(id), "{\"format\":\"korvane-design\"}\n");
         t.Run(t.importer->OpenWorkspace(id, t.Record(), nullptr));
         t.Progress(Completed());
       },
       R::Success, {"CreateProjectFromWorkspaceFile"}, {"workspace_opened"}, std::nullopt, false, 1},
      {"OpenNewer",
       [](T& t) {
         auto id = t.MakeDesign("user-a", "Future", 1000);
         t.Run(t.importer->OpenWorkspace(id, t.Record(), nullptr));
         t.Progress(Failed(CompatibilityError::NewerThanSupported));
         // A design that could not be opened must not stay behind as the current project. The
         // failure names it by its title, as there is no imported file.
         EXPECT_FALSE(Workspace::WorkspaceKernelInterop::CurrentProjectID());
         EXPECT_EQ(t.failures.at(0).OriginalFileName, "Future");
       },
       R::Fail, {"OpenProject"}, {"import_failed"}, Reason::DesignNewerThanSupported, true},
      {"OpenDamaged",
       [](T& t) {
         auto id = t.MakeDesign("user-a", "Broken", 1000);
         t.Run(t.importer->OpenWorkspace(id, t.Record(), nullptr));
         t.Progress(Failed());
       },
       R::Fail, {"OpenProject"}, {"import_failed"}, Reason::CorruptDesign, true},
      {"OpenUnknownDesign",
       [](T& t) { t.Run(t.importer->OpenWorkspace(ModelCore::MTProjectID{"no-such-design"}, t.Record(), nullptr)); },
       R::Fail, {}, {}},
      {"Create",
       [](T& t) {
         // This callback takes no result, so the row records the success itself to fit the shared
         // check.
         t.Run(t.importer->CreateNewWorkspace(Analytics::DesignCreated::Reason::Toolbar,
                                              [&t] { t.results.push_back(R::Success); }));
         t.Created();
       },
       R::Success, {"CreateProject"}, {"workspace_opened"}, std::nullopt, false, 1},
      {"CreateFailedByComponent",
       [](T& t) {
         t.Run(t.importer->CreateOrOpenMostRecentWorkspaceAsync(t.Record(), Analytics::DesignCreated::Reason::Placeholder));
         // The same failed state that means a corrupt design on opening is reported as a creation
         // failure here, because the importer was creating a design.
         t.Progress(Failed());
       },
       R::Fail, {"CreateProject"}, {"import_failed"}, Reason::CreateFailure, true},
      {"MostRecentWithNone",
       [](T& t) {
         // The user has no designs yet, so the request for the most recent one falls back to
         // creating one.
         t.Run(t.importer->CreateOrOpenMostRecentWorkspaceAsync(t.Record(), Analytics::DesignCreated::Reason::Placeholder));
         t.Created();
       },
       R::Success, {"CreateProject"}, {"workspace_opened"}, std::nullopt, false, 1},
      {"MostRecentOpensNewest",
       [](T& t) {
         // The designs have the times 1000 and 5000, and the later one must win, as its name in
         // the loading info shows.
         t.MakeDesign("user-a", "Older", 1000);
         t.MakeDesign("user-a", "Newer", 5000);
         t.Run(t.importer->CreateOrOpenMostRecentWorkspaceAsync(t.Record(), Analytics::DesignCreated::Reason::Placeholder));
         EXPECT_EQ(t.tracker->LoadingWorkspaceInfo()->Description, "Newer");
         t.Progress(Completed());
       },
       R::Success, {"OpenProject"}, {"workspace_opened"}, std::nullopt, false, 1},
      {"StepIntoNewDesign",
       [](T& t) {
         t.ImportIntoNew("part.step", "ISO-10303-21;");
         // The component gets the path of the private copy followed by the user's own file name.
         // The first is what it reads and the second keeps the original name known.
         EXPECT_THAT(t.controller->Calls.at(0), HasSubstr("/temp_import.step part.step"));
         t.Progress(Working());
         t.Progress(Completed());
       },
       R::Success, {"CreateProjectByImportingFile"}, {"import_file_import_started", "workspace_opened", "resource_imported"},
       std::nullopt, false, 1},
      {"StepIntoOpenDesign",
       [](T& t) {
         // The upper-case short extension must be recognised as STEP too.
         t.ImportIntoOpen("part.STP", "ISO-10303-21;");
         t.Progress(Completed());
         // The page is told last, once the model is in the design that was already open.
         EXPECT_EQ(t.page->Calls.back(), "OnModelLoadedIntoCurrentWorkspace");
       },
       R::Success, {"ImportIntoCurrentProject"}, {"import_file_import_started", "workspace_opened", "resource_imported"}},
      {"IgesIntoNewDesign",
       [](T& t) {
         t.ImportIntoNew("plate.igs", "IGES");
         t.Progress(Completed());
       },
       R::Success, {"CreateProjectByImportingFile"}, {"import_file_import_started", "workspace_opened", "resource_imported"},
       std::nullopt, false, 1},
      {"IgesIntoOpenDesign",
       [](T& t) {
         t.ImportIntoOpen("plate.iges", "IGES");
         t.Progress(Completed());
       },
       R::Success, {"ImportIntoCurrentProject"}, {"import_file_import_started", "workspace_opened", "resource_imported"}},
      {"StepFailedByComponent",
       [](T& t) {
         t.ImportIntoOpen("truncated.step", "ISO-10303-21; DATA;");
         t.Progress(Failed());
       },
       R::Fail, {"ImportIntoCurrentProject"}, {"import_file_import_started", "import_failed"}, Reason::ModelImportFailure,
       true},
      // The user's cancel: the component's failure that follows is the cancel, without an alert.
      {"StepIntoOpenDesignCancelled",
       [](T& t) {
         t.ImportIntoOpen("part.step", "ISO-10303-21;");
         // Cancelling is possible until it has been asked for. The first request reaches the
         // component, the second is swallowed, and the Working report makes the importer ask once
         // more, which gives the two CancelLoading calls expected below.
         EXPECT_TRUE(t.tracker->CanCancelLoading());
         t.importer->CancelImport();
         EXPECT_FALSE(t.tracker->CanCancelLoading()) << "asked once";
         t.importer->CancelImport();
         // The job reports after the cancel found nothing running: asked again.
         t.Progress(Working());
         t.Progress(Failed());
       },
       R::Cancel, {"ImportIntoCurrentProject", "CancelLoading", "CancelLoading"},
       {"import_file_import_started", "import_canceled"}},
      {"StepIntoNewDesignCancelled",
       [](T& t) {
         t.ImportIntoNew("part.step", "ISO-10303-21;");
         EXPECT_TRUE(t.tracker->CanCancelLoading());
         t.importer->CancelImport();
         // With a cancel pending, this failure settles the operation as cancelled, so neither a
         // failure report nor an opened workspace is expected.
         t.Progress(Failed());
       },
       R::Cancel, {"CreateProjectByImportingFile", "CancelLoading"}, {"import_file_import_started", "import_canceled"}},
      {"CancelledBeforeTheComponentHasIt",
       [](T& t) {
         t.source = SourceFile::Write(t.Outside("part.step"), "ISO-10303-21;");
         // The task is deliberately not awaited yet. The cancel arrives while the import is still
         // being prepared, so the component is never called.
         auto started = t.importer->ImportFileIntoNewWorkspace(t.source->Path, false, t.Record());
         ASSERT_TRUE(t.tracker->CanCancelLoading());
         t.importer->CancelImport();
         t.Run(started);
         EXPECT_TRUE(Workspace::WorkspaceStorage::AllProjects().empty()) << "no design made for it";
       },
       R::Cancel, {}, {"import_file_import_started", "import_canceled"}},
      {"CancelTooLate",
       [](T& t) {
         t.ImportIntoOpen("part.step", "ISO-10303-21;");
         t.importer->CancelImport();
         // The component finished in spite of the request, and what it reports decides: the import
         // counts as a success and no cancel event is recorded.
         t.Progress(Completed());
       },
       R::Success, {"ImportIntoCurrentProject", "CancelLoading"},
       {"import_file_import_started", "workspace_opened", "resource_imported"}},
      {"StlThroughBothDialogs",
       [](T& t) {
         t.ImportIntoOpen("mesh.stl", "solid m\nendsolid m\n");
         // While the user answers the dialogs nothing is being converted, so the design does not
         // count as loading and a cancel has nothing to stop.
         EXPECT_FALSE(t.tracker->IsLoadingWorkspace());
         EXPECT_FALSE(t.tracker->CanCancelLoading());
         t.importer->CancelImport();  // nothing the component converts: no cancel
         auto info = t.page->TakeDialog<Dialogs::ImportSTLInfoDialogViewModel>();
         ASSERT_TRUE(info);
         info->DoneCallback()(true);
         auto units = t.page->TakeDialog<Dialogs::UnitSelectionDialogViewModel>();
         ASSERT_TRUE(units);
         // The information dialog has just been shown, so the unit dialog does not offer the hint
         // as well.
         EXPECT_FALSE(units->ShouldShowHint());
         units->Callback()(ModelCore::Unit::Inch);
         // The unit chosen above arrives at the tool as "SetUnit 3", followed by the advance. The
         // tool's own phases then drive the import to its end, where it is finished.
         t.ToolState(STLImportToolPhase::Importing);
         t.ToolState(STLImportToolPhase::Imported);
         EXPECT_TRUE(Preferences::UserPreferences::HasSeenSTLInfoDialog());
       },
       R::Success, {"BeginSTLImportTool", "SetUnit 3", "AdvanceTool", "Finish"},
       {"import_file_import_started", "workspace_opened", "resource_imported"}},
      {"StlSeenBeforeShowsUnitsWithHint",
       [](T& t) {
         // With the information already seen, the unit dialog comes first and carries the hint
         // instead.
         Preferences::UserPreferences::SetHasSeenSTLInfoDialog(true);
         t.ImportIntoOpen("mesh.stl", "solid m\nendsolid m\n");
         auto units = t.page->TakeDialog<Dialogs::UnitSelectionDialogViewModel>();
         ASSERT_TRUE(units);
         EXPECT_TRUE(units->ShouldShowHint());
         units->Callback()(ModelCore::Unit::Millimeter);
         t.ToolState(STLImportToolPhase::ImportFailed);
       },
       R::Fail, {"BeginSTLImportTool", "SetUnit 0", "AdvanceTool", "Dismiss"}, {"import_file_import_started", "import_failed"},
       Reason::ModelImportFailure, true},
      {"StlInformationDeclined",
       [](T& t) {
         t.ImportIntoOpen("mesh.stl", "solid m\nendsolid m\n");
         // Declining ends the import as a cancel, and the dialog still counts as seen, so it would
         // not be shown next time.
         t.page->TakeDialog<Dialogs::ImportSTLInfoDialogViewModel>()->DoneCallback()(false);
         EXPECT_TRUE(Preferences::UserPreferences::HasSeenSTLInfoDialog());
       },
       R::Cancel, {"BeginSTLImportTool", "Dismiss"}, {"import_file_import_started", "import_canceled"}},
      {"StlIntoNewDesign",
       [](T& t) {
         Preferences::UserPreferences::SetHasSeenSTLInfoDialog(true);
         t.ImportIntoNew("mesh.stl", "solid m\nendsolid m\n");
         EXPECT_TRUE(t.tools->Calls.empty());  // the empty design comes first
         // The STL tool can begin only in an existing design, and the copy is made on a worker, so
         // the row waits until the unit dialog has arrived.
         t.Created([&t] { return !t.page->Dialogs.empty(); });
         t.page->TakeDialog<Dialogs::UnitSelectionDialogViewModel>()->Callback()(ModelCore::Unit::Meter);
         t.ToolState(STLImportToolPhase::Imported);
       },
       R::Success, {"CreateProject", "BeginSTLImportTool", "SetUnit 2", "AdvanceTool", "Finish"},
       {"import_file_import_started", "workspace_opened", "resource_imported"}, std::nullopt, false, 1},
      {"PictureIntoModelEditor",
       [](T& t) {
         t.ImportIntoOpen("photo.JPG", "PIX");
         // This is the encoder's fixed output in Base64, so the tool was given the re-encoded
         // picture and not the bytes of the file.
         EXPECT_EQ(t.tools->LastImageBase64, "UE5H");
         t.PlacePicture();
       },
       R::Success, {"BeginImageTool 2x3", "Finish"}, {"import_file_import_started", "workspace_opened", "resource_imported"}},
      {"PictureDismissedByTool",
       [](T& t) {
         t.ImportIntoOpen("photo.png", "PIX");
         // The tool ends by itself without the user having chosen Cancel, so the outcome is a
         // failure and not a cancel.
         t.tools->Image->StateChanged.Raise(ImageToolControllerPhase::Dismiss, ModelCore::ModalToolActionFlags::None);
         t.dispatcher->RunUntilIdle();
       },
       R::Fail, {"BeginImageTool 2x3", "Dismiss"}, {"import_file_import_started", "import_failed"},
       Reason::ImageImportFailure, true},
      {"PictureIntoDrawing",
       [](T& t) {
         // Set before the import because the active editor decides where a picture goes. In a
         // drawing it is added directly, so no image tool begins and no native call is expected.
         t.page->Editor = ModelCore::EditorType::Drawings;
         t.ImportIntoOpen("photo.bmp", "PIX");
         EXPECT_EQ(t.page->Drawings->Calls, (std::vector<std::string>{"AddImage 24 2x3"}));
         // The last event is the one for the imported resource, and its "space" property must name
         // the drawing.
         auto space = t.analytics->events.back().Properties().Find("space");
         ASSERT_TRUE(space);
         EXPECT_EQ(std::get<std::string>(*space), "drawing");
       },
       R::Success, {}, {"import_file_import_started", "workspace_opened", "resource_imported"}},
      {"PictureWithNoActiveEditor",
       [](T& t) {
         // With neither editor active there is no place for the picture, so the import fails
         // although the picture itself can be decoded.
         t.page->Editor = ModelCore::EditorType::None;
         t.ImportIntoOpen("photo.png", "PIX");
       },
       R::Fail, {}, {"import_file_import_started", "import_failed"}, Reason::ImageImportFailure, true},
      {"PictureUndecodable",
       [](T& t) { t.ImportIntoOpen("photo.png", "not a picture"); },
       R::Fail, {}, {"import_file_import_started", "import_failed"}, Reason::ImageImportFailure, true},
      {"PictureIntoNewDesign",
       [](T& t) {
         t.ImportIntoNew("photo.gif", "PIX");
         // PlacePicture raises an event on the image tool, so the tool has to exist first. It
         // begins only once the empty design has been created and the picture prepared.
         t.Created([&t] { return t.tools->Image != nullptr; });
         t.PlacePicture();
       },
       R::Success, {"CreateProject", "BeginImageTool 2x3", "Finish"},
       {"import_file_import_started", "workspace_opened", "resource_imported"}, std::nullopt, false, 1},
      {"PdfFirstPage",
       [](T& t) {
         t.ImportIntoOpen("sheet.pdf", "%PDF pages=3");
         // Looked at while the picture is being placed, when the operation's folder still exists.
         // It holds the copied PDF and a single rendered page, although the document has three.
         auto folders = t.ImportFolders();
         ASSERT_EQ(folders.size(), 1u);
         std::vector<std::string> names;
         for (const auto& entry : fs::directory_iterator(folders[0])) names.push_back(entry.path().filename().string());
         std::sort(names.begin(), names.end());
         EXPECT_EQ(names, (std::vector<std::string>{"temp_import.pdf", "temp_import.png"}));
         t.PlacePicture();
       },
       R::Success, {"BeginImageTool 2x3", "Finish"}, {"import_file_import_started", "workspace_opened", "resource_imported"}},
      {"PdfWithoutPages", [](T& t) { t.ImportIntoOpen("empty.pdf", "%PDF pages=0"); },
       R::Fail, {}, {"import_file_import_started", "import_failed"}, Reason::ImageImportFailure, true},
      {"PdfNotLoadable", [](T& t) { t.ImportIntoOpen("noise.pdf", "garbage"); },
       R::Fail, {}, {"import_file_import_started", "import_failed"}, Reason::ImageImportFailure, true},
      {"PdfRenderingFails", [](T& t) { t.ImportIntoOpen("odd.pdf", "%PDF pages=2 render=fail"); },
       R::Fail, {}, {"import_file_import_started", "import_failed"}, Reason::ImageImportFailure, true},
      {"DrawingFailedByTool",
       [](T& t) {
         t.ImportIntoOpen("plan.dwg", "AC1032");
         // Raised twice on purpose, as a tool may repeat its state. The dialog must be asked for
         // only when the phase changes.
         t.tools->Drawing->StateChanged.Raise({ModelCore::DrawingImportToolPhase::UnitSelection},
                                              ModelCore::ModalToolActionFlags::Cancel);
         t.tools->Drawing->StateChanged.Raise({ModelCore::DrawingImportToolPhase::UnitSelection},
                                              ModelCore::ModalToolActionFlags::Cancel);
         ASSERT_EQ(t.page->Dialogs.size(), 1u);  // the same phase twice asks once
         // The unit reaches the tool as "SetUnit 4" and the import starts. The failure raised next
         // is then reported with the reason for drawings and not the one for models.
         t.page->TakeDialog<Dialogs::UnitSelectionDialogViewModel>()->Callback()(ModelCore::Unit::Foot);
         t.tools->Drawing->StateChanged.Raise({ModelCore::DrawingImportToolPhase::ImportFailed},
                                              ModelCore::ModalToolActionFlags::None);
         t.dispatcher->RunUntilIdle();
       },
       R::Fail, {"BeginDrawingImportTool", "SetUnit 4", "Import", "Dismiss"}, {"import_file_import_started", "import_failed"},
       Reason::DrawingImportFailure, true},
      {"AssemblyWithoutReferences",
       [](T& t) {
         t.ListenForAssemblyDialogs();
         t.ImportIntoOpen("top.sldasm", "ISO-10303-21;");
         // Unlike an STL import, an assembly counts as loading while the component prepares it.
         EXPECT_TRUE(t.tracker->IsLoadingWorkspace());
         // No references means there is nothing to look for, so the import goes on without asking
         // for folder access.
         t.Prepared(nullptr);
         t.Progress(Completed());
         EXPECT_TRUE(t.folderAccessDialogs.empty());
       },
       R::Success, {"PrepareAssembly", "ImportAssemblyIntoCurrentWorkspace"},
       {"import_file_import_started", "workspace_opened", "resource_imported"}},
      {"AssemblyPrepareFails",
       [](T& t) {
         t.ListenForAssemblyDialogs();
         t.ImportIntoOpen("top.sldasm", "not an assembly");
         t.Prepared(nullptr, "no STEP assembly");
         // The page is told of the failure with the user's file name and the component's own
         // message, in addition to the general failure report.
         EXPECT_EQ(t.assemblyFailures, (std::vector<std::string>{"top.sldasm: no STEP assembly"}));
       },
       R::Fail, {"PrepareAssembly"}, {"import_file_import_started", "import_failed"}, Reason::ModelImportFailure, true},
      {"AssemblyFolderGrantedAllVerified",
       [](T& t) {
         using Q = ModelCore::XRefLinkQuality;
         t.ListenForAssemblyDialogs();
         t.ImportIntoOpen("top.sldasm", "ISO-10303-21;");
         // Both parts are missing, which brings up the folder-access dialog that GrantFolder
         // answers. The granted folder leads to a second prepare, hence two PrepareAssembly calls.
         t.Prepared([](auto& record) { References(record, {Q::Missing, Q::Missing}); });
         t.GrantFolder();
         t.Prepared([](auto& record) { References(record, {Q::Verified, Q::Verified}); });
         // All references are verified on the second attempt, so the user has nothing to decide
         // and the import starts without the assembly dialog.
         EXPECT_TRUE(t.assemblyDialogs.empty());
         t.Progress(Completed());
       },
       R::Success, {"PrepareAssembly", "PrepareAssembly", "ImportAssemblyIntoCurrentWorkspace"},
       {"import_file_import_started", "workspace_opened", "resource_imported"}},
      {"AssemblyMismatchedThenCancelled",
       [](T& t) {
         using Q = ModelCore::XRefLinkQuality;
         t.ListenForAssemblyDialogs();
         t.ImportIntoOpen("top.sldasm", "ISO-10303-21;");
         t.Prepared([](auto& record) { References(record, {Q::Missing}); });
         t.GrantFolder();
         // A part was found but does not match, so the decision goes to the user through the
         // assembly dialog. Cancelling there means the import call is never made.
         t.Prepared([](auto& record) { References(record, {Q::Mismatched}); });
         ASSERT_EQ(t.assemblyDialogs.size(), 1u);
         EXPECT_EQ(t.assemblyDialogs[0]->AssemblyPartFolder(), t.Outside("parts").string());
         t.assemblyDialogs[0]->Cancel();
         t.assemblyDialogs[0]->Cancel();  // a second cancel changes nothing
       },
       R::Cancel, {"PrepareAssembly", "PrepareAssembly"}, {"import_file_import_started", "import_canceled"}},
      {"AssemblyRePrepareFailsThenLateCancel",
       [](T& t) {
         using Q = ModelCore::XRefLinkQuality;
         t.ListenForAssemblyDialogs();
         t.ImportIntoOpen("top.sldasm", "ISO-10303-21;");
         t.Prepared([](auto& record) { References(record, {Q::Missing}); });
         t.GrantFolder();
         // This failure settles the operation. The cancel that follows must add neither a second
         // result nor a cancel event.
         t.Prepared(nullptr, "part unreadable");
         // The failure dialog replaces the folder-access dialog, which reports its cancel late.
         t.folderAccessDialogs[0]->Cancel();
       },
       R::Fail, {"PrepareAssembly", "PrepareAssembly"}, {"import_file_import_started", "import_failed"},
       Reason::ModelImportFailure, true},
      {"ObjNotImportable", [](T& t) { t.ImportIntoOpen("mesh.obj", "v 0 0 0"); }, R::Fail, {}, {"import_failed"},
       std::nullopt, true},
      {"UnknownExtension", [](T& t) { t.ImportIntoNew("notes.txt", "text"); }, R::Fail, {}, {}, std::nullopt, true},
      {"FolderPicked",
       [](T& t) {
         t.OpenDesign();
         // A directory with a STEP extension passes the check by name, so the import starts and
         // fails when the file is to be copied.
         fs::create_directories(t.Outside("folder.step"));
         t.Run(t.importer->ImportFile(t.Outside("folder.step"), true, nullptr, nullptr, t.Record()));
       },
       R::Fail, {}, {"import_file_import_started", "import_failed"}, Reason::ModelImportFailure, true},
      {"FifoPicked",
       [](T& t) {
         // mkfifo does not create parent directories, so the outside folder has to exist first.
         fs::create_directories(t.Outside(""));
         ASSERT_EQ(::mkfifo(t.Outside("pipe.step").c_str(), 0600), 0);
         t.Run(t.importer->ImportFileIntoNewWorkspace(t.Outside("pipe.step"), true, t.Record()));
       },
       R::Fail, {}, {"import_file_import_started", "import_failed"}, Reason::ModelImportFailure, true},
      {"LinkPicked",
       [](T& t) {
         // The link's target is kept as the source, so the shared check also proves that the
         // refused import left the linked file alone.
         t.source = SourceFile::Write(t.Outside("real.step"), "ISO-10303-21;");
         fs::create_symlink(t.source->Path, t.Outside("link.step"));
         t.Run(t.importer->ImportFileIntoNewWorkspace(t.Outside("link.step"), true, t.Record()));
       },
       R::Fail, {}, {"import_file_import_started", "import_failed"}, Reason::ModelImportFailure, true},
  };
}

// Holds every row to the same contract: exactly the expected outcome, no operation folder left,
// nothing still loading, and no reaction to events that come afterwards.
TEST_P(ImporterTableTest, OneOutcome) {
  const auto& row = GetParam();
  row.run(*this);

  if (row.result) {
    // Comparing whole vectors also catches a callback that was invoked twice with the right
    // result.
    EXPECT_EQ(results, std::vector<R>{*row.result});
  } else {
    EXPECT_TRUE(results.empty());
  }
  auto calls = NativeCalls();
  // Stops here when the counts differ, because the loop below indexes both lists with the same
  // counter. The message prints the calls actually made.
  ASSERT_EQ(calls.size(), row.nativeCalls.size()) << ::testing::PrintToString(calls);
  // Rows give just the start of each call, so "OpenProject" matches whatever arguments were
  // recorded after it.
  for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].rfind(row.nativeCalls[i], 0), 0u) << calls[i];
  EXPECT_EQ(ImportEvents(), row.events);
  EXPECT_EQ(failures.size(), row.failureEvent ? 1u : 0u);
  // The second condition avoids reading from an empty list when the count check above has already
  // failed.
  if (row.failureEvent && !failures.empty()) {
    EXPECT_EQ(failures[0].Reason, row.failure);
  }
  EXPECT_EQ(workspaceOpened, row.workspaceOpened);
  EXPECT_TRUE(importer->IsResourceDisposed());
  EXPECT_TRUE(ImportFolders().empty());
  EXPECT_FALSE(tracker->IsLoadingWorkspace());
  if (source) {
    EXPECT_TRUE(source->Unchanged());
  }

  // Late outcomes change nothing.
  auto eventCount = analytics->events.size();
  // Success, failure and a new empty design are sent in turn to an operation that has already
  // ended. Each could otherwise trigger a second callback, event or failure report, so the counts
  // are compared again below.
  Progress(Completed());
  Progress(Failed());
  Created();
  EXPECT_EQ(results.size(), row.result ? 1u : 0u);
  EXPECT_EQ(failures.size(), row.failureEvent ? 1u : 0u);
  EXPECT_EQ(analytics->events.size(), eventCount);
  EXPECT_EQ(workspaceOpened, row.workspaceOpened);
}

// The generator uses the row's name in place of a running number, so a single scenario can be
// selected with a test filter and keeps its name when rows are moved.
INSTANTIATE_TEST_SUITE_P(Rows, ImporterTableTest, ::testing::ValuesIn(ImporterTableTest::Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
}  // namespace Korvane::ImportExport::Testing
