/*
 * Runs the conflict dialogs from the first choice to the controller's call without a user
 * interface. The factory keeps each dialog and the hooks the flow hands over; a test chooses
 * through those hooks or the view model, and closing a dialog completes the task the flow is
 * waiting on. The flow moves on through a manual dispatcher, so the queue has to run before the
 * next dialog can be looked up. The project storage works in a temporary home, while the
 * controller is a fake that notes its calls as strings.
 */
#include "AppLogic/Dashboard/SyncResolveConflictFlow.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTProjectStorage.h"
#include "TestSupport/FakeSyncController.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Dashboard {
namespace {

using ModelCore::MTProjectID;
using Strategy = ModelCore::SyncConflictResolutionStrategy;
using Kind = SyncResolveConflictFlow::Dialog;

// A dialog the test answers: shown until the test closes it, or skipped.
struct ScriptedDialog : ISyncResolveConflictDialog {
  explicit ScriptedDialog(std::string name) : name(std::move(name)) {}
  // The task stays pending until Close or Skip answers it, and for that time showing holds a
  // value, which is how a test sees that the dialog is open.
  Task<bool> TryShowAsync() override {
    showing.emplace();
    return showing->Task();
  }
  void Hide() override { Close(); }
  void Close() {
    // The member is emptied before the task completes, so whatever runs in answer already finds
    // the dialog closed, and a second Close or Skip has nothing left to do.
    if (auto open = std::exchange(showing, std::nullopt)) open->TrySetResult(true);
  }
  void Skip() {
    // False tells the flow that the dialog never came up; one that was shown and then closed gives
    // true.
    if (auto open = std::exchange(showing, std::nullopt)) open->TrySetResult(false);
  }
  std::string name;
  std::optional<TaskCompletionSource<bool>> showing;
};

// Keeps every dialog the flow asks for, with the hooks it hands over.
struct RecordingDialogs : ISyncResolveConflictDialogFactory {
  // Each request replaces the stored view model and hook, so a test has to use them for the dialog
  // that was asked for last.
  std::shared_ptr<ISyncResolveConflictDialog> CreateSelectDialog(std::shared_ptr<SyncResolveConflictViewModel> vm,
                                                                 std::function<void(Strategy)> selected) override {
    viewModel = std::move(vm);
    strategySelected = std::move(selected);
    return Made("Select");
  }
  // No view model comes with this dialog, so the one from the selection stays in place for the
  // tests to read.
  std::shared_ptr<ISyncResolveConflictDialog> CreateConfirmSelectedDialog(std::function<void()> keep) override {
    keepSelected = std::move(keep);
    return Made("ConfirmSelected");
  }
  std::shared_ptr<ISyncResolveConflictDialog> CreateConfirmBothDialog(std::shared_ptr<SyncResolveConflictViewModel> vm) override {
    viewModel = std::move(vm);
    return Made("ConfirmBoth");
  }
  std::shared_ptr<ScriptedDialog> Made(const char* name) {
    made.push_back(std::make_shared<ScriptedDialog>(name));
    return made.back();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& dialog : made) names.push_back(dialog->name);
    return names;
  }
  std::vector<std::shared_ptr<ScriptedDialog>> made;
  std::shared_ptr<SyncResolveConflictViewModel> viewModel;
  std::function<void(Strategy)> strategySelected;
  std::function<void()> keepSelected;
};

