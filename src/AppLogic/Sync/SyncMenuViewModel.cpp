/*
 * Turns the controller's sync state into what a sync menu shows: icons, texts, a button and its
 * action. With no design id the menu covers sync as a whole and has the on/off switch; with one it
 * covers that design and hides the switch. Controller events store the new state and call Update,
 * which builds a complete UIState and passes it to Apply, where changed properties are announced.
 * The other way, the button and switch lead back to the controller or to events the host answers.
 * Dispose must run to end the subscriptions and the observation of the design.
 */
#include "AppLogic/Sync/SyncMenuViewModel.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Foundation/StoreHelper.h"
#include "AppLogic/Sync/SyncController.h"
#include "ModelCore/Localization.h"
#include "Platform/AppModel/Launcher.h"

namespace Korvane::Sync {

namespace {
using ModelCore::Localization;
using Kind = GlobalSyncState::Kind;

std::string Text(const char* key) { return Localization::LocalizedString(key); }

// Fills in the first {0} and then the first {1}; a placeholder that is absent is passed over. So
// "{0} of {1}" with 2 and 5 becomes "2 of 5". The second search also covers the inserted text, so
// `first` must not contain {1}.
std::string Format(std::string text, const std::string& first, const std::string& second = {}) {
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, first);
  if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, second);
  return text;
}

// The place analytics reports: the editor's switch counts as the dashboard's.
Analytics::SyncSettingChanged::ChangedFrom ChangedFrom(SyncMenuViewModel::Placement placement) {
  using Place = Analytics::SyncSettingChanged::ChangedFrom;
  switch (placement) {
    case SyncMenuViewModel::Placement::Dashboard:
    case SyncMenuViewModel::Placement::Editor: return Place::Dashboard;
    default: return Place::Settings;
  }
}

// Both click events have their own enum with the same names, hence the template. Unlike
// ChangedFrom, this keeps Editor apart from Dashboard.
template <typename Place>
Place ClickedFrom(SyncMenuViewModel::Placement placement) {
  switch (placement) {
    case SyncMenuViewModel::Placement::Dashboard: return Place::Dashboard;
    case SyncMenuViewModel::Placement::Editor: return Place::Editor;
    default: return Place::Settings;
  }
}
}  // namespace

SyncMenuViewModel::SyncMenuViewModel(std::shared_ptr<ISyncController> syncController,
                                     std::optional<ModelCore::MTProjectID> projectID, Placement placement)
    : _syncController(std::move(syncController)), _projectID(std::move(projectID)), _placement(placement) {
  _isSwitchVisible = !_projectID.has_value();
  if (!_syncController) return;
  MirrorSwitch(_syncController->IsEnabled());
  _globalSyncState = _syncController->GlobalSyncState();
  // ShouldShowSyncInfo is computed from IsEnabled and has no field, so it has to be announced by
  // hand.
  _isEnabledChanged = _syncController->IsEnabledChanged.Subscribe([this](bool isEnabled) {
    MirrorSwitch(isEnabled);
    OnPropertyChanged("ShouldShowSyncInfo");
  });
  _globalSyncStateChanged = _syncController->GlobalSyncStateChanged.Subscribe([this](const GlobalSyncState& state) {
    _globalSyncState = state;
    Update();
  });
  _inEditorSyncStateChanged = _syncController->InEditorSyncStateChanged.Subscribe(
      [this](const ModelCore::MTProjectID& projectID, const InEditorSyncState& state) {
        OnInEditorSyncStateChanged(projectID, state);
      });
  if (_projectID) {
    // The handler is subscribed and observation begun before the state is read, so a change that
    // comes after the read still arrives.
    _syncController->StartObservingInEditorSyncStateChangesForProject(*_projectID);
    _inEditorSyncState = _syncController->GetInEditorSyncStateForProject(*_projectID);
  }
  Update();
}

