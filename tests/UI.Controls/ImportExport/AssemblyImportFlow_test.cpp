// One assembly import end to end over the real stand-in: the editor controller's prepare and
// import, the view models, and the dialogs shown through the dialog manager in a window. The
// driver below takes the importer's steps: prepare; no references → import; else the folder
// access dialog; after the grant all Verified → import, else the import dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/ImportExport/ImportAssemblyViewModel.h"
#include "CadReading/XcafReaders.h"
#include "ModelCore/MTAssemblyImport.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "TestSupport/AssemblyFixtures.h"
#include "TestSupport/FakePickers.h"
#include "UI.Controls/ImportExport/ImportAssemblyDialogs.h"
#include "tests/UI.Controls/Dialogs/DialogTestFixture.h"

namespace Korvane::UI::Controls {
namespace {

namespace fs = std::filesystem;
namespace Fixtures = Korvane::Testing::AssemblyFixtures;
using App::DialogManager;
using App::DialogMode;
using ImportExport::ImportAssemblyViewModel;
using ModelCore::MTAssemblyImport;
using ModelCore::XRefLinkQuality;
using Testing::ProcessEventsUntil;

// The fixture logs the steps of an import as words in events, and tests compare the whole list, so
// an extra step fails as surely as an absent one. _ended is the latch that lets one outcome win:
// import, failure or cancel. Once it is set, Prepare drops late answers, Import does nothing and a
// cancel logs nothing. A test that runs more than one import must reset both.
class AssemblyImportFlowTest : public Testing::DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    _user = home / "user";
    _project = home / "workspaces" / "design" / "project";
    fs::create_directories(_user);
    _controller = std::make_shared<ModelCore::MTEditorController>(dispatcher);
    // Import only hands the record to the controller; the result comes back here, so "imported"
    // means the controller reported completion, not that the call was made.
    _progress = _controller->ProjectLoadingProgressChanged.Subscribe([this](const ModelCore::ProgressIndicatorState& s) {
      if (s.status == ModelCore::ProgressIndicatorStatus::Completed) events.push_back("imported");
      if (s.status == ModelCore::ProgressIndicatorStatus::Failed) events.push_back("import failed");
    });
    _controller->CreateProject(_project, ModelCore::ProjectMode::Stable);
    // Project creation has to settle before a test imports into the workspace or reads the design
    // file from disk.
    _controller->WaitIdleForTesting();
    Testing::FlushDeferredDeletes();
    _importFolder = Testing::Await(ImportExport::ImportFolder::CreateAsync());
  }
  void TearDown() override {
    // Dialogs go first, while the view models and the controller that their callbacks reach still
    // exist. The flush then runs pending deletions before those objects are released.
    DialogManager::DismissDialogs();
    Testing::FlushDeferredDeletes();
    _first.reset();
    _second.reset();
    _dialogs.clear();
    _controller.reset();
    _importFolder.reset();
    DialogTest::TearDown();
  }

  // The user's assembly, copied into the import folder as the importer does.
  void Start(const fs::path& assembly) {
    // The copy has a fixed name and keeps the extension, so bracket.stp becomes temp_import.stp. A
    // second import in the same test meets the earlier copy, hence the overwrite.
    const fs::path copy = *_importFolder->Folder() / ("temp_import" + assembly.extension().string());
    fs::copy_file(assembly, copy, fs::copy_options::overwrite_existing);
    auto record = std::make_shared<MTAssemblyImport>();
    // The record carries both places: LocalPath is the working copy, UserPath the file the user
    // chose.
    record->LocalPath = copy.string();
    record->UserPath = assembly.string();
    Prepare(record, [this](std::shared_ptr<MTAssemblyImport> prepared) {
      // Only an unset XRefs counts as having no references; an empty list would still open the
      // folder dialog.
      if (!prepared->XRefs) return Import(prepared);
      _first = MakeViewModel(false, true);
      _first->UpdateFromModel(prepared);
      Show(MakeDialogFor<ImportAssemblyFolderAccessPermissionDialog>(_first), "folder access");
    });
  }