class SyncResolveConflictFlowTest : public Analytics::Testing::AnalyticsTest {
protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    // Comes before the strings are loaded, so that they are read from the source tree's assets.
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    Dispatcher::SetCurrent(dispatcher);
    ASSERT_TRUE(ModelCore::MTProjectStorage::Configure(home.Path() / "projects", home.Path() / "support") ==
                ModelCore::ProjectStorageInitializeResult::Success);
    storage = ModelCore::MTProjectStorage::Instance();
    // Storage and controller are passed as functions that read the fixture's members, so the flow
    // gets the value at the moment it asks. They capture the fixture, which is why TearDown
    // releases the flow first.
    flow = std::make_shared<SyncResolveConflictFlow>(
        SyncResolveConflictFlow::Dependencies{[this] { return storage; }, [this] { return controller; }, dialogs});
  }
  void TearDown() override {
    // A dialog still on screen ends, so that nothing waits on it.
    for (const auto& dialog : dialogs->made) dialog->Skip();
    // Lets the flow react to the skipped dialog and finish while its storage is still configured.
    dispatcher->RunUntilIdle();
    flow.reset();
    // A test may have installed an action that refers to its own locals, which are gone by now; an
    // empty one takes its place.
    Workspace::WorkspaceKernelInterop::SetCloseProjectAction({});
    ModelCore::MTProjectStorage::Reset();
    dispatcher->Clear();
    Dispatcher::SetCurrent(nullptr);
    unsetenv("KORVANE_ASSETS");
    AnalyticsTest::TearDown();
  }

  // A design edited here whose cloud counterpart moved on meanwhile.
  MTProjectID ConflictedDesign(const std::string& title, std::int64_t localMs, std::int64_t remoteMs) {
    auto id = *storage->CreateProject("u1");
    storage->RenameProject(id, title);
    // Set after the rename, so that localMs holds whatever time the rename leaves behind. Together
    // with remoteMs it decides which side counts as newer.
    storage->SetLastModifiedAt(id, DateTimeOffset::FromUnixMilliseconds(localMs));
    storage->LinkRemote(id, ModelCore::MTRemoteProjectID{"r-" + title});
    storage->SetRemoteVersion(id, 2, std::string(64, 'a'), DateTimeOffset::FromUnixMilliseconds(remoteMs));
    return id;
  }

  // Runs the queue until the flow waits again, then returns the dialog made last, or null if there
  // was none. That dialog may already be closed, so a caller that needs an open one also checks
  // showing.
  std::shared_ptr<ScriptedDialog> Shown() {
    dispatcher->RunUntilIdle();
    return dialogs->made.empty() ? nullptr : dialogs->made.back();
  }

  Testing::TemporaryHome home{"korvane-conflict-flow"};
  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<ModelCore::IMTProjectStorage> storage;
  std::shared_ptr<Korvane::Testing::FakeSyncController> controller = std::make_shared<Korvane::Testing::FakeSyncController>();
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
  std::shared_ptr<SyncResolveConflictFlow> flow;
};