// Keeps at most one observation per menu: a new id stops the old one and starts its own, the same
// id changes nothing, and an empty id just stops. After Dispose the switch's visibility still
// follows, but no observation is begun, as nothing would stop it.
void SyncMenuViewModel::SetProjectID(std::optional<ModelCore::MTProjectID> value) {
  auto old = std::exchange(_projectID, std::move(value));
  SetProperty(_isSwitchVisible, !_projectID.has_value(), "IsSwitchVisible");
  if (!_syncController || _disposed) return;
  if (!_projectID) {
    if (!old) return;
    _syncController->StopObservingInEditorSyncStateChangesForProject(*old);
    _inEditorSyncState.reset();
    Update();
    return;
  }
  if (old && old->Value == _projectID->Value) return;
  if (old) _syncController->StopObservingInEditorSyncStateChangesForProject(*old);
  _syncController->StartObservingInEditorSyncStateChangesForProject(*_projectID);
  _inEditorSyncState = _syncController->GetInEditorSyncStateForProject(*_projectID);
  Update();
}

void SyncMenuViewModel::OnInEditorSyncStateChanged(const ModelCore::MTProjectID& projectID,
                                                   const InEditorSyncState& state) {
  // The event names its design, and reports on others than the one shown are dropped.
  if (!_projectID || _projectID->Value != projectID.Value) return;
  _inEditorSyncState = state;
  Update();
}

// A missing controller counts as sync being off. Code that changes either input has to announce
// this property, as Apply does for the text.
bool SyncMenuViewModel::ShouldShowSyncInfo() const {
  return _lastSyncedText.empty() && !(_syncController && _syncController->IsEnabled());
}

void SyncMenuViewModel::MirrorSwitch(bool value) {
  // While the flag is set, SetIsSwitchedOn changes the display alone. Without it, a value reported
  // by the controller would go back to it as a user's choice and be tracked.
  _suppressSwitchChange = true;
  SetIsSwitchedOn(value);
  _suppressSwitchChange = false;
}

void SyncMenuViewModel::SetIsSwitchedOn(bool value) {
  if (!SetProperty(_isSwitchedOn, value, "IsSwitchedOn")) return;
  if (_suppressSwitchChange || !_syncController) return;
  // Records the change once made. Holds no view model: the confirmation runs it after the
  // settings dialog, and the menu with it, has gone.
  auto track = [value, place = ChangedFrom(_placement)] { Analytics::AnalyticsHelper::TrackSyncSettingChanged(value, place); };
  if (_shouldShowOptOutDialog ? _shouldShowOptOutDialog() : SyncController::ShouldShowOptOutDialog()) {
    // Sync stays on until the host's confirmation turns it off.
    SetProperty(_isSwitchedOn, !value, "IsSwitchedOn");
    OptOutDialogRequested.Raise(std::function<void()>(track));
    return;
  }
  _syncController->SetIsEnabled(value);
  track();
}

std::string SyncMenuViewModel::RetryText(DateTimeOffset nextRetry) const {
  const auto remaining = nextRetry.UtcTime - _now().UtcTime;
  if (remaining <= std::chrono::seconds(1)) return Text("Dashboard.Sync.Activity.retryingNow");
  // Cuts off fractions: 2.9 seconds left reads 2. What is left here is above one second, so the
  // number is at least 1; a retry time in the past has already returned above.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
  return Format(Text("Dashboard.Sync.Activity.retryingIn"),
                Localization::LocalizedPluralString("Dashboard.Sync.Activity.retryingInSeconds.Win", seconds));
}

// The countdown's next second: the text is stale then and the menu asks again.
void SyncMenuViewModel::SetRetry(UIState& state) const {
  // With no retry date the message and the expiry stay as they are, so no countdown runs.
  if (!_globalSyncState.NextRetryDate) return;
  state.MessageText = RetryText(*_globalSyncState.NextRetryDate);
  auto validUntil = _now();
  validUntil.UtcTime += std::chrono::seconds(1);
  state.ValidUntilDate = validUntil;
}