  // Builds a view model wired to this driver. decideAfterGrant chooses the first callback: decide
  // prepares again and then picks the next step, while refresh prepares again and updates the same
  // model. The second callback is refresh in both cases, and deselectUnverified is passed straight
  // to the model.
  std::shared_ptr<ImportAssemblyViewModel> MakeViewModel(bool deselectUnverified, bool decideAfterGrant) {
    auto refresh = [this](std::shared_ptr<ImportAssemblyViewModel> vm, std::shared_ptr<MTAssemblyImport> record) {
      // Prepare may answer after the dialog and its model are gone. The weak pointer keeps the
      // pending callback from holding the model alive and turns such an answer into a no-op.
      std::weak_ptr<ImportAssemblyViewModel> weak = vm;
      Prepare(record, [weak](std::shared_ptr<MTAssemblyImport> prepared) {
        if (auto model = weak.lock()) model->UpdateFromModel(prepared);
      });
    };
    // The model passed in is ignored because Decide works on _first, the only model built with
    // this callback.
    auto decide = [this](std::shared_ptr<ImportAssemblyViewModel>, std::shared_ptr<MTAssemblyImport> record) {
      Prepare(record, [this](std::shared_ptr<MTAssemblyImport> prepared) { Decide(prepared); });
    };
    return std::make_shared<ImportAssemblyViewModel>(
        _importFolder, _folderPicker, _filePicker,
        decideAfterGrant ? ImportAssemblyViewModel::ReplaceCallback(decide) : ImportAssemblyViewModel::ReplaceCallback(refresh),
        refresh, [this](std::shared_ptr<MTAssemblyImport> record) { Import(record); },
        [this] {
          if (_ended) return;  // a late cancel of an import that already ended
          _ended = true;
          events.push_back("cancelled");
        },
        deselectUnverified);
  }

  // Picks the step after the grant. One reference that is not Verified is enough for the import
  // dialog: a verified plate with an unverified pin makes allVerified false. An empty list would
  // count as all verified. XRefs must be set, since it is dereferenced without a check.
  void Decide(std::shared_ptr<MTAssemblyImport> prepared) {
    _first->UpdateFromModel(prepared);
    bool allVerified = true;
    for (const auto& reference : *prepared->XRefs) allVerified = allVerified && reference->LinkQuality == XRefLinkQuality::Verified;
    if (allVerified) return Import(prepared);
    _second = MakeViewModel(true, false);
    // The folder granted in the first dialog is handed to the second model before it takes the
    // record, so the grant carries over.
    _second->SetAssemblyPartFolder(_first->AssemblyPartFolder());
    _second->UpdateFromModel(prepared);
    Show(MakeDialogFor<ImportAssemblyDialog>(_second), "import dialog");
  }

  // Runs the controller's prepare and passes the result to then. On an error then is not called:
  // the import ends and the failed dialog is shown instead. An answer that arrives after the end
  // is dropped before either path.
  void Prepare(std::shared_ptr<MTAssemblyImport> record, std::function<void(std::shared_ptr<MTAssemblyImport>)> then) {
    _controller->PrepareAssembly(record, [this, then](std::shared_ptr<MTAssemblyImport> prepared, std::string error) {
      if (_ended) return;
      if (!error.empty()) {
        // The latch must close before the failed dialog replaces the open one; otherwise a cancel
        // from the replaced dialog would be logged after the failure.
        _ended = true;
        events.push_back("failed");
        auto failed = Platform::UI::MakeDialog<ImportAssemblyFailedDialog>("bracket.stp", error);
        Show(failed, "failed dialog");
        return;
      }
      then(prepared);
    });
  }

