// A design's life in the editor: editor switches, busy state, leaving, change hand-over, sync
// observation, the tutorial video and onboarding.
#include <cmath>
#include <stdexcept>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/AppEvents.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Editor/EditorPageViewModel.h"
#include "AppLogic/Preferences/LocalApplicationSettings.h"
#include "AppLogic/Workspace/LegacyWorkspaceHandling.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTProjectStorage.h"

namespace Korvane::Editor {

using ModelCore::LoadingState;
using ModelCore::ProjectChangeFlags;
using Workspace::WorkspaceKernelInterop;

// Takes a design through its time in the editor, from loading to leaving. Reports of the active
// editor and its loading state set the loading flags, reset or start overlays and may open the
// tutorial. While a design is observed, its changes gather in _pendingProjectChangeUpdate and are
// handed to storage and sync by a repeating timer, and once more when observation stops. Starting
// to observe the sync state also starts observing content, and stopping undoes both, so the two
// calls belong in pairs. Callbacks hold the page weakly, while the coroutines keep it alive until
// they finish.
void EditorPageViewModel::OnActiveEditorStateChanged(EditorType editorToActivate, LoadingState loadingState) {
  switch (loadingState) {
    case LoadingState::IndeterminateLoading:
      SetIsIndeterminateLoadingInProgress(true);
      SetIsSyncButtonEnabled(false);
      break;
    // The indeterminate flag is left as it was, so after an IndeterminateLoading report it stays
    // set until Ready.
    case LoadingState::ProgressLoading:
      SetIsSyncButtonEnabled(false);
      break;
    case LoadingState::Ready:
      SetIsIndeterminateLoadingInProgress(false);
      SetIsSyncButtonEnabled(true);
      break;
  }

  // Runs only when the editor really changes. For (Model, IndeterminateLoading) followed by
  // (Model, Ready), the switch happens on the first report and the second goes straight to the
  // Ready steps below.
  if (editorToActivate != _activeEditor) {
    // Must come before SetActiveEditorValue, so that the overlay is looked up while _activeEditor
    // still names the editor being left.
    if (auto overlay = ActiveOverlayVM()) overlay->Reset();
    _nonModalData.Clear();
    SetActiveEditorValue(editorToActivate);
    switch (ActiveEditor()) {
      case EditorType::Drawings: _drawingsSidebarMenuVM->UpdateDrawingItems(); break;
      case EditorType::Model: break;
      case EditorType::None: ClosingWorkspace.Raise(); break;
    }
    // Raised after the new value is set, so a handler that reads ActiveEditor() gets the new
    // editor.
    ActiveEditorChanged.Raise(ActiveEditor());
    UpdateMenuButtonEnabledStates();
  }

  // Outside the block above on purpose of order: the new editor is already set here, and a Ready
  // report for an unchanged editor initialises its overlay too.
  if (loadingState == LoadingState::Ready)
    if (auto overlay = ActiveOverlayVM()) overlay->Init();

  // A Ready report for Drawings leaves the request standing until the model editor is ready. The
  // flag is cleared before the video opens, so one request opens it once.
  if (_shouldOpenTutorialAfterWorkspaceIsLoaded && editorToActivate == EditorType::Model &&
      loadingState == LoadingState::Ready) {
    _shouldOpenTutorialAfterWorkspaceIsLoaded = false;
    OpenTutorial();
  }
  // Last, so whoever waits for the editor finds it set up.
  if (loadingState == LoadingState::Ready) SetIsActivatingEditor(false);
}

void EditorPageViewModel::SetActiveEditor(EditorType newEditor) {
  SetIsActivatingEditor(true);  // before the call: a component may answer inside it
  _editorController->SetActiveEditor(newEditor);
  switch (newEditor) {
    case EditorType::None: Analytics::AnalyticsHelper::UpdateWorkspaceID(std::nullopt); break;
    case EditorType::Model:
      // With no current project the call is skipped, so the ID set earlier for analytics stays in
      // place.
      if (auto id = WorkspaceKernelInterop::CurrentProjectID()) Analytics::AnalyticsHelper::UpdateWorkspaceID(id);
      break;
    case EditorType::Drawings: break;
  }
}

void EditorPageViewModel::OnModelLoadedIntoCurrentWorkspace() {
  _commandStore->PerformActionOfCommand(ModelCore::CommandType::CommandType_DefaultView);
  if (auto toolHandler = _toolHandler) toolHandler->DismissCurrentTool();
}

Task<void> EditorPageViewModel::BeforeClosingWorkspace() {
  // Held in the coroutine's frame, so the page outlives the wait even if its other owners let go.
  auto keepAlive = shared_from_this();
  ClosingWorkspace.Raise();
  co_await WorkspaceKernelInterop::CloseCurrentWorkspace();
}

// Saves the thumbnails first, while the editor has not yet been told to switch, then asks for no
// editor and waits for the answer or the time limit. The navigating-back flag covers the whole run
// and is cleared on both outcomes.
Task<void> EditorPageViewModel::CleanUpEditorBeforeClosing() {
  auto keepAlive = shared_from_this();
  SetIsNavigatingBack(true);
  try {
    if (_saveThumbnailAsync) co_await _saveThumbnailAsync();
  } catch (...) {
    // Leaving goes on without the thumbnails.
    Diagnostics::ErrorReporter::CaptureException(std::current_exception());
  }

  // The component answers (None, Ready); one that never does is given up on after the bound.
  TaskCompletionSource<bool> switched;
  // The timer and the editor's report compete for the same result. Both use TrySetResult, so the
  // first one decides and a late second one does no harm.
  auto dispatcher = UIDispatcher();
  std::optional<TimerId> bound;
  if (dispatcher)
    bound = dispatcher->PostDelayed(kNativeAnswerBoundMilliSec, [switched]() mutable { switched.TrySetResult(false); });
  // Shared so that the handler can end its own subscription. It is set up before SetActiveEditor
  // is called, because an answer given inside that call would otherwise be missed and the wait
  // would run to its limit.
  auto subscription = std::make_shared<Subscription>();
  *subscription = _editorController->ActiveEditorStateChanged.Subscribe(
      [switched, subscription](EditorType editor, LoadingState state) mutable {
        if (editor != EditorType::None || state != LoadingState::Ready) return;
        subscription->Reset();
        switched.TrySetResult(true);
      });
  _editorController->SetActiveEditor(EditorType::None);
  const bool answered = co_await switched.Task();
  // After a timeout the handler has not reset the subscription, so it is ended here.
  subscription->Reset();
  if (dispatcher && bound) dispatcher->Cancel(*bound);
  // A timeout is only reported; leaving still completes.
  if (!answered)
    Diagnostics::ErrorReporter::CaptureException(std::make_exception_ptr(
        std::runtime_error("The editor did not switch to no editor within the time allowed when leaving")));
  SetIsNavigatingBack(false);
}

// Shows the busy state only for operations that last. A busy report starts a timer, and an idle
// report cancels it and clears the flag, so work that ends before kSlowOperationMilliSec never
// sets it. Each report first drops the timer of the one before.
void EditorPageViewModel::OnIsKernelBusyChanged(bool isBusy) {
  auto dispatcher = UIDispatcher();
  if (_busyTimer && dispatcher) dispatcher->Cancel(*_busyTimer);
  _busyTimer.reset();
  // While a workspace is loading, a busy report takes the other branch and the kernel busy flag is
  // cleared, not set after a delay.
  if (isBusy && !_progressTracker->IsLoadingWorkspace() && dispatcher) {
    std::weak_ptr<EditorPageViewModel> weak = weak_from_this();
    // PostDelayed returns the ID only after the callback has been built, so the callback reads it
    // through this shared slot, filled in by the time it runs.
    auto id = std::make_shared<TimerId>(0);
    *id = dispatcher->PostDelayed(kSlowOperationMilliSec, [weak, id] {
      if (auto self = weak.lock()) self->OnKernelOpHanging(*id);
    });
    _busyTimer = *id;
  } else {
    SetIsKernelBusy(false);
  }
}

// Sets the busy flag if the given timer is still the recorded one. An empty _busyTimer also
// compares unequal to any ID, so a cleared timer ends here as well.
void EditorPageViewModel::OnKernelOpHanging(TimerId timer) {
  // A busy-to-idle report, or a newer busy report, has replaced this timer.
  if (_busyTimer != timer) return;
  SetIsKernelBusy(true);
}

void EditorPageViewModel::StartObservingProjectContentChanges() {
  std::weak_ptr<EditorPageViewModel> weak = weak_from_this();
  _projectHasChanged = _editorController->ProjectHasChanged.Subscribe([weak](ProjectChangeFlags changes) {
    if (auto self = weak.lock()) self->OnProjectHasChanged(changes);
  });
  ScheduleProjectChangeCheck();
}

// Posts a single check that flushes and then posts the next, which makes a repeating timer out of
// one-shot ones. The chain ends when the page is gone or _projectChangeCheckTimer has been
// emptied.
void EditorPageViewModel::ScheduleProjectChangeCheck() {
  auto dispatcher = UIDispatcher();
  if (!dispatcher) return;
  std::weak_ptr<EditorPageViewModel> weak = weak_from_this();
  _projectChangeCheckTimer = dispatcher->PostDelayed(kProjectChangeCheckIntervalMsec, [weak] {
    auto self = weak.lock();
    if (!self || !self->_projectChangeCheckTimer) return;
    self->FlushPendingProjectChanges();
    self->ScheduleProjectChangeCheck();
  });
}

void EditorPageViewModel::OnProjectHasChanged(ProjectChangeFlags changes) {
  if (changes == ProjectChangeFlags::None) return;
  // Flags are joined with a bitwise or, so several reports between two checks become one update:
  // first A, then B, is handed over as A | B.
  _pendingProjectChangeUpdate = _pendingProjectChangeUpdate.value_or(ProjectChangeFlags::None) | changes;
}

void EditorPageViewModel::FlushPendingProjectChanges() {
  // Takes the flags and empties the member in one step, so they are handed over once and later
  // reports start afresh.
  auto flags = std::exchange(_pendingProjectChangeUpdate, std::nullopt);
  if (!flags) return;
  // The flags carry no project ID and are credited to whichever project is current now. With none
  // they are dropped, so observation has to stop before the project is closed.
  auto id = WorkspaceKernelInterop::CurrentProjectID();
  if (!id) return;
  if (auto storage = ModelCore::MTProjectStorage::Instance()) storage->UpdateChangedProject(*id);
  if (_syncController) _syncController->UpdateChangeFlagsForProject(*id, *flags);
}

void EditorPageViewModel::StopObservingProjectContentChanges() {
  // New reports are cut off first, then the timer, so that the flush at the end has the final set
  // of flags.
  _projectHasChanged.Reset();
  if (auto dispatcher = UIDispatcher(); dispatcher && _projectChangeCheckTimer) dispatcher->Cancel(*_projectChangeCheckTimer);
  _projectChangeCheckTimer.reset();
  // At once, not posted: the page's sync trigger right after this must include them.
  FlushPendingProjectChanges();
}

void EditorPageViewModel::StartObservingProjectSyncState() {
  auto id = WorkspaceKernelInterop::CurrentProjectID();
  if (!id) return;
  // Remembered so that stopping releases the same project that was registered here, even if the
  // current one has changed by then.
  _observedProjectID = id;
  // The design's cloud id, from the storage's metadata; none for a design never synced.
  std::optional<std::string> remoteID;
  if (auto storage = ModelCore::MTProjectStorage::Instance())
    if (auto design = storage->GetProject(*id); design && design->RemoteProjectID())
      remoteID = design->RemoteProjectID()->Value;
  SetSharingVM(std::make_shared<Sharing::SharingViewModel>(_app, _sync, _syncController, _editorController, *id, remoteID));
  if (_syncController && _syncController->IsVisible()) _syncMenuViewModel->SetProjectID(id);
  OnPropertyChanged("ShouldShowSyncButton");
  OnPropertyChanged("ShouldShowShareButton");
  if (_syncController) {
    // Needs the matching RemoveSnapshotProviderForProject call in StopObservingProjectSyncState.
    _syncController->AddSnapshotProviderForProject(*id, shared_from_this());
    std::weak_ptr<EditorPageViewModel> weak = weak_from_this();
    // Subscribed before observation is started below, so a state reported during that call still
    // arrives.
    _inEditorSyncStateChanged = _syncController->InEditorSyncStateChanged.Subscribe(
        [weak](const ModelCore::MTProjectID& projectID, const Sync::InEditorSyncState& state) {
          if (auto self = weak.lock()) self->OnInEditorSyncStateChanged(projectID, state);
        });
    _syncController->StartObservingInEditorSyncStateChangesForProject(*id);
  }
  StartObservingProjectContentChanges();
}

// Undoes StartObservingProjectSyncState. Pending content changes are flushed first, before the
// sync controller stops observing the project.
void EditorPageViewModel::StopObservingProjectSyncState() {
  StopObservingProjectContentChanges();
  _infoBubbleVM->RemoveBubble(Overlay::InfoBubble::InfoBubbleType::Sync);
  _syncMenuViewModel->SetProjectID(std::nullopt);
  if (auto sharing = _sharingViewModel) {
    sharing->TryRemoveFailedShare();
    sharing->Dispose();
    SetSharingVM(nullptr);
  }
  // The exchange empties the member, so a second call, or one without a successful start, skips
  // the sync controller.
  if (auto id = std::exchange(_observedProjectID, std::nullopt)) {
    if (_syncController) {
      _syncController->StopObservingInEditorSyncStateChangesForProject(*id);
      _inEditorSyncStateChanged.Reset();
      _syncController->RemoveSnapshotProviderForProject(*id);
    }
  }
}

void EditorPageViewModel::OnInEditorSyncStateChanged(const ModelCore::MTProjectID& projectID,
                                                     const Sync::InEditorSyncState& newState) {
  auto current = WorkspaceKernelInterop::CurrentProjectID();
  // Reports about a project other than the current one are ignored, since the bubble belongs to
  // the design on screen.
  if (!current || current->Value != projectID.Value) return;
  using ModelCore::Localization;
  using ModelCore::SyncUIState;
  std::weak_ptr<EditorPageViewModel> weak = weak_from_this();
  switch (newState.UIState) {
    case SyncUIState::Conflict:
      _infoBubbleVM->AddOrReplaceSync(Localization::LocalizedString("Overlay.Sync.Conflict.message.Win"),
                                      Localization::LocalizedString("Overlay.Sync.Conflict.button.Win"), [weak] {
                                        if (auto self = weak.lock()) self->SyncConflictResolutionRequested.Raise();
                                      });
      break;
    // Shares its message with Conflict but has another button text, and its action asks for a
    // download instead of a conflict resolution.
    case SyncUIState::RemoteChange:
      _infoBubbleVM->AddOrReplaceSync(Localization::LocalizedString("Overlay.Sync.Conflict.message.Win"),
                                      Localization::LocalizedString("Sync.Editor.Popover.downloadNewVersion"), [weak] {
                                        if (auto self = weak.lock()) self->SyncDownloadRequested.Raise();
                                      });
      break;
    case SyncUIState::BeingDeleted: _infoBubbleVM->RemoveBubble(Overlay::InfoBubble::InfoBubbleType::Sync); break;
    // Other states leave an existing bubble as it is; of the states handled here only BeingDeleted
    // takes it away.
    default: break;
  }
}

void EditorPageViewModel::OpenTutorial() {
  // One video at a time: a second request while a player exists does nothing.
  if (_videoPlayerViewModel) return;
  auto video = std::make_shared<Overlay::PostOnboardingVideoPlayerViewModel>();
  auto entry = std::make_shared<Layout::NonModalData>(Layout::NonModalData{video, std::nullopt});
  std::weak_ptr<EditorPageViewModel> weak = weak_from_this();
  // The entry owns the video, and the video's event holds the handler. A strong reference to the
  // entry in that handler would close a circle that keeps them all alive.
  std::weak_ptr<Layout::NonModalData> weakEntry = entry;
  _videoClosing = video->IsClosingVideo.Subscribe([weak, weakEntry] {
    auto self = weak.lock();
    if (!self) return;
    self->_videoPlayerViewModel = nullptr;
    if (auto entry = weakEntry.lock()) self->_nonModalData.Remove(entry);
  });
  _videoPlayerViewModel = video;
  _nonModalData.Append(entry);
}

void EditorPageViewModel::CloseTutorial() {
  // The local reference is needed because raising IsClosingVideo runs the handler from
  // OpenTutorial, which clears the member. The watch percentage is read after that.
  if (auto video = _videoPlayerViewModel) {
    video->IsClosingVideo.Raise();
    const double fraction = video->VideoWatchPercentage();
    // The fraction is turned into a whole percentage and cut, not rounded: 0.4567 becomes 45.67
    // and is sent as 45.
    Analytics::AnalyticsHelper::TrackEvent(Analytics::PostOnboardingVideoPartWatched(
        Analytics::PostOnboardingVideoPartWatched::Action::Closed, false, 1, video->VideoBeingPlayed(),
        static_cast<double>(static_cast<std::int64_t>(std::trunc(fraction * 100)))));
    _videoPlayerViewModel = nullptr;
  }
  // Also withdraws a request that is still waiting for the model editor, so the video does not
  // open later.
  _shouldOpenTutorialAfterWorkspaceIsLoaded = false;
}

// Copies the onboarding design and opens it. The result is false when no copy could be made, and
// true once the awaited opening has completed.
Task<bool> EditorPageViewModel::ShowOnboarding(std::function<void()> startCallback) {
  auto keepAlive = shared_from_this();
  auto info = std::make_shared<ImportExport::LoadingWorkspaceInfo>();
  info->ProgressPresentation = ImportExport::ProgressPresentation::Normal;
  // Set before the copy starts, so the tracker has loading info during the copy too. The same
  // object then goes to OpenWorkspace.
  _progressTracker->SetLoadingWorkspaceInfo(info);
  std::optional<ModelCore::MTProjectID> id;
  try {
    id = co_await Workspace::LegacyWorkspaceHandling::CopyOnboardingWorkspace();
  } catch (...) {
    Diagnostics::ErrorReporter::CaptureException(std::current_exception());
  }
  // The info is removed only if the tracker still holds this very object, so loading info set by
  // someone else during the copy is not wiped.
  if (!id) {
    // Without the tutorial design there is nothing to load: the page leaves instead of waiting.
    if (_progressTracker->LoadingWorkspaceInfo() == info) _progressTracker->SetLoadingWorkspaceInfo(nullptr);
    co_return false;
  }
  // Drops the import result, which startCallback does not take. The check matters because calling
  // an empty std::function throws.
  ImportExport::Importer::ResultCallback started = [startCallback](Foundation::ImportResult) {
    if (startCallback) startCallback();
  };
  auto opened = _importer->OpenWorkspace(*id, started, info);
  co_await opened;
  co_return true;
}

void EditorPageViewModel::TrackModelingSetupChosen(ModelCore::ModelingSetupEnum modelingSetup) {
  Analytics::AnalyticsHelper::TrackEvent(Analytics::DeviceModellingSetupChosen(
      Analytics::AnalyticsHelper::ToTelemetryAction(modelingSetup),
      Analytics::DeviceModellingSetupChosen::OpenedFrom::Onboarding));
}

void EditorPageViewModel::ContinueOnboardingAfterInputDeviceSelection(const Onboarding::OnboardingData& onboardingData,
                                                                      std::function<void(bool)> finishCallback) {
  _onboardingVM->StartOnboarding(onboardingData);
  _onboardingVM->FinishedCallback = std::move(finishCallback);
}

Task<void> EditorPageViewModel::OnVisualizationGetStartedDialogCloseButtonClick() {
  auto keepAlive = shared_from_this();
  // Waits for the current tool to finish; without a tool handler the task completes at once.
  if (auto toolHandler = _toolHandler) co_await toolHandler->FinishCurrentToolAsync(ModelCore::ToolModality::Modal);
}

}  // namespace Korvane::Editor
