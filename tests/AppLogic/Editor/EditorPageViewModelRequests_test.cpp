/*
 * Checks how the editor page view model arbitrates requests to show something: popovers, floating
 * panels, command search, dialogs and the component's import and export. A popover holds a single
 * slot, panels are kept in a list with an entry per request, and dialogs are passed to whoever
 * listens. Most tests watch both the resulting state and the change events, as a request that is
 * dropped must leave no trace in either. The last test builds its own view model, with a scripted
 * file picker and an account it can sign in and out.
 */
#include <gtest/gtest.h>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/ImportExport/ImportFilePicker.h"
#include "AppLogic/NonModals/ICommandSearchBlockingNonModalViewModel.h"
#include "TestSupport/FakePickers.h"
#include "tests/AppLogic/Editor/EditorTestSupport.h"

namespace Korvane::Editor::Testing {
namespace {

using Platform::AppModel::Point;

using EditorRequestsTest = EditorTest;

// Empty types that differ only in the interface they implement, which is all vm can tell them
// apart by. A Keypad can report that it is done through PopoverDone, a Plain popover is shown
// without a done action.
struct Keypad : Overlay::IPopoverViewModelWithPopoverDone {};
struct Plain : Overlay::IPopoverViewModel {};
// Its interface alone makes it block command search while shown. Panel below is the counterpart
// that does not.
struct TextPanel : NonModals::ICommandSearchBlockingNonModalViewModel {};
struct Panel : Layout::INonModalViewModel {};

// Popover requests, one at a time, and their done actions.
TEST_F(EditorRequestsTest, OnePopoverAtATimeAndItsDoneActionOnce) {
  auto first = std::make_shared<Keypad>();
  auto second = std::make_shared<Keypad>();
  // Done actions and popover changes write to the same log, so their relative order is checked:
  // the done action runs before the slot becomes empty.
  std::vector<std::string> log;
  auto s = vm->PopoverDataChanged.Subscribe([&](const Overlay::PopoverData& old, const Overlay::PopoverData& now) {
    log.push_back(std::string(old.ViewModel ? "shown" : "none") + "->" + (now.ViewModel ? "shown" : "none"));
  });

  // The rows are steps of one story, not separate cases. Each act continues from the state left by
  // the previous one, and expected is the whole log so far, so an act without effect repeats the
  // list above it.
  struct Row {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> expected;  // the log after the act
  };
  const Row rows[] = {
      {"first is shown", [&] { vm->ShowPopOver(first, [&] { log.push_back("first done"); }, Point{5, 6}); },
       {"none->shown"}},
      {"second is dropped", [&] { vm->ShowPopOver(second, [&] { log.push_back("second done"); }, Point{}); },
       {"none->shown"}},
      {"a dropped popover's done changes nothing", [&] { second->PopoverDone.Raise(); }, {"none->shown"}},
      {"done closes it once", [&] { first->PopoverDone.Raise(); }, {"none->shown", "first done", "shown->none"}},
      {"closing again does nothing", [&] { vm->CloseCurrentPopover(); }, {"none->shown", "first done", "shown->none"}},
      {"a plain popover", [&] { vm->ShowPopOver(std::make_shared<Plain>(), Point{1, 1}); },
       {"none->shown", "first done", "shown->none", "none->shown"}},
      {"the closed popover's late done leaves it", [&] { first->PopoverDone.Raise(); },
       {"none->shown", "first done", "shown->none", "none->shown"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.act();
    EXPECT_EQ(log, row.expected);
  }
  // Point 1,1 belongs to the plain popover, so the late done of the first one did not close its
  // successor.
  EXPECT_EQ(vm->PopoverData().Position, (Point{1, 1}));
}

TEST_F(EditorRequestsTest, SharingReplacesAKeypadOnceAndHidesOnlyItself) {
  OpenDesignInStorage();
  OpenModel();
  // Creates the sharing view model for the open design. Without it there would be nothing to show
  // in the popover.
  vm->StartObservingProjectSyncState();
  int keypadDone = 0;
  vm->ShowPopOver(std::make_shared<Keypad>(), [&] { ++keypadDone; }, Point{});
  // Unlike an ordinary second popover, which is dropped, sharing closes the one in its way and
  // runs its done action once.
  vm->TryShowSharingPopover();
  EXPECT_EQ(keypadDone, 1);
  EXPECT_EQ(vm->PopoverData().ViewModel, std::static_pointer_cast<Overlay::IPopoverViewModel>(vm->SharingVM()));
  int changes = 0;
  auto s = vm->PopoverDataChanged.Subscribe([&](const auto&, const auto&) { ++changes; });
  vm->TryShowSharingPopover();
  // Sharing is already in the slot, so asking again must neither close and reopen it nor notify
  // anyone.
  EXPECT_EQ(changes, 0);
  vm->TryHideSharingPopover();
  EXPECT_EQ(vm->PopoverData().ViewModel, nullptr);

  vm->ShowPopOver(std::make_shared<Plain>(), Point{});
  vm->TryHideSharingPopover();  // another popover stays
  EXPECT_NE(vm->PopoverData().ViewModel, nullptr);
}

TEST_F(EditorRequestsTest, SharingNeedsTheModelEditorAndVisibleSync) {
  OpenDesignInStorage();
  // The design is open and observed, so the editor is the one condition missing in the first
  // attempt. In the second the editor is ready and sync is hidden instead.
  vm->StartObservingProjectSyncState();
  vm->TryShowSharingPopover();  // no editor yet
  EXPECT_EQ(vm->PopoverData().ViewModel, nullptr);
  OpenModel();
  sync->visible = false;
  vm->TryShowSharingPopover();
  EXPECT_EQ(vm->PopoverData().ViewModel, nullptr);
}

TEST_F(EditorRequestsTest, PanelsAreKeptPerRequestAndHiddenOneAtATime) {
  auto panel = std::make_shared<Panel>();
  std::vector<UI::Controls::CollectionChange> changes;
  auto s = vm->Changed().Subscribe([&](auto&, const UI::Controls::VectorChangedEventArgs& args) {
    changes.push_back(args.GetCollectionChange());
  });
  // The two requests for the same panel differ in their offset, which later reveals which of the
  // entries was removed.
  vm->Show(panel, Point{3, 4});
  vm->Show(panel);
  vm->Hide(panel);
  EXPECT_EQ(vm->NonModalData().Count(), 1u);
  // One Hide undoes one Show: after two requests the panel is still shown by the remaining entry.
  EXPECT_TRUE(vm->IsShown(panel));
  EXPECT_FALSE(vm->NonModalData()[0]->InitialOffset);  // the first entry went
  vm->Hide(std::make_shared<Panel>());                 // not shown: nothing
  // Two insertions and one removal: hiding a panel that is not in the list must not raise a
  // change.
  EXPECT_EQ(changes, (std::vector<UI::Controls::CollectionChange>{UI::Controls::CollectionChange::ItemInserted,
                                                                   UI::Controls::CollectionChange::ItemInserted,
                                                                   UI::Controls::CollectionChange::ItemRemoved}));
}

TEST_F(EditorRequestsTest, ATextPanelBlocksCommandSearchUntilItGoesOrTheEditorChanges) {
  OpenModel();
  auto text = std::make_shared<TextPanel>();
  // An ordinary panel comes first to show that blocking depends on the kind of panel and not on
  // the list being filled.
  vm->Show(std::make_shared<Panel>());
  EXPECT_FALSE(vm->ShouldBlockCommandSearch());
  vm->Show(text);
  EXPECT_TRUE(vm->ShouldBlockCommandSearch());
  EXPECT_FALSE(vm->CanShowCommandSearchOrProjectSidebar());
  vm->OpenCommandSearchIfPossible(ModelCore::CommandOpenFrom::Shortcut, Point{}, "");
  // The refused request must stop before the command store, not merely be ignored when the command
  // comes back.
  EXPECT_TRUE(commandStore->PerformedCommands().empty());
  vm->Hide(text);
  EXPECT_FALSE(vm->ShouldBlockCommandSearch());
  // Shown again without a Hide afterwards, so it is the change of editor that has to lift the
  // block.
  vm->Show(text);
  Report(EditorType::Drawings, LoadingState::Ready);
  EXPECT_FALSE(vm->ShouldBlockCommandSearch());
}

// What keeps command search closed besides panels.
TEST_F(EditorRequestsTest, CommandSearchStaysClosedWhileLoadingOrInteracting) {
  struct Row {
    const char* name;
    bool loading, interacting;
    bool can;
  };
  const Row rows[] = {
      {"free", false, false, true}, {"loading", true, false, false}, {"interacting", false, true, false}};
  // Both conditions are set in every row, also to false, so that nothing carries over: the third
  // row has to end the loading of the second.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    vm->ProgressTracker()->SetLoadingWorkspaceInfo(row.loading ? std::make_shared<ImportExport::LoadingWorkspaceInfo>() : nullptr);
    app->UserInteractivityChanged.Raise(row.interacting);
    EXPECT_EQ(vm->CanShowCommandSearchOrProjectSidebar(), row.can);
  }
}

TEST_F(EditorRequestsTest, DialogRequestsGoToThePage) {
  std::vector<std::shared_ptr<Dialogs::IDialogViewModel>> requested;
  // This dialog must not be kept for later listeners. If it were, it would appear in requested
  // beside the second one.
  vm->OpenDialog(std::make_shared<Dialogs::IDialogViewModel>());  // nobody listens: dropped
  auto s = vm->DialogRequested.Subscribe([&](auto dialog) { requested.push_back(dialog); });
  auto dialog = std::make_shared<Dialogs::IDialogViewModel>();
  vm->OpenDialog(dialog);
  EXPECT_EQ(requested, (std::vector<std::shared_ptr<Dialogs::IDialogViewModel>>{dialog}));
}

// The account as the editor hands it to its overlay.
struct Account : Analytics::ISignedInUser {
  std::optional<std::string> SignedInUserID() const override { return user; }
  Subscription SubscribeSignedInUserChanged(std::function<void(std::optional<std::string>)> changed) override {
    return userChanged.Subscribe(std::move(changed));
  }
  std::optional<std::string> user;
  Event<std::optional<std::string>> userChanged;
};

// An onboarding record that is finished or not.
struct Onboarding : Korvane::Onboarding::IOnboardingFlowService {
  explicit Onboarding(bool done) : done(done) {}
  void Initialize() override {}
  std::optional<Korvane::Onboarding::OnboardingFlowStep> NextStep(Korvane::Onboarding::OnboardingFlowStepSource) override {
    return std::nullopt;
  }
  bool HasCompletedOnboarding() override { return done; }
  void CompleteTutorial(ModelCore::ModelingSetupEnum) override {}
  void CompleteWorkSurvey(std::optional<Korvane::Account::SurveyAppUsageAnswers>, std::optional<Korvane::Account::SurveyWork3DUsageAnswers>,
                          std::optional<Korvane::Account::SurveyCompanyScopeAnswers>) override {}
  void CompleteGetStartedDialog() override {}
  bool done;
};

// The model editor's import and export requests reach the importer's file picker and the export
// dialog once each, for a signed-in user whose onboarding is finished or who has no onboarding
// flow; otherwise they are ignored.
TEST_F(EditorRequestsTest, TheComponentsImportAndExportOpenThePickerOrTheDialogOnce) {
  auto picker = std::make_shared<Korvane::Testing::ScriptedFileOpenPicker>();
  vm.reset();
  vm = EditorPageViewModel::Create(app, editorSettings, commandStore, nullptr, std::make_shared<ImportExport::ImportFilePicker>(picker),
                                   nullptr, std::make_shared<Foundation::CoreDispatcherTrampoline>(dispatcher), sync,
                                   std::make_shared<Sync::MTSyncStub>(), [this] { return SaveThumbnails(); }, spaceMouse);
  vm->SetIsImportEnabled(true);
  vm->SetIsExportEnabled(true);
  auto account = std::make_shared<Account>();
  std::shared_ptr<Korvane::Onboarding::IOnboardingFlowService> onboarding;
  // The provider captures the local variable by reference, so a value assigned in a later row is
  // seen without calling UseAccount again.
  vm->UseAccount(account, [&] { return onboarding; });
  int dialogs = 0;
  std::shared_ptr<Dialogs::IDialogViewModel> shown;
  auto s = vm->DialogRequested.Subscribe([&](const std::shared_ptr<Dialogs::IDialogViewModel>& dialog) {
    ++dialogs;
    shown = dialog;
  });
  const auto editor = controller->ModelEditor;

  struct Row {
    const char* name;
    bool signedIn;
    std::optional<bool> onboardingDone;  // none: no onboarding flow
    bool answered;
  };
  // All six combinations of two sign-in states and three onboarding states. A request is answered
  // in just two: signed in, with onboarding finished or no flow at all.
  const Row rows[] = {
      {"signed in, no onboarding flow", true, std::nullopt, true},
      {"signed in, onboarding done", true, true, true},
      {"signed in, onboarding not done", true, false, false},
      {"signed out, no onboarding flow", false, std::nullopt, false},
      {"signed out, onboarding done", false, true, false},
      {"signed out, onboarding not done", false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The field is set before the event is raised, so code that reads the account and code that
    // follows the event agree on the user.
    account->user = row.signedIn ? std::optional<std::string>("u1") : std::nullopt;
    account->userChanged.Raise(account->user);
    onboarding = row.onboardingDone ? std::make_shared<Onboarding>(*row.onboardingDone) : nullptr;

    picker->PickCount = 0;
    commandStore->PerformActionOfCommand(ModelCore::CommandType::CommandType_ImportFile);
    dispatcher->RunUntilIdle();
    EXPECT_EQ(picker->PickCount, row.answered ? 1 : 0);
    // Closes the picker so that the next row does not start with one still open. In rows where the
    // request is ignored there is nothing to cancel.
    if (picker->IsOpen()) picker->Cancel();
    dispatcher->RunUntilIdle();

    dialogs = 0;
    // Emptied for each row, as the count of IsWorkspaceEmpty below would otherwise include earlier
    // rows.
    controller->Calls.clear();
    editor->ExportRequested.Raise();
    dispatcher->RunUntilIdle();
    editor->ExportRequested.Raise();  // again while the first one's dialog is open
    dispatcher->RunUntilIdle();
    EXPECT_EQ(dialogs, row.answered ? 1 : 0);
    // One query for two requests: the second is turned away before it even asks whether the design
    // is empty, not just before its dialog.
    EXPECT_EQ(std::count(controller->Calls.begin(), controller->Calls.end(), "IsWorkspaceEmpty"), row.answered ? 1 : 0);
    // The design is empty: the alert stands for the dialog, and closing it ends the export flow.
    if (auto alert = std::dynamic_pointer_cast<Dialogs::ConfirmationDialogViewModel>(shown)) alert->OnClosed()();
    // Dropped so that a row without a dialog does not find the previous row's alert here and close
    // it a second time.
    shown.reset();
    dispatcher->RunUntilIdle();
    EXPECT_FALSE(vm->Exporter()->IsInExportFlow());
  }
  // Disposed with the page, the overlay no longer follows the account.
  vm->Dispose();
  // The last row left the user signed out, so the overlay holds no user. If it still followed the
  // account, it would now show u2.
  account->userChanged.Raise(std::string("u2"));
  EXPECT_EQ(vm->OverlayVM()->CurrentLoginUser(), std::nullopt);
}

}  // namespace
}  // namespace Korvane::Editor::Testing