// Sets the common parts first and lets each state change what differs. The icon starts as Offline,
// so ServiceUnreachable and Disabled need not name one.
SyncMenuViewModel::UIState SyncMenuViewModel::GlobalUIState() {
  UIState state;
  auto icon = SyncController::IconKind::Offline;
  if (_globalSyncState.LastSuccessfulSyncDate)
    state.LastSyncedText = SyncController::GetLastSyncedText(*_globalSyncState.LastSuccessfulSyncDate);
  state.PrimaryButtonText = Text("Dashboard.Settings.Sync.triggerSync");
  state.PrimaryButtonAction = [this] { TriggerSync(); };
  state.IsPrimaryButtonEnabled = _globalSyncState.StateKind == Kind::Idle;
  switch (_globalSyncState.StateKind) {
    case Kind::Disabled:
      state.IsPopoverIconVisible = false;
      state.IsTextLeftAligned = true;
      state.PrimaryButtonText.clear();
      break;
    case Kind::Fetching:
      icon = SyncController::IconKind::Syncing;
      state.ShouldAnimateIcon = true;
      state.TitleText = Text("Dashboard.Sync.Activity.fetching");
      break;
    case Kind::Idle:
      icon = SyncController::IconKind::Synced;
      state.TitleText = Text("Dashboard.Sync.Activity.upToDate");
      break;
    case Kind::ServiceUnreachable:
      state.TitleText = Text("Dashboard.Sync.Activity.offline");
      SetRetry(state);
      break;
    case Kind::ServiceGone:
    case Kind::ServiceRequiringAppUpdate:
      icon = SyncController::IconKind::Conflict;
      state.TitleText = Text("Dashboard.Sync.Activity.serviceGone");
      state.HasUpdateButton = true;
      state.PrimaryButtonText.clear();
      break;
    case Kind::Syncing: {
      icon = SyncController::IconKind::Syncing;
      state.ShouldAnimateIcon = true;
      state.PrimaryButtonText.clear();
      const auto& synced = _globalSyncState.SyncedProjectCount;
      const auto& total = _globalSyncState.TotalSyncingProjectCount;
      state.TitleText = synced && total ? Format(Text("Dashboard.Sync.Activity.syncingWithProgress"),
                                                 std::to_string(*synced), std::to_string(*total))
                                        : Text("Dashboard.Sync.Activity.syncing");
      break;
    }
  }
  state.BadgeIconKey = SyncController::GetBadgeIconResourceKey(icon).value_or("");
  state.PopoverIconKey = SyncController::GetPopoverIconResourceKey(icon).value_or("");
  return state;
}

std::string SyncMenuViewModel::ProgressTitle() const {
  if (!_inEditorSyncState || !_inEditorSyncState->Progress) return Text("Sync.Editor.ProjectState.genericSyncing");
  // A whole percentage, as the English culture writes one.
  const auto percent = std::lround(static_cast<double>(*_inEditorSyncState->Progress) * 100.0);
  return Format(Text("Sync.Editor.ProjectState.syncing"), std::to_string(percent) + "%");
}

