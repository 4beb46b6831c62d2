/*
 * Drives the assembly import dialogs through their buttons, the Escape key and replacement by
 * another dialog, and checks which view model callback each way of closing leads to. MakeViewModel
 * wires the callbacks to append a word to calls, so the order and number of outcomes can be
 * compared as a list. Show opens a dialog and returns a task that completes when it closes; tests
 * wait on that task before they look at the final calls. Folder choices go through a scripted
 * picker, which stays open until the test answers or cancels it.
 */
#include "UI.Controls/ImportExport/ImportAssemblyDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "Platform/AppModel/Launcher.h"
#include "TestSupport/FakeLauncher.h"
#include "TestSupport/FakePickers.h"
#include "tests/UI.Controls/Dialogs/DialogTestFixture.h"

namespace Korvane::UI::Controls {
namespace {

using App::ContentDialogResult;
using App::DialogManager;
using App::DialogMode;
using ImportExport::ImportAssemblyViewModel;
using ModelCore::MTAssemblyImport;
using ModelCore::MTXRef;
using ModelCore::MTXRefLink;
using ModelCore::XRefLinkQuality;
using Testing::ProcessEventsUntil;

// The quality decides which group the reference lands in, while linked decides whether there is a
// file to import. The two are set independently, and want defaults to true, so an unlinked
// reference is selected unless the test says otherwise.
std::shared_ptr<MTXRef> Ref(std::string path, int identity, XRefLinkQuality quality, bool linked, bool want = true) {
  auto reference = std::make_shared<MTXRef>();
  reference->OriginalPath = std::move(path);
  reference->Identity = identity;
  reference->LinkQuality = quality;
  reference->WantImported = want;
  if (linked) reference->Link = std::make_shared<MTXRefLink>(MTXRefLink{"/copy/x", "/home/u/x.stp", 0, ""});
  return reference;
}

class ImportAssemblyDialogsTest : public Testing::DialogTest {
protected:
  // The callbacks only record that they ran; none of them prepares the assembly again. A test that
  // needs the state after a new prepare has to call UpdateFromModel itself. All view models made
  // in one test write to the same calls list.
  std::shared_ptr<ImportAssemblyViewModel> MakeViewModel(std::vector<std::shared_ptr<MTXRef>> xrefs) {
    auto vm = std::make_shared<ImportAssemblyViewModel>(
        nullptr, folderPicker, nullptr,
        [this](std::shared_ptr<ImportAssemblyViewModel>, std::shared_ptr<MTAssemblyImport>) { calls.push_back("folder"); },
        [this](std::shared_ptr<ImportAssemblyViewModel>, std::shared_ptr<MTAssemblyImport>) { calls.push_back("file"); },
        [this](std::shared_ptr<MTAssemblyImport>) { calls.push_back("continue"); },
        [this] { calls.push_back("cancel"); }, false);
    auto record = std::make_shared<MTAssemblyImport>();
    record->OriginalPath = "C:\\Proj\\bracket.sldasm";
    record->UserPath = "/home/user/designs/bracket.sldasm";
    record->XRefs = std::move(xrefs);
    vm->UpdateFromModel(record);
    return vm;
  }

  // Waits until the dialog is really the open one, so that later clicks and keys reach it. The
  // returned task is still pending at that point. The check is an EXPECT because a fatal gtest
  // assertion cannot be used in a function that returns a value.
  template <typename D>
  Task<ContentDialogResult> Show(const std::shared_ptr<D>& dialog) {
    auto shown = DialogManager::ShowAsync(dialog, DialogMode::Replace);
    EXPECT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
    return shown;
  }
  // sendEvent delivers the key synchronously and does not take ownership, so the event can live on
  // the stack. Deferred deletes are flushed afterwards so that objects released by the close are
  // gone before the test goes on.
  void PressEscape(QWidget* dialog) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &escape);
    Testing::FlushDeferredDeletes();
  }

  std::vector<std::string> calls;
  // Must be declared before folderPicker, whose initializer uses it: members are initialized in
  // declaration order. Tests answer this inner picker, while the view model sees only the wrapper
  // around it.
  std::shared_ptr<Korvane::Testing::ScriptedFolderPicker> platformFolderPicker =
      std::make_shared<Korvane::Testing::ScriptedFolderPicker>();
  std::shared_ptr<ImportExport::ImportFolderPicker> folderPicker =
      std::make_shared<ImportExport::ImportFolderPicker>(platformFolderPicker);
};