  // The latch is set before the record is handed over, so a second request, or a cancel sent while
  // the dialog closes, has no effect.
  void Import(std::shared_ptr<MTAssemblyImport> record) {
    if (_ended) return;
    _ended = true;
    _controller->ImportAssemblyIntoCurrentWorkspace(record);
  }

  template <typename D>
  std::shared_ptr<D> MakeDialogFor(std::shared_ptr<ImportAssemblyViewModel> vm) {
    return Platform::UI::MakeDialog<D>(std::move(vm));
  }
  // Logs the name when the dialog is requested, not when it is on screen, so tests still wait with
  // WaitForDialog before touching its widgets. The list keeps a reference to each dialog until
  // TearDown.
  void Show(std::shared_ptr<ContentDialogBase> dialog, const char* name) {
    events.push_back(name);
    _dialogs.push_back(dialog);
    DialogManager::ShowAsync(dialog, DialogMode::Replace);
  }
  // Processes events until the open dialog is a D. If the wait runs out, the expectation records a
  // failure and null is returned, so callers assert on the pointer before using it.
  template <typename D>
  D* WaitForDialog() {
    D* found = nullptr;
    EXPECT_TRUE(ProcessEventsUntil([&] { return (found = dynamic_cast<D*>(OpenDialog())) != nullptr; }));
    return found;
  }
  // Finds the word anywhere in the list, not just at its end. A word left from an earlier round
  // would satisfy the wait at once.
  bool WaitFor(const std::string& event) {
    return ProcessEventsUntil([&] { return std::find(events.begin(), events.end(), event) != events.end(); });
  }

  // Counts what was really written: it waits for the controller, then reads the project's document
  // file from disk. An unreadable file gives -1, which keeps it distinct from an empty design with
  // 0 solids.
  int SolidsOfTheDesign() {
    _controller->WaitIdleForTesting();
    const auto read = ModelCore::MTDesignDocument::Read(_project / ModelCore::MTProjectVersion::kDocumentFileName, nullptr);
    if (read.status != ModelCore::DesignReadStatus::Done) return -1;
    const int solids = Fixtures::CountSolids(read.document);
    CadReading::CloseDocument(read.document);
    return solids;
  }

  // The click opens the platform picker later, through the event loop, so the answer may be given
  // only once the picker reports itself open. A failed assertion here leaves this helper, not the
  // calling test.
  void Grant(ContentDialogBase* dialog, QPushButton* button, const fs::path& folder) {
    (void)dialog;
    Click(button);
    ASSERT_TRUE(ProcessEventsUntil([&] { return _platformFolderPicker->IsOpen(); }));
    _platformFolderPicker->Answer(folder);
  }

  std::vector<std::string> events;
  fs::path _user;
  fs::path _project;
  std::shared_ptr<ModelCore::MTEditorController> _controller;
  Subscription _progress;
  std::shared_ptr<ImportExport::ImportFolder> _importFolder;
  // Tests script the platform picker while the view models see the wrapper around it. It is
  // declared first because members are initialised in declaration order and the wrapper takes it
  // as an argument.
  std::shared_ptr<Korvane::Testing::ScriptedFolderPicker> _platformFolderPicker =
      std::make_shared<Korvane::Testing::ScriptedFolderPicker>();
  std::shared_ptr<ImportExport::ImportFolderPicker> _folderPicker =
      std::make_shared<ImportExport::ImportFolderPicker>(_platformFolderPicker);
  std::shared_ptr<Korvane::Testing::ScriptedFileOpenPicker> _platformFilePicker =
      std::make_shared<Korvane::Testing::ScriptedFileOpenPicker>();
  std::shared_ptr<ImportExport::ImportFilePicker> _filePicker =
      std::make_shared<ImportExport::ImportFilePicker>(_platformFilePicker);
  std::shared_ptr<ImportAssemblyViewModel> _first;
  std::shared_ptr<ImportAssemblyViewModel> _second;
  std::vector<std::shared_ptr<ContentDialogBase>> _dialogs;
  bool _ended = false;
};