TEST_F(SyncResolveConflictFlowTest, EachPathEndsWithItsDecision) {
  // One step: "local"/"remote" click a card (the view's selection), "keep" the keep-selected
  // button, "both" the keep-both button, "confirm" the confirmation's primary action, "close"
  // the open dialog closing without a choice, "save <name>" the keep-both dialog's save.
  struct Row {
    const char* name;
    std::vector<std::string> steps;
    std::vector<std::string> dialogsShown;
    // Each entry ends with the strategy's number and the copy's name: 0 keeps the local version, 1
    // the remote one and 2 both. The name is empty for the first two, which leaves the space at
    // the end.
    std::vector<std::string> controllerCalls;
  };
  const std::vector<Row> rows{
      {"keep local", {"local", "keep", "confirm"}, {"Select", "ConfirmSelected"}, {"ResolveConflict $id 0 "}},
      {"keep remote", {"remote", "keep", "confirm"}, {"Select", "ConfirmSelected"}, {"ResolveConflict $id 1 "}},
      {"keep both as typed", {"both", "save Bracket copy"}, {"Select", "ConfirmBoth"}, {"ResolveConflict $id 2 Bracket copy"}},
      {"cancel the selection", {"close"}, {"Select"}, {}},
      {"cancel the confirmation, then keep local",
       {"remote", "keep", "close", "local", "keep", "confirm"},
       {"Select", "ConfirmSelected", "Select", "ConfirmSelected"},
       {"ResolveConflict $id 0 "}},
      {"cancel keep both, then cancel", {"both", "close", "close"}, {"Select", "ConfirmBoth", "Select"}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    controller->calls.clear();
    // One flow serves all rows, so the recorders are emptied for the names and calls to belong to
    // this row alone.
    dialogs->made.clear();
    const auto id = ConflictedDesign("Bracket", 1000, 2000);
    flow->ShowForWorkspace(id);
    for (const auto& step : row.steps) {
      auto dialog = Shown();
      ASSERT_TRUE(dialog && dialog->showing) << step;
      // Looked up again at each step, since the flow may have asked for a dialog with another view
      // model in the meantime.
      auto& vm = *dialogs->viewModel;
      if (step == "local") vm.SetConflictResolutionStrategy(Strategy::KeepLocal);
      if (step == "remote") vm.SetConflictResolutionStrategy(Strategy::KeepRemote);
      // The test does not close the selection here: calling the hook has to be enough for the flow
      // to move on to the confirmation.
      if (step == "keep") dialogs->strategySelected(vm.ConflictResolutionStrategy());
      if (step == "both") {
        vm.SetConflictResolutionStrategy(Strategy::KeepBoth);
        dialogs->strategySelected(Strategy::KeepBoth);
      }
      if (step == "confirm") {
        // The decision comes before the closing. A confirmation that closes without it counts as
        // cancelled and leads back to the selection, as in the row that cancels and then keeps
        // local.
        dialogs->keepSelected();
        dialog->Close();
      }
      if (step == "close") dialog->Close();
      if (step.starts_with("save ")) {
        vm.SetDuplicateName(step.substr(5));
        // Called before the dialog closes, or the closing would count as a cancel. The task is
        // held and not awaited; the queue runs after the steps.
        auto resolving = vm.Resolve();
        dialog->Close();
      }
    }
    dispatcher->RunUntilIdle();
    EXPECT_EQ(dialogs->Names(), row.dialogsShown);
    std::vector<std::string> expected;
    // The id is not known until the design exists, so the table says $id and its three characters
    // are replaced here. The loop variable is a copy, which leaves the table as it was.
    for (auto call : row.controllerCalls) expected.push_back(call.replace(call.find("$id"), 3, id.Value));
    EXPECT_EQ(controller->calls, expected);
    EXPECT_FALSE(flow->CurrentDialog());  // the flow is over, ready for the next
  }
}

TEST_F(SyncResolveConflictFlowTest, ConfirmationBackToTheSelectionKeepsTheChoice) {
  flow->ShowForWorkspace(ConflictedDesign("Hinge", 1000, 2000));
  Shown();
  dialogs->viewModel->SetConflictResolutionStrategy(Strategy::KeepRemote);
  dialogs->strategySelected(Strategy::KeepRemote);
  Shown()->Close();  // the confirmation, cancelled
  // This call runs the queue, so the flow notices the cancelled confirmation and asks for a second
  // selection dialog.
  ASSERT_EQ(Shown()->name, "Select");
  EXPECT_EQ(dialogs->viewModel->ConflictResolutionStrategy(), Strategy::KeepRemote);
  EXPECT_TRUE(dialogs->viewModel->IsKeepSelectedEnabled());
}

TEST_F(SyncResolveConflictFlowTest, KeepBothProposesAFreshNameEachTime) {
  flow->ShowForWorkspace(ConflictedDesign("Hinge", 1000, 2000));
  Shown();
  dialogs->strategySelected(Strategy::KeepBoth);
  Shown();
  EXPECT_EQ(dialogs->viewModel->DuplicateName(), "Hinge (this PC)");
  // An edited name that is then cancelled must not come back; the second round proposes the
  // default again.
  dialogs->viewModel->SetDuplicateName("Edited");
  Shown()->Close();
  Shown();  // the selection again, nothing selected
  // Unlike a cancelled confirmation, which keeps the chosen card, coming back from keep-both
  // leaves this button off.
  EXPECT_FALSE(dialogs->viewModel->IsKeepSelectedEnabled());
  dialogs->strategySelected(Strategy::KeepBoth);
  Shown();
  EXPECT_EQ(dialogs->viewModel->DuplicateName(), "Hinge (this PC)");
}

TEST_F(SyncResolveConflictFlowTest, TheFlowEndsOnlyOnceTheDecisionIsHandedOver) {
  // The editor's design takes a while to close: the confirmation has hidden, the selection must
  // not come back meanwhile, and the controller hears the decision after the close.
  Workspace::WorkspaceKernelInterop::CompletionCallback pendingClose;
  // Stores the completion and does not call it, which holds the flow at the point where it waits
  // for the editor to close the design.
  Workspace::WorkspaceKernelInterop::SetCloseProjectAction(
      [&](Workspace::WorkspaceKernelInterop::CompletionCallback done) { pendingClose = std::move(done); });
  const auto id = ConflictedDesign("Hinge", 1000, 2000);
  flow->ShowForWorkspace(id);
  Shown();
  dialogs->viewModel->SetConflictResolutionStrategy(Strategy::KeepLocal);
  dialogs->strategySelected(Strategy::KeepLocal);
  auto confirmation = Shown();
  dialogs->keepSelected();
  confirmation->Close();
  dispatcher->RunUntilIdle();
  // The queue is empty and still there is no third dialog and no call, so the flow is waiting for
  // the close alone.
  EXPECT_EQ(dialogs->Names(), (std::vector<std::string>{"Select", "ConfirmSelected"}));
  EXPECT_TRUE(controller->calls.empty());
  flow->ShowForWorkspace(id);  // still in the flow: ignored
  ASSERT_TRUE(pendingClose);
  pendingClose();
  dispatcher->RunUntilIdle();
  EXPECT_EQ(controller->calls, (std::vector<std::string>{"ResolveConflict " + id.Value + " 0 "}));
  EXPECT_FALSE(flow->CurrentDialog());
  // Still two: neither the ignored request nor the end of the flow opened another dialog.
  EXPECT_EQ(dialogs->made.size(), 2u);
}

TEST_F(SyncResolveConflictFlowTest, NothingToResolveOrNoRoomShowsNothing) {
  auto plain = *storage->CreateProject("u1");
  flow->ShowForWorkspace(plain);  // no cloud counterpart
  flow->ShowForWorkspace(MTProjectID{"gone"});
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(dialogs->made.empty());
  // The event that reports the dialog as shown must not appear for designs that have no conflict.
  EXPECT_TRUE(tool->events.empty());

  // Another dialog is open: the selection is skipped and the design stays in conflict.
  const auto id = ConflictedDesign("Hinge", 1000, 2000);
  flow->ShowForWorkspace(id);
  flow->ShowForWorkspace(id);  // a second tap while the first is due: ignored
  // Running the queue brings up the first request's dialog; answering it with false ends the flow
  // without another try.
  Shown()->Skip();
  dispatcher->RunUntilIdle();
  EXPECT_EQ(dialogs->made.size(), 1u);
  EXPECT_FALSE(flow->CurrentDialog());
  EXPECT_TRUE(controller->calls.empty());
}

TEST_F(SyncResolveConflictFlowTest, CardsFollowTheStorage) {
  const auto id = ConflictedDesign("Hinge", 5000, 2000);
  // Delivers what the set-up queued before the view model exists, so the updates checked below
  // come from the changes made there.
  dispatcher->RunUntilIdle();
  auto vm = SyncResolveConflictViewModel::CreateForWorkspace(storage, controller, id);
  ASSERT_TRUE(vm);
  auto& cards = vm->ConflictingRevisions();
  ASSERT_EQ(cards.Count(), 2u);
  // Card 0 is the local version and card 1 the cloud's. Here 5000 against 2000 makes the local one
  // newer; the remote version dated 9000 turns that round below.
  EXPECT_EQ(cards[0]->LastModifiedAt(), DateTimeOffset::FromUnixMilliseconds(5000));
  EXPECT_EQ(cards[1]->LastModifiedAt(), DateTimeOffset::FromUnixMilliseconds(2000));
  EXPECT_TRUE(vm->IsLocalNewer());
  EXPECT_EQ(vm->RemoteEditingPlatform(), ModelCore::EditingPlatform::Unknown);
  EXPECT_EQ(OnlyEvent().Name(), "conflict_resolution_modal_shown");

  auto remoteBefore = cards[1];
  storage->RenameProject(id, "Hinge v2");
  storage->SetRemoteVersion(id, 3, std::string(64, 'b'), DateTimeOffset::FromUnixMilliseconds(9000));
  dispatcher->RunUntilIdle();
  EXPECT_EQ(cards[0]->Title(), "Hinge v2");
  // A new remote version brings a new card object, so a card held from before no longer belongs to
  // the list.
  EXPECT_NE(cards[1], remoteBefore);
  EXPECT_EQ(cards[1]->Title(), "Hinge v2") << "the cloud's title not known: this one's";
  EXPECT_FALSE(vm->IsLocalNewer());
  // Renamed in the other home too: each card has its own version's title.
  storage->SetRemoteVersion(id, 4, std::string(64, 'c'), DateTimeOffset::FromUnixMilliseconds(9500), "Hinge (other home)");
  dispatcher->RunUntilIdle();
  EXPECT_EQ(cards[0]->Title(), "Hinge v2");
  EXPECT_EQ(cards[1]->Title(), "Hinge (other home)");

  vm->Dispose();  // no longer listening
  storage->RenameProject(id, "Hinge v3");
  dispatcher->RunUntilIdle();
  // The card keeps the title it had when the view model was disposed, although the storage has
  // moved on to v3.
  EXPECT_EQ(cards[0]->Title(), "Hinge v2");
}

TEST_F(SyncResolveConflictFlowTest, TheKeptCopyIsNamedAsTypedUpToTheLongestName) {
  const auto id = ConflictedDesign("Hinge", 1000, 2000);
  auto vm = SyncResolveConflictViewModel::CreateForWorkspace(storage, controller, id);
  vm->SetConflictResolutionStrategy(Strategy::KeepBoth);
  std::string longName = "  <b>" + std::string(300, 'x');
  // The spaces and the brackets go through as typed and only the length is cut: 5 + 300 makes 305
  // characters, of which the controller gets the first 255.
  vm->SetDuplicateName(longName);
  auto resolving = vm->Resolve();
  dispatcher->RunUntilIdle();
  ASSERT_TRUE(vm->IsResolved());
  EXPECT_EQ(controller->calls,
            (std::vector<std::string>{"ResolveConflict " + id.Value + " 2 " + longName.substr(0, 255)}));
  EXPECT_EQ(tool->events.back().Name(), "conflict_resolve_action_clicked");
}

}  // namespace
}  // namespace Korvane::Dashboard