// One reference for each of three qualities fills three groups with one row each and leaves the
// unreliable group at 0. Only Plate is wanted, which gives 3 referenced and 1 selected.
TEST_F(ImportAssemblyDialogsTest, ImportDialogShowsTheGroupsAndCounts) {
  auto vm = MakeViewModel({Ref("Plate.stp", 0, XRefLinkQuality::Verified, true),
                           Ref("Pin.stp", 1, XRefLinkQuality::Mismatched, true, false),
                           Ref("Bolt.stp", 2, XRefLinkQuality::Missing, false, false)});
  vm->SetAssemblyPartFolder("/home/user/designs");
  auto dialog = Platform::UI::MakeDialog<ImportAssemblyDialog>(vm);
  auto shown = Show(dialog);
  EXPECT_EQ(dialog->Title(), Q("AssemblyLoader.ImportAssembly.title.Win"));
  EXPECT_EQ(dialog->RootAssemblyNameText->text(), "bracket.sldasm");
  EXPECT_EQ(dialog->AssemblyPartFolderText->text(), "/home/user/designs");
  EXPECT_EQ(dialog->MatchingComponents->Total(), 1);
  EXPECT_EQ(dialog->MismatchedComponents->Total(), 1);
  EXPECT_EQ(dialog->MissingComponents->Total(), 1);
  EXPECT_EQ(dialog->UnreliableComponents->Total(), 0);
  EXPECT_EQ(dialog->ReferencedCountTextBlock->text(), "3");
  EXPECT_EQ(dialog->SelectedCountTextBlock->text(), "1");
  EXPECT_TRUE(dialog->PrimaryButton()->isEnabled());

  // Selecting the missing one makes the assembly not importable; the counts follow.
  vm->MissingXRefs()[0]->SetWantImported(true);
  EXPECT_FALSE(dialog->PrimaryButton()->isEnabled());
  EXPECT_EQ(dialog->SelectedCountTextBlock->text(), "2");
  vm->MissingXRefs()[0]->SetWantImported(false);

  // A re-prepare in progress disables the whole dialog.
  vm->SetIsLoading(true);
  EXPECT_FALSE(dialog->isEnabled());
  vm->SetIsLoading(false);
  EXPECT_TRUE(dialog->isEnabled());

  // Confirming must record "continue" alone. The dialog closes on this path too, so an added
  // "cancel" would mean that the close was mistaken for a dismissal.
  Click(dialog->PrimaryButton());
  ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"continue"}));
  EXPECT_FALSE(dialog->IsAttached());
}

TEST_F(ImportAssemblyDialogsTest, EveryOtherCloseCancelsOnce) {
  enum class How { Escape, SecondaryButton, Replaced };
  for (How how : {How::Escape, How::SecondaryButton, How::Replaced}) {
    SCOPED_TRACE(static_cast<int>(how));
    // The list belongs to the fixture and is shared by all passes of the loop, so each pass has to
    // start with it empty.
    calls.clear();
    auto vm = MakeViewModel({Ref("Pin.stp", 0, XRefLinkQuality::Mismatched, true)});
    auto dialog = Platform::UI::MakeDialog<ImportAssemblyDialog>(vm);
    auto shown = Show(dialog);
    std::shared_ptr<ImportAssemblyFailedDialog> failed;
    if (how == How::Escape) PressEscape(dialog.get());
    if (how == How::SecondaryButton) Click(dialog->SecondaryButton());
    if (how == How::Replaced) {
      // A failed prepare while the dialog is open: the failed dialog takes its place.
      failed = Platform::UI::MakeDialog<ImportAssemblyFailedDialog>("bracket.sldasm", "The file is broken.");
      DialogManager::ShowAsync(failed, DialogMode::Replace);
      ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == failed.get(); }));
    }
    ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
    EXPECT_EQ(calls, (std::vector<std::string>{"cancel"}));
    EXPECT_FALSE(dialog->IsAttached());
    // Drops the test's reference and runs pending deletes, so that any cancel sent on destruction
    // would show up in the count below.
    dialog.reset();
    Testing::FlushDeferredDeletes();
    EXPECT_EQ(calls.size(), 1u) << "destroying a closed dialog cancels nothing more";
    // Set only in the Replaced pass. The failed dialog is still open there and is hidden before
    // the test ends.
    if (failed) {
      EXPECT_EQ(failed->AssemblyTextBlock->text(), "bracket.sldasm");
      EXPECT_EQ(failed->ErrorTextBlock->text(), "The file is broken.");
      EXPECT_EQ(failed->Title(), Q("Import.Failure.title"));
      EXPECT_EQ(failed->CloseButton()->text(), Q("General.close"));
      failed->Hide();
      Testing::FlushDeferredDeletes();
    }
  }
}

// The single reference is wanted but has no link, so there is nothing that could be imported and
// the primary button stays disabled.
TEST_F(ImportAssemblyDialogsTest, ContinueIsOffWhileNothingImportable) {
  auto vm = MakeViewModel({Ref("Pin.stp", 0, XRefLinkQuality::Missing, false)});
  auto dialog = Platform::UI::MakeDialog<ImportAssemblyDialog>(vm);
  auto shown = Show(dialog);
  EXPECT_FALSE(dialog->PrimaryButton()->isEnabled());
  dialog->Hide();
  ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
}

