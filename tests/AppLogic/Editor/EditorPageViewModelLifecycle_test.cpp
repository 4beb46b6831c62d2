/*
 * Follows the editor page view model from loading to closing: busy and loading flags, handing
 * changes to storage and sync, sync bubbles, clean-up, the tutorial video and onboarding. The
 * tests play the native component themselves: they raise controller events or call Report, and vm
 * changes its state in answer. Time is virtual, so delays pass only through the dispatcher's
 * AdvanceBy and limits can be tested to the millisecond. Order matters throughout: an editor
 * counts as active once it has answered ready, and closing saves thumbnails before it asks for no
 * editor.
 */
#include <gtest/gtest.h>

#include "AppLogic/Overlay/PostOnboardingVideoPlayerViewModel.h"
#include "AppLogic/Preferences/LocalApplicationSettings.h"
#include "TestSupport/Await.h"
#include "tests/AppLogic/Editor/EditorTestSupport.h"

namespace Korvane::Editor::Testing {
namespace {

using ModelCore::ProjectChangeFlags;
using ModelCore::SyncUIState;
using Overlay::InfoBubble::InfoBubbleType;

using EditorLifecycleTest = EditorTest;

// Finds the first bubble of type Sync in the queue. Null means that no such bubble is queued, so
// callers that expect none compare with null and the others dereference the result.
std::shared_ptr<Overlay::InfoBubble::AlertWithButtonBubbleData> ShownSync(EditorPageViewModel& vm) {
  for (const auto& bubble : vm.InfoBubbleVM()->InfoBubbleData())
    if (bubble->Type() == InfoBubbleType::Sync)
      return std::dynamic_pointer_cast<Overlay::InfoBubble::AlertWithButtonBubbleData>(bubble);
  return nullptr;
}

// Busy reports on virtual time: only a native operation that outlasts 500 ms outside loading shows.
TEST_F(EditorLifecycleTest, BusyShowsOnlyForSlowOperationsOutsideLoading) {
  // A step first lets the time pass and then reports, so {600, false} means idle after 600 ms. A
  // step without a report just advances the clock.
  struct Step {
    std::int64_t advanceMs;
    std::optional<bool> report;
  };
  // availability lists the notifications in order: false when the interface is locked, true when
  // it is released. An empty list means listeners were never told anything.
  struct Row {
    const char* name;
    bool loading;
    std::vector<Step> steps;
    bool busyAtEnd;
    std::vector<bool> availability;
  };
  const Row rows[] = {
      {"idle after 400 ms", false, {{0, true}, {400, false}, {1000, std::nullopt}}, false, {}},
      {"busy after 600 ms", false, {{0, true}, {600, std::nullopt}}, true, {false}},
      {"busy then idle", false, {{0, true}, {600, false}}, false, {false, true}},
      {"while loading", true, {{0, true}, {1000, std::nullopt}}, false, {}},
      {"a second busy report restarts the delay", false, {{0, true}, {300, true}, {300, std::nullopt}}, false, {}},
  };
  // In the last row the reports come at 0 and 300 ms and the row ends at 600 ms. The second report
  // is then 300 ms old, below the 500 ms limit, so nothing shows. Had the first timer survived, it
  // would have fired at 500 ms.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Ends what the previous row left behind, such as a busy state or a running timer. It has to
    // come before the subscription below, or the release it causes would be recorded as this
    // row's.
    vm->OnIsKernelBusyChanged(false);
    vm->ProgressTracker()->SetLoadingWorkspaceInfo(row.loading ? std::make_shared<ImportExport::LoadingWorkspaceInfo>() : nullptr);
    std::vector<bool> availability;
    // The subscription lives for one pass of the loop. It is declared after the vector it writes
    // to and is therefore destroyed before it.
    auto s = vm->UIInteractionsAvailabilityChanged.Subscribe([&](bool available) { availability.push_back(available); });
    for (const auto& step : row.steps) {
      // Advancing before reporting lets a due timer fire first. In "busy then idle" the 500 ms
      // timer fires within the 600 ms step, giving false, and the idle report then adds true.
      dispatcher->AdvanceBy(step.advanceMs);
      if (step.report) controller->IsKernelBusyChanged.Raise(*step.report);
    }
    EXPECT_EQ(vm->IsKernelBusy(), row.busyAtEnd);
    EXPECT_EQ(availability, row.availability);
  }
}

TEST_F(EditorLifecycleTest, AnIdleReportLeavesNoTimerBehind) {
  controller->IsKernelBusyChanged.Raise(true);
  controller->IsKernelBusyChanged.Raise(false);
  // Checks that the timer is really gone. A timer that fired later and found nothing to do would
  // pass the flag check below but not this one.
  EXPECT_EQ(dispatcher->PendingTimerCount(), 0u);
  dispatcher->AdvanceBy(5000);
  EXPECT_FALSE(vm->IsKernelBusy());
}

TEST_F(EditorLifecycleTest, LoadingStatesDriveTheIndeterminateFlagAndTheSyncButton) {
  std::vector<bool> availability;
  auto s = vm->UIInteractionsAvailabilityChanged.Subscribe([&](bool available) { availability.push_back(available); });
  Report(EditorType::Model, LoadingState::IndeterminateLoading);
  EXPECT_TRUE(vm->IsIndeterminateLoadingInProgress());
  EXPECT_FALSE(vm->IsSyncButtonEnabled());
  Report(EditorType::Model, LoadingState::ProgressLoading);
  // Moving on to progress loading does not clear the flag: it stays set from the first loading
  // report until Ready.
  EXPECT_TRUE(vm->IsIndeterminateLoadingInProgress());
  Report(EditorType::Model, LoadingState::Ready);
  EXPECT_FALSE(vm->IsIndeterminateLoadingInProgress());
  EXPECT_TRUE(vm->IsSyncButtonEnabled());
  // Three reports but two notifications: the step from indeterminate to progress loading leaves
  // the availability as it was and must not raise it again.
  EXPECT_EQ(availability, (std::vector<bool>{false, true}));
}

// A load the component reports complete is not in the editor until the editor answers ready;
// nor is a switch of editors that was asked for.
TEST_F(EditorLifecycleTest, ActivatingTheEditorLastsUntilItAnswersReady) {
  std::vector<bool> changes;
  // The handler reads the flag from vm while being notified, so the value must be set before the
  // notification goes out.
  auto s = vm->PropertyChanged.Subscribe([&](const std::string& name) {
    if (name == "IsActivatingEditor") changes.push_back(vm->IsActivatingEditor());
  });
  EXPECT_FALSE(vm->IsActivatingEditor());
  controller->WorkspaceLoaded.Raise();
  EXPECT_TRUE(vm->IsActivatingEditor());
  Report(EditorType::Model, LoadingState::IndeterminateLoading);
  EXPECT_TRUE(vm->IsActivatingEditor());
  // Set up by the time the flag goes: whoever waits for it finds the model editor active.
  std::optional<EditorType> activeWhenDone;
  // The optional tells two failures apart from success: it stays empty if the notification never
  // comes, and holds another editor if the flag falls before the active editor is set.
  auto done = vm->PropertyChanged.Subscribe([&](const std::string& name) {
    if (name == "IsActivatingEditor" && !vm->IsActivatingEditor()) activeWhenDone = vm->ActiveEditor();
  });
  Report(EditorType::Model, LoadingState::Ready);
  EXPECT_FALSE(vm->IsActivatingEditor());
  EXPECT_EQ(activeWhenDone, EditorType::Model);

  vm->SetActiveEditor(EditorType::Drawings);
  EXPECT_TRUE(vm->IsActivatingEditor());
  Report(EditorType::Drawings, LoadingState::Ready);
  EXPECT_FALSE(vm->IsActivatingEditor());
  // Two full cycles: the loaded workspace and its Ready give true and false, the switch to
  // drawings and its Ready give the second pair. The loading report in between adds no entry.
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
}

TEST_F(EditorLifecycleTest, ChangesReachStorageAndSyncOncePerPeriod) {
  auto id = OpenDesignInStorage();
  auto storage = ModelCore::MTProjectStorage::Instance();
  // An old time stamp gives the later comparison something to beat: any touch with the current
  // time is far above 1000.
  storage->SetLastModifiedAt(id, DateTimeOffset::FromUnixMilliseconds(1000));
  OpenModel();
  vm->StartObservingProjectSyncState();
  // Drops the calls made by starting to observe, so that the indexes and counts below refer to
  // flushes alone.
  sync->calls.clear();
  const std::string flush = "UpdateChangeFlags " + id.Value;

  controller->ProjectHasChanged.Raise(ProjectChangeFlags::Model);
  dispatcher->AdvanceBy(1000);
  controller->ProjectHasChanged.Raise(ProjectChangeFlags::Drawing);
  dispatcher->AdvanceBy(1000);
  // Two changes a second apart end in one call with their flags combined: Model is 2 and Drawing
  // is 4, together 6. Separate flushes would give two entries.
  EXPECT_EQ(sync->calls, std::vector<std::string>{flush + " 6"});
  EXPECT_GT(storage->GetProject(id)->LastTouchedAt().ToUnixMilliseconds(), 1000);

  // A change without flags must not lead to a call, however long the wait: the count stays at the
  // one flush made before.
  controller->ProjectHasChanged.Raise(ProjectChangeFlags::None);
  dispatcher->AdvanceBy(4000);
  EXPECT_EQ(sync->calls.size(), 1u);

  // Stopping hands pending flags over before it returns.
  controller->ProjectHasChanged.Raise(ProjectChangeFlags::UIState);
  vm->StopObservingProjectSyncState();
  // No time has passed since the change, so the flush must come from stopping itself. Index 1 also
  // places it directly after the first flush, ahead of the calls that end the observation.
  EXPECT_EQ(sync->calls[1], flush + " 1");
  controller->ProjectHasChanged.Raise(ProjectChangeFlags::Model);  // no longer observed
  dispatcher->AdvanceBy(4000);
  // A late flush of the Model flag alone would read as 2. The exact entry is counted because
  // stopping adds other calls to the list too.
  EXPECT_EQ(std::count(sync->calls.begin(), sync->calls.end(), flush + " 2"), 0);
}

TEST_F(EditorLifecycleTest, ObservingRegistersAndStoppingUndoesIt) {
  EXPECT_EQ(vm->SharingVM(), nullptr);
  vm->StartObservingProjectSyncState();  // no design open: nothing
  EXPECT_TRUE(sync->calls.empty());

  auto id = OpenDesignInStorage();
  vm->StartObservingProjectSyncState();
  ASSERT_NE(vm->SharingVM(), nullptr);
  EXPECT_EQ(vm->SharingVM()->ProjectID(), id);
  EXPECT_EQ(vm->SyncMenuVM()->ProjectID(), id);
  EXPECT_EQ(sync->snapshotProvider, vm);
  // Keeps the view model alive after vm lets go of it, so that its disposal can be checked below.
  auto sharing = vm->SharingVM();

  // Stopping mirrors starting: both StartObserving calls get their StopObserving, and the snapshot
  // provider is removed last.
  vm->StopObservingProjectSyncState();
  // The sync menu observes the design on its own as well.
  EXPECT_EQ(sync->calls, (std::vector<std::string>{"StartObserving " + id.Value, "AddSnapshotProvider " + id.Value,
                                                   "StartObserving " + id.Value, "StopObserving " + id.Value,
                                                   "StopObserving " + id.Value, "RemoveSnapshotProvider " + id.Value}));
  EXPECT_EQ(vm->SharingVM(), nullptr);
  // The local pointer still owns the object, so this shows an explicit disposal and not mere
  // destruction.
  EXPECT_TRUE(sharing->IsDisposed());
  EXPECT_FALSE(vm->SyncMenuVM()->ProjectID());
}

// The sync state of the open design becomes a bubble; another design's changes nothing.
TEST_F(EditorLifecycleTest, SyncStatesOfTheOpenDesignBecomeBubbles) {
  auto id = OpenDesignInStorage();
  vm->StartObservingProjectSyncState();
  struct Row {
    const char* name;
    SyncUIState state;
    bool otherDesign;
    std::optional<std::string> button;  // of the sync bubble afterwards; none: no bubble
  };
  // The rows build on each other, as each starts with the bubble the previous one left. "synced
  // keeps it" and "another design" prove something only because a bubble is already showing, so
  // the order must stay.
  const Row rows[] = {
      {"conflict", SyncUIState::Conflict, false, "Overlay.Sync.Conflict.button.Win"},
      {"synced keeps it", SyncUIState::Synced, false, "Overlay.Sync.Conflict.button.Win"},
      {"remote change", SyncUIState::RemoteChange, false, "Sync.Editor.Popover.downloadNewVersion"},
      {"another design", SyncUIState::BeingDeleted, true, "Sync.Editor.Popover.downloadNewVersion"},
      {"being deleted", SyncUIState::BeingDeleted, false, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Sync::InEditorSyncState state;
    state.UIState = row.state;
    sync->InEditorSyncStateChanged.Raise(row.otherDesign ? ModelCore::MTProjectID{"other"} : id, state);
    auto bubble = ShownSync(*vm);
    // A missing bubble becomes an empty optional, so one comparison covers both the text and the
    // absence of a bubble.
    EXPECT_EQ(bubble ? std::optional(bubble->ButtonText()) : std::nullopt, row.button);
    if (bubble) {
      // A conflict and a remote change share this message. The button text is what distinguishes
      // them.
      EXPECT_EQ(bubble->Message(), "Overlay.Sync.Conflict.message.Win");
    }
  }

  int conflicts = 0, downloads = 0;
  auto s1 = vm->SyncConflictResolutionRequested.Subscribe([&] { ++conflicts; });
  auto s2 = vm->SyncDownloadRequested.Subscribe([&] { ++downloads; });
  Sync::InEditorSyncState conflict;
  conflict.UIState = SyncUIState::Conflict;
  sync->InEditorSyncStateChanged.Raise(id, conflict);
  // The first call returns the bubble's action, the second pair of parentheses runs it.
  ShownSync(*vm)->ButtonClicked()();
  EXPECT_EQ(conflicts, 1);
  EXPECT_EQ(downloads, 0);
  // Clicking asks for a resolution but leaves the bubble in the queue. It goes when the state
  // changes or, as below, when observing stops.
  EXPECT_EQ(vm->InfoBubbleVM()->InfoBubbleData().size(), 1u);

  vm->StopObservingProjectSyncState();
  EXPECT_EQ(ShownSync(*vm), nullptr);
}

TEST_F(EditorLifecycleTest, CleanUpSavesThumbnailsThenWaitsForNoEditorReady) {
  OpenModel();
  auto cleanUp = vm->CleanUpEditorBeforeClosing();
  EXPECT_TRUE(vm->IsNavigatingBack());
  EXPECT_EQ(thumbnailSaves, 1);
  // The component is asked for editor 2, which is None. Being the last call, nothing else follows
  // it before the answer.
  EXPECT_EQ(controller->Calls.back(), "SetActiveEditor 2");
  // Neither report may end the wait: the first is ready but for the wrong editor, the second names
  // the right editor but is still loading. Completion needs None and Ready together.
  Report(EditorType::Model, LoadingState::Ready);
  Report(EditorType::None, LoadingState::IndeterminateLoading);
  EXPECT_FALSE(cleanUp.IsCompleted());
  Report(EditorType::None, LoadingState::Ready);
  EXPECT_TRUE(cleanUp.IsCompleted());
  EXPECT_FALSE(vm->IsNavigatingBack());
  // The answer must also cancel the timer that limits the wait, or it would outlive the clean-up.
  EXPECT_EQ(dispatcher->PendingTimerCount(), 0u);
}

TEST_F(EditorLifecycleTest, CleanUpGivesUpOnAComponentThatNeverAnswers) {
  OpenModel();
  auto cleanUp = vm->CleanUpEditorBeforeClosing();
  // Stops one millisecond short of the limit and then crosses it, which pins the bound exactly.
  // Running into it counts as normal completion, so closing goes on even if the component is
  // stuck.
  dispatcher->AdvanceBy(EditorPageViewModel::kNativeAnswerBoundMilliSec - 1);
  EXPECT_FALSE(cleanUp.IsCompleted());
  dispatcher->AdvanceBy(1);
  EXPECT_TRUE(cleanUp.IsCompleted());
  EXPECT_FALSE(cleanUp.IsFaulted());
  EXPECT_FALSE(vm->IsNavigatingBack());
}

TEST_F(EditorLifecycleTest, CleanUpWaitsForAHeldThumbnailSaveFirst) {
  OpenModel();
  holdThumbnails = true;
  auto cleanUp = vm->CleanUpEditorBeforeClosing();
  // back() on an empty vector is undefined, hence the check first. The call for no editor must not
  // go out while the save is still pending.
  EXPECT_NE(controller->Calls.empty() ? "" : controller->Calls.back(), "SetActiveEditor 2");
  // Completing the save continues the clean-up at once: the next line expects the call without
  // running the dispatcher.
  heldThumbnails.SetResult();
  EXPECT_EQ(controller->Calls.back(), "SetActiveEditor 2");
  Report(EditorType::None, LoadingState::Ready);
  EXPECT_TRUE(cleanUp.IsCompleted());
}

TEST_F(EditorLifecycleTest, ClosingBeforeAnotherDesignClosesToolsThenTheProject) {
  int closing = 0;
  auto s = vm->ClosingWorkspace.Subscribe([&] { ++closing; });
  auto closed = vm->BeforeClosingWorkspace();
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(closed.IsCompleted());
  EXPECT_EQ(closing, 1);
  // The tools and the controller keep separate call lists, so each is checked on its own.
  EXPECT_EQ(controller->Tools->Calls, std::vector<std::string>{"CloseTools"});
  EXPECT_EQ(controller->Calls.back(), "CloseProject");
}

TEST_F(EditorLifecycleTest, AModelLoadedIntoTheDesignGoesToTheDefaultViewAndEndsTheTool) {
  vm->OnModelLoadedIntoCurrentWorkspace();
  dispatcher->RunUntilIdle();
  // Guards the back() below, which needs at least one performed command.
  ASSERT_FALSE(commandStore->PerformedCommands().empty());
  EXPECT_EQ(commandStore->PerformedCommands().back().Command, ModelCore::CommandType::CommandType_DefaultView);
  EXPECT_EQ(controller->ModelEditor->DefaultViewCount(), 1);
  EXPECT_EQ(controller->Tools->Calls, std::vector<std::string>{"Dismiss"});
}

TEST_F(EditorLifecycleTest, SetActiveEditorAsksTheComponentAndTagsAnalytics) {
  auto id = OpenDesignInStorage();
  // Opening the design may already have tagged analytics, so the list is emptied to hold just the
  // two calls under test.
  analytics->workspaceIDs.clear();
  vm->SetActiveEditor(EditorType::Model);
  vm->SetActiveEditor(EditorType::None);
  EXPECT_EQ(vm->ActiveEditor(), EditorType::None);  // only the component's answer changes it
  // Asking for an editor tags analytics with the open design, asking for None removes the tag.
  // This happens on the request, before any answer.
  EXPECT_EQ(analytics->workspaceIDs, (std::vector<std::optional<ModelCore::MTProjectID>>{id, std::nullopt}));
  EXPECT_EQ(controller->Calls, (std::vector<std::string>{"SetActiveEditor 1", "SetActiveEditor 2"}));
}

TEST_F(EditorLifecycleTest, TutorialVideoOpensOnceAndReportsItsWatchedPart) {
  vm->OpenTutorial();
  vm->OpenTutorial();
  // The second OpenTutorial finds the video already open and adds nothing. The assertion also
  // makes index 0 valid in the next line.
  ASSERT_EQ(vm->NonModalData().Count(), 1u);
  auto video = std::dynamic_pointer_cast<Overlay::PostOnboardingVideoPlayerViewModel>(vm->NonModalData()[0]->ViewModel);
  ASSERT_NE(video, nullptr);
  video->SetVideoWatchPercentage(0.456);
  vm->CloseTutorial();
  EXPECT_EQ(vm->NonModalData().Count(), 0u);
  ASSERT_EQ(analytics->Count("post_onboarding_video_part_watched"), 1);
  const auto& properties = analytics->events.back().Properties();
  std::vector<std::string> keys;
  for (const auto& [key, value] : properties) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"action", "is_multipart", "part", "video", "watch_percentage"}));
  // The watched fraction 0.456 is reported as 45, so the percentage is cut to a whole number.
  // Rounding would give 46.
  EXPECT_EQ(std::get<double>(*properties.Find("watch_percentage")), 45.0);
  EXPECT_EQ(std::get<std::string>(*properties.Find("action")), "closed");
  EXPECT_EQ(std::get<std::string>(*properties.Find("video")), video->VideoBeingPlayed());

  vm->CloseTutorial();  // no video: nothing more is reported
  EXPECT_EQ(analytics->Count("post_onboarding_video_part_watched"), 1);
}