TEST_F(AssemblyImportFlowTest, NoReferencesNoDialog) {
  Fixtures::WritePlainStep(_user / "block.stp");
  Start(_user / "block.stp");
  ASSERT_TRUE(WaitFor("imported"));
  // Comparing the whole list also proves that no dialog was requested.
  EXPECT_EQ(events, (std::vector<std::string>{"imported"}));
  EXPECT_EQ(SolidsOfTheDesign(), 1);
}

// Runs the same import twice, with references written relative to the assembly and then as
// absolute paths into a folder other than the granted one. Both must resolve to the parts in the
// granted folder.
TEST_F(AssemblyImportFlowTest, GrantedFolderWithTheRightPartsImportsWithoutTheImportDialog) {
  enum class Authoring { Relative, Absolute };
  for (Authoring authoring : {Authoring::Relative, Authoring::Absolute}) {
    SCOPED_TRACE(authoring == Authoring::Relative ? "relative references" : "absolute references");
    // Without this reset the second round would find the first round's "imported", and the closed
    // latch would drop its prepare.
    events.clear();
    _ended = false;
    const fs::path user = _user / (authoring == Authoring::Relative ? "rel" : "abs");
    fs::create_directories(user);
    if (authoring == Authoring::Relative) {
      Fixtures::WriteBracket(user);
    } else {
      // Authored elsewhere: the references and the header name the authoring folder.
      Fixtures::WriteBracket(user, "/authoring/Proj/bracket.stp");
      Fixtures::RewriteReference(user / "bracket.stp", "Plate.stp", "/authoring/Proj/Plate.stp");
      Fixtures::RewriteReference(user / "bracket.stp", "Pin.stp", "/authoring/Proj/Pin.stp");
    }
    // Both rounds import into the same design, so the count is relative: 0 grows to 3, then 3 to
    // 6.
    const int before = SolidsOfTheDesign();
    Start(user / "bracket.stp");
    auto* access = WaitForDialog<ImportAssemblyFolderAccessPermissionDialog>();
    ASSERT_TRUE(access);
    Grant(access, access->SelectButton, user);
    ASSERT_TRUE(WaitFor("imported"));
    EXPECT_EQ(events, (std::vector<std::string>{"folder access", "imported"}));
    // The bracket places three solids: one plate and two pins.
    EXPECT_EQ(SolidsOfTheDesign(), before + 3);
    EXPECT_EQ(OpenDialog(), nullptr);
  }
}

// A part is matched by the product inside the file, not by the file's name: Pin.stp holding a Bolt
// is a mismatch, while pin-good.stp holding a Pin is accepted.
TEST_F(AssemblyImportFlowTest, AMismatchedPartOpensTheImportDialogReplaceDeselectContinue) {
  Fixtures::WriteBracket(_user);
  Fixtures::WritePart(_user / "Pin.stp", "Bolt", true);  // the file holds another product
  fs::create_directories(home / "elsewhere");
  Fixtures::WritePart(home / "elsewhere" / "pin-good.stp", "Pin", true);
  Start(_user / "bracket.stp");
  auto* access = WaitForDialog<ImportAssemblyFolderAccessPermissionDialog>();
  ASSERT_TRUE(access);
  Grant(access, access->SelectButton, _user);
  auto* dialog = WaitForDialog<ImportAssemblyDialog>();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(events, (std::vector<std::string>{"folder access", "import dialog"}));
  // Rows stand for part files, not placements: the plate is the matching row, and the two pins
  // share the mismatched one.
  EXPECT_EQ(dialog->MatchingComponents->Total(), 1);
  EXPECT_EQ(dialog->MismatchedComponents->Total(), 1);
  EXPECT_EQ(dialog->MismatchedComponents->Selected(), 0) << "unverified rows start deselected";

  // Replace the pin by hand: after the re-prepare it matches.
  auto* replace = dialog->MismatchedComponents->RowWidgets().at(0)->findChild<QPushButton*>("ReplaceButton");
  Click(replace);
  ASSERT_TRUE(ProcessEventsUntil([&] { return _platformFilePicker->IsOpen(); }));
  _platformFilePicker->Answer(home / "elsewhere" / "pin-good.stp");
  // The answer triggers another prepare, so the new rows arrive later. The pin's row moves across,
  // taking the matching total from 1 to 2.
  ASSERT_TRUE(ProcessEventsUntil([&] { return dialog->MatchingComponents->Total() == 2; }));
  EXPECT_TRUE(dialog->isEnabled());
  EXPECT_EQ(dialog->MismatchedComponents->Total(), 0);

  // Deselect the plate, then continue: only the two pins are placed.
  for (auto* row : dialog->MatchingComponents->RowWidgets())
    if (row->findChild<QLabel*>("FileNameText")->text() == "Plate.stp") row->findChild<QCheckBox*>("RowCheckBox")->click();
  // One selected row, yet two solids below, because the pin's row covers both of its placements.
  EXPECT_EQ(dialog->SelectedCountTextBlock->text(), "1");
  EXPECT_TRUE(dialog->PrimaryButton()->isEnabled());
  Click(dialog->PrimaryButton());
  ASSERT_TRUE(WaitFor("imported"));
  EXPECT_EQ(SolidsOfTheDesign(), 2);
  EXPECT_EQ(std::count(events.begin(), events.end(), "cancelled"), 0);
}