// The answered folder is shown at once and the "folder" callback runs, but the dialog stays
// disabled because the callback here only records. Passing the same record to UpdateFromModel
// plays the part of the finished prepare and enables it again.
TEST_F(ImportAssemblyDialogsTest, BrowseInTheImportDialogGrantsAnotherFolder) {
  auto vm = MakeViewModel({Ref("Pin.stp", 0, XRefLinkQuality::Missing, false)});
  auto dialog = Platform::UI::MakeDialog<ImportAssemblyDialog>(vm);
  auto shown = Show(dialog);
  Click(dialog->BrowseButton);
  ASSERT_TRUE(platformFolderPicker->IsOpen());
  platformFolderPicker->Answer(home);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !calls.empty(); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"folder"}));
  EXPECT_EQ(dialog->AssemblyPartFolderText->text(), QString::fromStdString(home.string()));
  EXPECT_FALSE(dialog->isEnabled()) << "until the re-prepared record arrives";
  vm->UpdateFromModel(vm->Model());
  EXPECT_TRUE(dialog->isEnabled());
  dialog->Hide();
  ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
}

TEST_F(ImportAssemblyDialogsTest, FolderAccessDialogStaysWithoutAFolderAndGoesWithOne) {
  auto vm = MakeViewModel({Ref("Pin.stp", 0, XRefLinkQuality::Missing, false)});
  auto dialog = Platform::UI::MakeDialog<ImportAssemblyFolderAccessPermissionDialog>(vm);
  auto shown = Show(dialog);
  EXPECT_EQ(dialog->Title(), Q("AssemblyLoader.FolderAccessDialog.title.Win"));
  EXPECT_EQ(dialog->RootAssemblyNameText->text(), "bracket.sldasm");
  // isVisibleTo asks whether the button itself is hidden, whatever the state of the dialog's own
  // window. This dialog offers its choices through its own SelectButton and CancelButton instead.
  EXPECT_FALSE(dialog->PrimaryButton()->isVisibleTo(dialog.get()));

  // A cancelled picker is not an answer: the dialog stays open and usable and no callback runs, so
  // the user can try again.
  Click(dialog->SelectButton);
  platformFolderPicker->Cancel();
  Testing::FlushDeferredDeletes();
  EXPECT_FALSE(shown.IsCompleted());
  EXPECT_TRUE(dialog->isEnabled());
  EXPECT_TRUE(calls.empty());

  // The second attempt gets a folder. The dialog then closes by itself, and calls holds "folder"
  // without a "cancel" from that close.
  Click(dialog->SelectButton);
  platformFolderPicker->Answer(home);
  ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"folder"}));
  EXPECT_FALSE(dialog->IsAttached());
}

TEST_F(ImportAssemblyDialogsTest, FolderAccessDialogCancelAndLearnMore) {
  auto launcher = std::make_shared<Platform::AppModel::Fakes::FakeLauncher>();
  // The launcher is process-wide state, so the fake is taken out again at the end of the test.
  Platform::AppModel::Launcher::SetCurrent(launcher);
  auto vm = MakeViewModel({Ref("Pin.stp", 0, XRefLinkQuality::Missing, false)});
  auto dialog = Platform::UI::MakeDialog<ImportAssemblyFolderAccessPermissionDialog>(vm);
  auto shown = Show(dialog);
  Click(dialog->LearnMoreButton);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !launcher->launched.empty(); }));
  EXPECT_NE(launcher->launched[0].find("/hc/en-us/articles/7874501326108"), std::string::npos);
  Click(dialog->CancelButton);
  ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"cancel"}));
  // The dialog is already closed but still held by the shared pointer, so the event has a valid
  // target. The late Escape must not add a second "cancel".
  PressEscape(dialog.get());
  EXPECT_EQ(calls.size(), 1u);
  Platform::AppModel::Launcher::SetCurrent(nullptr);
}

// Loading marks a grant that is being processed. Being replaced in that state is the normal step
// to the next dialog, so no cancel may be recorded, unlike the replaced import dialog above.
TEST_F(ImportAssemblyDialogsTest, FolderAccessDialogReplacedWhileTheGrantIsPreparedDoesNotCancel) {
  auto vm = MakeViewModel({Ref("Pin.stp", 0, XRefLinkQuality::Missing, false)});
  auto dialog = Platform::UI::MakeDialog<ImportAssemblyFolderAccessPermissionDialog>(vm);
  auto shown = Show(dialog);
  vm->SetIsLoading(true);
  auto next = Platform::UI::MakeDialog<ImportAssemblyDialog>(MakeViewModel({}));
  auto nextShown = Show(next);
  ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  // Checked before next is hidden, because both view models write to the same list.
  EXPECT_TRUE(calls.empty());
  next->Hide();
  ASSERT_TRUE(ProcessEventsUntil([&] { return nextShown.IsCompleted(); }));
}

}  // namespace
}  // namespace Korvane::UI::Controls
