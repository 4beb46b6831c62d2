#include "AppLogic/Sync/SyncMenuViewModel.h"

#include <chrono>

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
  _isEnabledChanged = _syncController->IsEnabledChanged.Subscribe([this](bool isEnabled) {
    MirrorSwitch(isEnabled);
    OnPropertyChanged("ShouldShowSyncInfo");
  });
  _globalSyncStateChanged = _syncController->GlobalSyncStateChanged.Subscribe([this](const GlobalSyncState& state) {
    _globalSyncState = state;
    Update();
  });
  Update();
}

void SyncMenuViewModel::SetProjectID(std::optional<ModelCore::MTProjectID> value) {
  const bool wasSet = _projectID.has_value();
  _projectID = std::move(value);
  SetProperty(_isSwitchVisible, !_projectID.has_value(), "IsSwitchVisible");
  if (!_projectID && wasSet) Update();
}

bool SyncMenuViewModel::ShouldShowSyncInfo() const {
  return _lastSyncedText.empty() && !(_syncController && _syncController->IsEnabled());
}

void SyncMenuViewModel::MirrorSwitch(bool value) {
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
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
  return Format(Text("Dashboard.Sync.Activity.retryingIn"),
                Localization::LocalizedPluralString("Dashboard.Sync.Activity.retryingInSeconds.Win", seconds));
}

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
      if (_globalSyncState.NextRetryDate) {
        state.MessageText = RetryText(*_globalSyncState.NextRetryDate);
        auto validUntil = _now();
        validUntil.UtcTime += std::chrono::seconds(1);
        state.ValidUntilDate = validUntil;
      }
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
  if (state.ValidUntilDate != _validUntilDate) {
    _validUntilDate = state.ValidUntilDate;
    ValidUntilDateChanged.Raise(_validUntilDate);
  }
}

void SyncMenuViewModel::Update() {
  // A design's own state is not mapped yet: its menu keeps what it shows.
  if (_projectID || !_syncController) return;
  Apply(GlobalUIState());
}

void SyncMenuViewModel::RunPrimaryButtonAction() {
  if (auto action = _primaryButtonAction) action();
}

void SyncMenuViewModel::TriggerSync() {
  Analytics::AnalyticsHelper::TrackManualSyncButtonClicked(
      ClickedFrom<Analytics::ManualSyncButtonClicked::ClickedFrom>(_placement));
  if (_syncController) {
    if (_projectID)
      _syncController->TriggerSyncForProject(*_projectID);
    else
      _syncController->TriggerSync();
  }
  SyncTriggered.Raise();
}

FireAndForget SyncMenuViewModel::UpdateApp() {
  Analytics::AnalyticsHelper::TrackUpdateAppButtonClicked(
      ClickedFrom<Analytics::UpdateAppButtonClicked::ClickedFrom>(_placement));
  // The launch may complete after the menu's host has gone.
  std::weak_ptr<bool> alive = _alive;
  co_await Platform::AppModel::Launcher::LaunchUriAsync(Foundation::StoreHelper::GetUpdateURI());
  if (alive.lock()) AppUpdateRequested.Raise();
}

void SyncMenuViewModel::Dispose() {
  _isEnabledChanged.Reset();
  _globalSyncStateChanged.Reset();
}

}  // namespace Korvane::Sync