// With Pin.stp deleted, not all references can be verified, so the grant leads to the import
// dialog, where Escape is sent.
TEST_F(AssemblyImportFlowTest, EscapeCancelsOnce) {
  Fixtures::WriteBracket(_user);
  fs::remove(_user / "Pin.stp");
  Start(_user / "bracket.stp");
  auto* access = WaitForDialog<ImportAssemblyFolderAccessPermissionDialog>();
  ASSERT_TRUE(access);
  Grant(access, access->SelectButton, _user);
  auto* dialog = WaitForDialog<ImportAssemblyDialog>();
  ASSERT_TRUE(dialog);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(dialog, &escape);
  Testing::FlushDeferredDeletes();
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == nullptr; }));
  EXPECT_EQ(events, (std::vector<std::string>{"folder access", "import dialog", "cancelled"}));
  // The expected value is 0, not -1: the project's document is still readable and nothing was
  // placed in it.
  EXPECT_EQ(SolidsOfTheDesign(), 0);
}

// The expected list shows the order: Prepare logs "failed", Show then logs the failed dialog, and
// no "cancelled" follows from the import dialog it replaced.
TEST_F(AssemblyImportFlowTest, AFailedPrepareReplacesTheDialogAndItsLateCancelIsIgnored) {
  Fixtures::WriteBracket(_user);
  fs::remove(_user / "Pin.stp");
  Start(_user / "bracket.stp");
  auto* access = WaitForDialog<ImportAssemblyFolderAccessPermissionDialog>();
  ASSERT_TRUE(access);
  Grant(access, access->SelectButton, _user);
  auto* dialog = WaitForDialog<ImportAssemblyDialog>();
  ASSERT_TRUE(dialog);
  // The component can no longer read the assembly's copy: the next prepare fails.
  fs::remove(_second->Model()->LocalPath);
  // Both callbacks of the second model are refresh, so browsing goes back through Prepare, and the
  // failure is handled there.
  Grant(dialog, dialog->BrowseButton, _user);
  auto* failed = WaitForDialog<ImportAssemblyFailedDialog>();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->AssemblyTextBlock->text(), "bracket.stp");
  EXPECT_EQ(failed->ErrorTextBlock->text(), Q("AssemblyLoader.Error.notAnAssembly"));
  EXPECT_EQ(events, (std::vector<std::string>{"folder access", "import dialog", "failed", "failed dialog"}));
}

}  // namespace
}  // namespace Korvane::UI::Controls