// The engine's state comes first, and the design's own state counts only while the engine is idle.
// So a design in conflict still shows the offline text while the service is unreachable. Returns
// empty when no state of the design is known.
std::optional<SyncMenuViewModel::UIState> SyncMenuViewModel::InEditorUIState() {
  if (!_inEditorSyncState) return std::nullopt;
  const InEditorSyncState design = *_inEditorSyncState;
  using Icon = SyncController::IconKind;
  using ModelCore::SyncUIState;
  UIState state;
  auto icon = Icon::Offline;
  if (design.LastSuccessfulSyncDate) state.LastSyncedText = SyncController::GetLastSyncedText(*design.LastSuccessfulSyncDate);
  state.PrimaryButtonText = Text("Sync.Editor.Popover.triggerSync");
  state.PrimaryButtonAction = [this] { TriggerSync(); };
  switch (_globalSyncState.StateKind) {
    case Kind::Disabled: break;
    case Kind::Fetching:
      icon = Icon::Syncing;
      state.ShouldAnimateIcon = true;
      state.TitleText = Text("Sync.Editor.ProjectState.fetching");
      break;
    case Kind::ServiceUnreachable:
      state.TitleText = Text("Sync.Editor.ProjectState.offline");
      SetRetry(state);
      break;
    case Kind::ServiceGone:
    case Kind::ServiceRequiringAppUpdate:
      icon = Icon::Conflict;
      state.TitleText = Text("Sync.Editor.ProjectState.serviceGone");
      state.HasUpdateButton = true;
      state.PrimaryButtonText.clear();
      break;
    case Kind::Syncing:
      icon = Icon::Syncing;
      state.ShouldAnimateIcon = true;
      state.TitleText = ProgressTitle();
      break;
    case Kind::Idle:
      state.IsPrimaryButtonEnabled = true;
      switch (design.UIState) {
        case SyncUIState::Conflict:
          icon = Icon::Conflict;
          state.TitleText = Text("Overlay.Sync.ConflictAlert.title");
          state.MessageText = Text("Overlay.Sync.ConflictAlert.message");
          state.LastSyncedText.clear();
          state.PrimaryButtonText = Text("Overlay.Sync.Conflict.button.Win");
          // This event is all the button does here; resolving is left to whoever listens, and no
          // sync is started.
          state.PrimaryButtonAction = [this] { ConflictResolutionRequested.Raise(); };
          break;
        case SyncUIState::BeingDeleted:
        case SyncUIState::Synced:
          // HasLocalChange outweighs the Synced state: a design reported as Synced but with a
          // local change shows unsynced changes.
          icon = design.HasLocalChange ? Icon::LocalChange : Icon::Synced;
          state.TitleText = Text(design.HasLocalChange ? "Sync.Editor.ProjectState.unsyncedChanges"
                                                       : "Sync.Editor.ProjectState.upToDate");
          break;
        case SyncUIState::LocalChange:
          icon = Icon::LocalChange;
          state.TitleText = Text("Sync.Editor.ProjectState.unsyncedChanges");
          break;
        case SyncUIState::Uploading:
        case SyncUIState::Downloading:
          icon = Icon::Syncing;
          state.ShouldAnimateIcon = true;
          state.TitleText = ProgressTitle();
          break;
        case SyncUIState::RemoteChange:
          icon = Icon::RemoteChange;
          state.TitleText = Text("Overlay.Sync.RemoteChangeAlert.title");
          state.MessageText = Text("Overlay.Sync.RemoteChangeAlert.message");
          state.PrimaryButtonText = Text("Sync.Editor.Popover.downloadNewVersion");
          state.PrimaryButtonAction = [this] { DownloadRequested.Raise(); };
          break;
        case SyncUIState::UploadError:
          icon = Icon::Conflict;
          state.TitleText = Text("Sync.Editor.ProjectState.uploadFailure");
          break;
        case SyncUIState::DownloadError: icon = Icon::Conflict; break;
        default: break;  // a state of a newer engine: the offline icon and no text
      }
      break;
  }
  state.BadgeIconKey = SyncController::GetBadgeIconResourceKey(icon).value_or("");
  state.PopoverIconKey = SyncController::GetPopoverIconResourceKey(icon).value_or("");
  return state;
}