TEST_F(EditorLifecycleTest, TheTutorialAsksForOpensWhenTheModelIsReadyUnlessClosedBefore) {
  // The bubble panel shows beside it once modelling is ready.
  auto tutorials = [&] {
    // Counts by type, because the same list also holds the bubble panel and its size alone would
    // say nothing about the tutorial.
    std::size_t count = 0;
    for (const auto& entry : vm->NonModalData())
      count += std::dynamic_pointer_cast<Overlay::PostOnboardingVideoPlayerViewModel>(entry->ViewModel) != nullptr;
    return count;
  };
  vm->OpenTutorialAfterLoadingWorkspace();
  Report(EditorType::Model, LoadingState::IndeterminateLoading);
  EXPECT_EQ(tutorials(), 0u);
  // The request is remembered while loading and carried out on Ready. It must not open the video
  // any earlier.
  Report(EditorType::Model, LoadingState::Ready);
  EXPECT_EQ(tutorials(), 1u);

  // Closes the open video first, so that the count of 0 at the end can only mean that the new
  // request was cancelled. The second CloseTutorial has no video to close but must still drop the
  // waiting request.
  vm->CloseTutorial();
  vm->OpenTutorialAfterLoadingWorkspace();
  vm->CloseTutorial();
  Report(EditorType::Model, LoadingState::Ready);
  EXPECT_EQ(tutorials(), 0u);
}