// Takes the state by value so that its texts can be moved into the fields. HasTitle and its like
// follow from those texts, so they are announced right after the text they depend on, and only if
// it changed.
void SyncMenuViewModel::Apply(UIState state) {
  SetProperty(_badgeIconKey, std::move(state.BadgeIconKey), "BadgeIconKey");
  SetProperty(_popoverIconKey, std::move(state.PopoverIconKey), "PopoverIconKey");
  SetProperty(_shouldAnimateIcon, state.ShouldAnimateIcon, "ShouldAnimateIcon");
  SetProperty(_isPopoverIconVisible, state.IsPopoverIconVisible, "IsPopoverIconVisible");
  if (SetProperty(_titleText, std::move(state.TitleText), "TitleText")) OnPropertyChanged("HasTitle");
  if (SetProperty(_messageText, std::move(state.MessageText), "MessageText")) OnPropertyChanged("HasMessage");
  if (SetProperty(_lastSyncedText, std::move(state.LastSyncedText), "LastSyncedText")) {
    OnPropertyChanged("HasLastSynced");
    OnPropertyChanged("ShouldShowSyncInfo");
  }
  if (SetProperty(_primaryButtonText, std::move(state.PrimaryButtonText), "PrimaryButtonText"))
    OnPropertyChanged("HasPrimaryButton");
  SetProperty(_isPrimaryButtonEnabled, state.IsPrimaryButtonEnabled, "IsPrimaryButtonEnabled");
  _primaryButtonAction = std::move(state.PrimaryButtonAction);
  SetProperty(_hasUpdateButton, state.HasUpdateButton, "HasUpdateButton");
  SetProperty(_isTextLeftAligned, state.IsTextLeftAligned, "IsTextLeftAligned");
  // Raised with an empty date as well, which tells the host that a running countdown is over.
  // Equal dates raise nothing.
  if (state.ValidUntilDate != _validUntilDate) {
    _validUntilDate = state.ValidUntilDate;
    ValidUntilDateChanged.Raise(_validUntilDate);
  }
}

void SyncMenuViewModel::Update() {
  if (!_syncController) return;
  if (!_projectID) {
    Apply(GlobalUIState());
    return;
  }
  // An unknown state leaves the previous icons and texts in place.
  if (auto state = InEditorUIState()) Apply(std::move(*state));
}

void SyncMenuViewModel::RunPrimaryButtonAction() {
  // Runs a copy: the action can lead to Update and Apply, which replace the member while it is
  // still being executed.
  if (auto action = _primaryButtonAction) action();
}

// The click is tracked and SyncTriggered raised even without a controller. The event carries the
// design id, or nothing for the menu that covers all designs.
void SyncMenuViewModel::TriggerSync() {
  Analytics::AnalyticsHelper::TrackManualSyncButtonClicked(
      ClickedFrom<Analytics::ManualSyncButtonClicked::ClickedFrom>(_placement));
  if (_syncController) {
    if (_projectID)
      _syncController->TriggerSyncForProject(*_projectID);
    else
      _syncController->TriggerSync();
  }
  SyncTriggered.Raise(_projectID);
}

FireAndForget SyncMenuViewModel::UpdateApp() {
  Analytics::AnalyticsHelper::TrackUpdateAppButtonClicked(
      ClickedFrom<Analytics::UpdateAppButtonClicked::ClickedFrom>(_placement));
  // The launch may complete after the menu's host has gone.
  std::weak_ptr<bool> alive = _alive;
  auto launch = Platform::AppModel::Launcher::LaunchUriAsync(Foundation::StoreHelper::GetUpdateURI());
  co_await launch;
  // The launch's result is not read, so this event says that the launch has finished, not that it
  // succeeded. A destroyed view model raises nothing.
  if (alive.lock()) AppUpdateRequested.Raise();
}

// Can be called more than once: the exchange lets the first call through alone, so the observation
// is stopped just once. It pairs with the start made by the constructor or SetProjectID. Handlers
// go first, so nothing arrives during the stop.
void SyncMenuViewModel::Dispose() {
  if (std::exchange(_disposed, true)) return;
  _isEnabledChanged.Reset();
  _globalSyncStateChanged.Reset();
  _inEditorSyncStateChanged.Reset();
  if (_syncController && _projectID) _syncController->StopObservingInEditorSyncStateChangesForProject(*_projectID);
}

}  // namespace Korvane::Sync