// Without a copied tutorial design the loading screen goes and the page is told.
TEST_F(EditorLifecycleTest, OnboardingWithoutATutorialDesignEndsTheLoadingScreen) {
  int started = 0;
  auto shown = vm->ShowOnboarding([&] { ++started; });
  // The false result and the untouched counter go together: the start callback must not run when
  // there is no tutorial to start.
  EXPECT_FALSE(Korvane::Testing::Await(*dispatcher, shown));
  EXPECT_FALSE(vm->ProgressTracker()->IsLoadingWorkspace());
  EXPECT_EQ(started, 0);
}

TEST_F(EditorLifecycleTest, OnboardingRecordsTheChosenSetupAndStartsTheTutorial) {
  vm->TrackModelingSetupChosen(ModelCore::ModelingSetupEnum::Pencil);
  EXPECT_EQ(analytics->Count("device_modelling_setup_chosen"), 1);
  bool finished = false;
  Onboarding::OnboardingData data;
  data.SkipNavigationSteps = true;
  vm->ContinueOnboardingAfterInputDeviceSelection(data, [&](bool) { finished = true; });
  EXPECT_TRUE(vm->OnboardingVM()->IsOnboardingActive());
  // The data must arrive unchanged, including SkipNavigationSteps, which is set above so that it
  // differs from an untouched object if its default is false.
  EXPECT_EQ(vm->OnboardingVM()->StartedWith(), data);
  // Plays the end of the onboarding by hand. The callback given above must have been kept until
  // now and runs during this call.
  vm->OnboardingVM()->OnboardingFinished(true);
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace Korvane::Editor::Testing

namespace Korvane::Editor::Testing {
namespace {

// The bubble queue is a floating panel of the editor while modelling is the active editor.
TEST_F(EditorTest, TheBubblePanelShowsWhileModellingIsActive) {
  // Converted once to the panel interface, since the same pointer is used for showing and hiding
  // checks below.
  const auto bubbles = std::static_pointer_cast<Layout::INonModalViewModel>(vm->InfoBubbleVM());
  EXPECT_FALSE(vm->IsShown(bubbles));
  OpenModel();
  EXPECT_TRUE(vm->IsShown(bubbles));
  OpenModel();  // each Ready initialises again: still one panel
  // Hide takes away one entry per call, so a single Hide being enough proves that the second Ready
  // did not add a second panel.
  vm->Hide(bubbles);
  EXPECT_FALSE(vm->IsShown(bubbles));
  // Brings the panel back first, so that its absence after the switch to drawings is due to the
  // switch and not to the Hide above.
  OpenModel();
  Report(ModelCore::EditorType::Drawings, ModelCore::LoadingState::Ready);
  EXPECT_FALSE(vm->IsShown(bubbles));
  OpenModel();
  EXPECT_TRUE(vm->IsShown(bubbles));
}

}  // namespace
}  // namespace Korvane::Editor::Testing
