/*
 * Keeps the sync engine in step with what the user wants and reports back what it does. Login,
 * permissions and the on/off switch lead to StartOrStopSyncIfNeeded, which starts or stops the
 * engine; the engine's events return through subscriptions and are folded into one global state
 * and one state per observed design. Start and stop finish asynchronously under _isChangingState,
 * and after a successful start or a stop the wish is compared with the engine state again. The
 * engine's snapshot requests go to the provider registered for the design.
 */
#include "AppLogic/Sync/SyncController.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <vector>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Preferences/AppVersionHandler.h"
#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"

namespace Korvane::Sync {

using ModelCore::MTProjectID;
using ModelCore::SyncEngineState;
using Kind = GlobalSyncState::Kind;
using Preferences::UserPreferences;

namespace {
// Guards only the pointer, not the calls made through it. Instance hands out a shared copy, so a
// controller still in use survives a Reset or a replacement.
std::mutex gMutex;
std::shared_ptr<ISyncController> gInstance;
}  // namespace

std::shared_ptr<ISyncController> SyncController::Instance() {
  std::lock_guard lock(gMutex);
  return gInstance;
}

void SyncController::SetInstance(std::shared_ptr<ISyncController> controller) {
  std::lock_guard lock(gMutex);
  gInstance = std::move(controller);
}

// Does nothing when an instance exists or when storage or engine is null. The other dependencies
// may be null and are tested wherever they are used.
void SyncController::Init(Dependencies deps) {
  if (Instance() || !deps.Storage || !deps.Sync) return;
  std::shared_ptr<SyncController> controller(new SyncController(std::move(deps)));
  controller->Construct();
  // Published only after Construct, so a handler that runs during Construct and calls Instance
  // still gets null.
  SetInstance(std::move(controller));
}

void SyncController::Reset() { SetInstance(nullptr); }

#if KORVANE_INTERNAL_BUILD
std::shared_ptr<SyncController> SyncController::CreateForTesting(Dependencies deps) {
  std::shared_ptr<SyncController> controller(new SyncController(std::move(deps)));
  controller->Construct();
  return controller;
}
#endif

SyncController::SyncController(Dependencies deps)
    : _sync(std::move(deps.Sync)),
      _storage(std::move(deps.Storage)),
      _accountManager(std::move(deps.AccountManager)),
      _remoteProperties(std::move(deps.RemoteProperties)),
      _userManagementConfig(std::move(deps.UserManagementConfig)),
      _reachabilityChecker(std::move(deps.ReachabilityChecker)),
      _openDesign(std::move(deps.OpenDesign)) {}

SyncController::~SyncController() = default;

// Kept apart from the constructor because StartOrStopSyncIfNeeded uses weak_from_this, which gives
// an empty pointer until a shared_ptr owns the object; the engine completions would then find no
// controller.
void SyncController::Construct() {
  if (_remoteProperties)
    _remoteOptInSubscription =
        _remoteProperties->IsSyncEnabledChanged.Subscribe([this](bool value) { OnRemoteSyncEnabledChanged(value); });
  if (_accountManager) {
    _loginSubscription = _accountManager->LoginUserChanged.Subscribe(
        [this](std::shared_ptr<const Account::LoginUser> user) { OnLoginUserChanged(std::move(user)); });
    _currentLoginUser = _accountManager->CurrentUser();
  }
  // The engine subscriptions come before the start at the end of this method, so events raised
  // during the start are not missed.
  _engineStateSubscription =
      _sync->SyncEngineStateChanged.Subscribe([this](SyncEngineState state) { OnSyncEngineStateChanged(state); });
  _activitySubscription = _sync->SyncActivityChanged.Subscribe(
      [this](const ModelCore::MTSyncActivity& activity) { OnSyncActivityChanged(activity); });
  _releaseSubscription = _sync->ProjectReleaseRequested.Subscribe(
      [this](const MTProjectID& id, ModelCore::ProjectReleaseReason) { OnProjectReleaseRequested(id); });
  _snapshotSubscription = _sync->ProjectSnapshotRequested.Subscribe(
      [this](const MTProjectID& id, std::shared_ptr<ModelCore::IMTCancellationToken> cancelToken, bool isForceBlocking,
             ModelCore::ProjectSnapshotCreatedCallback callback) {
        OnProjectSnapshotRequested(id, std::move(cancelToken), isForceBlocking, std::move(callback));
      });
  // A revocation is answered at once by setting both permissions to false, the counterpart of the
  // true, true sent by TrySetAccessChangePermissionsForProject.
  _revokeSubscription = _sync->ProjectAccessChangePermissionRevokeRequested.Subscribe(
      [this](const MTProjectID& id) { _sync->SetProjectAccessChangePermissions(id, false, false); });

  UpdateGlobalSyncState();

  if (_currentLoginUser) {
    const bool wasActive = IsActive();
    // Set directly and not through SetIsEnabled, which would raise IsEnabledChanged, write the
    // value back to the properties it was just read from, and try to start or stop before
    // visibility is known.
    _isEnabled = _remoteProperties && _remoteProperties->IsSyncEnabled();
    SetIsVisible(ComputeVisibility());
    RaiseIsActiveChangedIfChanged(wasActive);
  }
  StartOrStopSyncIfNeeded();
}

void SyncController::Dispose() { _loginSubscription.Reset(); }

void SyncController::TriggerAppUpdateRequired() { AppUpdateRequired.Raise(); }

bool SyncController::IsActive() const { return _isVisible && _isEnabled && _syncEngineState == SyncEngineState::Alive; }

// IsActive is computed from three fields and not stored, so whoever changes one of them must take
// its value beforehand and pass it here afterwards.
void SyncController::RaiseIsActiveChangedIfChanged(bool wasActive) {
  if (IsActive() != wasActive) IsActiveChanged.Raise(IsActive());
}

// The preference wins in both directions, even with nobody signed in. Without it, a missing user,
// missing permissions or an unset ProjectSyncAllowed each count as not visible.
bool SyncController::ComputeVisibility() const {
  if (auto forced = UserPreferences::IsSyncVisible()) return *forced;
  return _currentLoginUser && _currentLoginUser->SyncPermissions &&
         _currentLoginUser->SyncPermissions->ProjectSyncAllowed.value_or(false);
}

// Leaves the engine alone, unlike SetIsEnabled: the caller follows up with
// StartOrStopSyncIfNeeded.
void SyncController::SetIsVisible(bool value) {
  if (value == _isVisible) return;
  const bool wasActive = IsActive();
  _isVisible = value;
  IsVisibleChanged.Raise(value);
  RaiseIsActiveChangedIfChanged(wasActive);
}

void SyncController::SetIsEnabled(bool value) {
  // Also ends an echo: if the write to the remote properties below raises their change event with
  // the same value, it stops here.
  if (value == _isEnabled) return;
  const bool wasActive = IsActive();
  _isEnabled = value;
  IsEnabledChanged.Raise(value);
  if (!_shouldSuppressRemotePropertyChanges && _remoteProperties) _remoteProperties->SetIsSyncEnabled(value);
  RaiseIsActiveChangedIfChanged(wasActive);
  StartOrStopSyncIfNeeded();
}

void SyncController::OnRemoteSyncEnabledChanged(bool value) {
  // The value came from the remote properties, so SetIsEnabled must not write it back to them.
  _shouldSuppressRemotePropertyChanges = true;
  SetIsEnabled(value);
  _shouldSuppressRemotePropertyChanges = false;
}

// A configured override decides either way, on or off; only without one does the user's feature
// flag count, and with no user the answer is false.
bool SyncController::IsInEditorSyncEnabled() const {
  if (auto config = Preferences::KernelPreferences::GetSnapshotConfig())
    if (config->iterativeSnapshotEnabledOverride) return *config->iterativeSnapshotEnabledOverride;
  return _currentLoginUser && _currentLoginUser->IterativeSnapshotFeatureFlag;
}

// Returns true only when a transition has begun. Example: the user switches sync off while a start
// is running. StopSync refuses because _isChangingState is set, then the start's completion calls
// this again, finds sync unwanted and stops the engine.
bool SyncController::StartOrStopSyncIfNeeded() {
  std::weak_ptr<SyncController> weak = weak_from_this();
  if (_isVisible && _isEnabled) {
    if (_syncEngineState == SyncEngineState::Alive || _isAppOutdated) return false;
    return StartSync([weak](bool success) {
      // A failed start is not tried again from here, since that could loop for as long as the
      // engine refuses.
      if (auto self = weak.lock(); self && success) self->StartOrStopSyncIfNeeded();
    });
  }
  if (_syncEngineState == SyncEngineState::Dead) return false;
  return StopSync([weak] {
    if (auto self = weak.lock()) self->StartOrStopSyncIfNeeded();
  });
}

bool SyncController::StartSync(std::function<void(bool)> completion) {
  // On false the completion is never called; the transition already running has its own.
  if (_isChangingState) return false;
  _isChangingState = true;
  // Once per run: a start after a start that never stopped replaces the subscription.
  _serviceEventSubscription =
      _sync->ServiceEventReceived.Subscribe([this](ModelCore::ServiceEvent event) { OnServiceEvent(event); });
  _shouldTriggerFetchWhenSyncStarted = true;
  // Storage, service, user and switches are all handed over before Start, so the engine has its
  // configuration when it begins.
  _sync->ConfigureStorage();
  const auto environment =
      _userManagementConfig ? _userManagementConfig->ServiceEnvironment() : ModelCore::ServiceEnvironment::Prod;
  std::string appVersion;
  if (auto versions = Preferences::AppVersionHandler::Instance()) {
    const auto& v = versions->CurrentVersion();
    appVersion = std::to_string(v.Major) + "." + std::to_string(v.Minor) + "." + std::to_string(v.Build) + "." +
                 std::to_string(v.Revision);
  }
  _sync->ConfigureService(environment, Analytics::AnalyticsHelper::DeviceID().value_or(""), appVersion);
  _sync->UpdateUserID(_currentLoginUser ? _currentLoginUser->UserID : std::string());
  _sync->SetPeriodicFetchEnabled(true);
  _sync->SetAutomaticSyncEnabled(IsInEditorSyncEnabled(), false);
  _sync->SetNonBlockingWebExportPublishEnabled(true);
  std::weak_ptr<SyncController> weak = weak_from_this();
  _sync->Start([weak, completion = std::move(completion)](bool success) {
    auto self = weak.lock();
    if (!self) return;
    if (success) {
      if (self->_reachabilityChecker)
        self->_reachabilitySubscription = self->_reachabilityChecker->ReachabilityChanged.Subscribe(
            [raw = self.get()](bool isReachable) { raw->OnReachabilityChanged(isReachable); });
    } else {
      // A run that never began holds no subscriptions of its own.
      self->_serviceEventSubscription.Reset();
    }
    // Must be cleared before the completion runs, because the completion may ask for a stop, and
    // StopSync refuses while the flag is set.
    self->_isChangingState = false;
    completion(success);
  });
  // Start does not wait for the token. RefreshToken delivers it whenever it arrives and then
  // requests the fetch.
  RefreshToken();
  return true;
}

bool SyncController::StopSync(std::function<void()> completion) {
  if (_isChangingState) return false;
  _isChangingState = true;
  std::weak_ptr<SyncController> weak = weak_from_this();
  // The run's token, user and subscriptions are given up only in the callback, once the engine has
  // stopped, and before the completion, which may begin the next run with new ones.
  _sync->Stop([weak, completion = std::move(completion)] {
    auto self = weak.lock();
    if (!self) return;
    self->_serviceEventSubscription.Reset();
    self->_sync->UpdateSyncToken(std::string());
    self->_hasValidToken = false;
    self->_sync->UpdateUserID(std::string());
    self->_reachabilitySubscription.Reset();
    self->_isChangingState = false;
    completion();
  });
  return true;
}

// Acts only on a living engine. The second half goes through StartOrStopSyncIfNeeded, so sync that
// was switched off or hidden during the stop is not started again.
void SyncController::RestartSyncIfNeeded() {
  if (_syncEngineState != SyncEngineState::Alive) return;
  std::weak_ptr<SyncController> weak = weak_from_this();
  StopSync([weak] {
    if (auto self = weak.lock()) self->StartOrStopSyncIfNeeded();
  });
}

FireAndForget SyncController::RefreshToken() {
  if (!_accountManager) co_return;
  // Only the latest request may deliver. If request 1 is still waiting when request 2 raises the
  // counter to 2, the answer to 1 finds 2 instead of its own number and is dropped, so a late old
  // token cannot overwrite a newer one.
  const std::int32_t request = ++_tokenRequestCounter;
  // Held weakly across the wait, so a pending token request does not keep the controller alive;
  // after the wait, members are reached only through the locked pointer.
  std::weak_ptr<SyncController> weak = weak_from_this();
  std::optional<std::string> token;
  try {
    token = co_await _accountManager->GetSyncAccessToken();
  } catch (...) {
    co_return;  // a failed request changes nothing
  }
  auto self = weak.lock();
  if (!self || self->_tokenRequestCounter != request) co_return;
  self->_hasValidToken = token && !token->empty();
  self->_sync->UpdateSyncToken(token.value_or(std::string()));
  if (self->_hasValidToken) self->_sync->RequestFetchForAll();
}

FireAndForget SyncController::OnServiceEvent(ModelCore::ServiceEvent serviceEvent) {
  switch (serviceEvent) {
    case ModelCore::ServiceEvent::InvalidToken:
      _hasValidToken = false;
      RefreshToken();
      break;
    case ModelCore::ServiceEvent::OutdatedApp:
      // From here on StartOrStopSyncIfNeeded starts no engine, and while the engine is not alive
      // and sync is enabled the global state shows ServiceRequiringAppUpdate instead of Disabled.
      _isAppOutdated = true;
      AppUpdateRequired.Raise();
      break;
    case ModelCore::ServiceEvent::Forbidden:
      // If the reload raises LoginUserChanged, visibility is worked out anew from the user's
      // permissions, which can stop the engine.
      if (_accountManager) _accountManager->ReloadProfile();
      break;
  }
  co_return;
}

FireAndForget SyncController::OnReachabilityChanged(bool isReachable) {
  _sync->SetReachable(isReachable);
  // Makes up for a token request that failed while offline: such a failure leaves _hasValidToken
  // false, so the next return of the connection asks again.
  if (isReachable && !_hasValidToken) RefreshToken();
  co_return;
}

void SyncController::OnLoginUserChanged(std::shared_ptr<const Account::LoginUser> user) {
  // Assigned first, because the visibility, the engine start and the stored date below all depend
  // on the current user.
  _currentLoginUser = std::move(user);
  SetIsVisible(ComputeVisibility());
  StartOrStopSyncIfNeeded();
  // Only the date is replaced. The event is raised directly and not through AssignGlobalSyncState,
  // so a fetch owed since a start is neither triggered nor forgotten here.
  _globalSyncState.LastSuccessfulSyncDate =
      _currentLoginUser ? UserPreferences::CurrentUser::LastSuccessfulSyncDate() : std::nullopt;
  GlobalSyncStateChanged.Raise(_globalSyncState);
}

void SyncController::OnSyncEngineStateChanged(SyncEngineState state) {
  if (state == _syncEngineState) return;
  const bool wasActive = IsActive();
  _syncEngineState = state;
  // Outside Initializing and Alive the last activity no longer holds, so a blank one replaces it.
  // OnSyncActivityChanged updates the global state itself, so each branch updates it once.
  if (state != SyncEngineState::Initializing && state != SyncEngineState::Alive) {
    OnSyncActivityChanged(ModelCore::MTSyncActivity{});
  } else {
    UpdateGlobalSyncState();
  }
  RaiseIsActiveChangedIfChanged(wasActive);
}

void SyncController::OnSyncActivityChanged(const ModelCore::MTSyncActivity& activity) {
  _activity = activity;
  UpdateGlobalSyncState();
  // A report without a date has nothing for the stored preference or the observed designs, so
  // their last date stays as it was.
  if (!activity.LastSuccessfulSyncDate) return;
  // The engine repeats its last date in every report: stored only when it changed.
  if (UserPreferences::CurrentUser::LastSuccessfulSyncDate() != activity.LastSuccessfulSyncDate)
    UserPreferences::CurrentUser::SetLastSuccessfulSyncDate(activity.LastSuccessfulSyncDate);
  // The keys are copied and each is looked up again, because a handler of the event below may
  // start or stop observing and so change the map in the middle of the loop.
  std::vector<std::string> keys;
  for (const auto& [key, observation] : _projectObservations) keys.push_back(key);
  for (const auto& key : keys) {
    auto found = _projectObservations.find(key);
    if (found == _projectObservations.end()) continue;
    found->second.ProjectState.LastSuccessfulSyncDate = activity.LastSuccessfulSyncDate;
    const InEditorSyncState state = found->second.ProjectState;
    InEditorSyncStateChanged.Raise(MTProjectID{key}, state);
  }
}

// Boils engine state and activity down to a single kind. While the engine is not alive the
// activity is ignored and the date comes from the user's preferences; while it is alive the date
// comes from the activity.
void SyncController::UpdateGlobalSyncState() {
  Sync::GlobalSyncState state;
  if (_syncEngineState != SyncEngineState::Alive) {
    state = Sync::GlobalSyncState::Of(_isAppOutdated && _isEnabled ? Kind::ServiceRequiringAppUpdate : Kind::Disabled);
    state.LastSuccessfulSyncDate = _currentLoginUser ? UserPreferences::CurrentUser::LastSuccessfulSyncDate() : std::nullopt;
  } else {
    const auto& a = _activity;
    // The order is the priority, service trouble before progress. An activity that is both
    // unreachable and syncing 3 of 10 shows as ServiceUnreachable with its retry date; an invalid
    // token shows the same kind without a date; syncing hides fetching.
    if (a.IsServiceGone) state = Sync::GlobalSyncState::Of(Kind::ServiceGone);
    else if (a.IsServiceRequiringAppUpdate) state = Sync::GlobalSyncState::Of(Kind::ServiceRequiringAppUpdate);
    else if (a.IsServiceForbidden) state = Sync::GlobalSyncState::Of(Kind::Disabled);
    else if (a.IsServiceUnreachable) state = Sync::GlobalSyncState::ServiceUnreachable(a.NextRetryDate);
    else if (!a.IsServiceTokenValid) state = Sync::GlobalSyncState::ServiceUnreachable(std::nullopt);
    else if (a.IsSyncing) state = Sync::GlobalSyncState::Syncing(a.SyncedProjectCount, a.TotalSyncingProjectCount);
    else if (a.IsFetching) state = Sync::GlobalSyncState::Of(Kind::Fetching);
    else state = Sync::GlobalSyncState::Of(Kind::Idle);
    state.LastSuccessfulSyncDate = a.LastSuccessfulSyncDate;
  }
  AssignGlobalSyncState(std::move(state));
}

void SyncController::AssignGlobalSyncState(Sync::GlobalSyncState state) {
  // Read before the overwrite, as the test below needs the kind on both sides of the change. The
  // event is raised even when the new state equals the old one.
  const Kind previous = _globalSyncState.StateKind;
  _globalSyncState = std::move(state);
  GlobalSyncStateChanged.Raise(_globalSyncState);
  const bool fetchOwed = _shouldTriggerFetchWhenSyncStarted;
  // Cleared before TriggerSync, because the fetch may bring activity reports back into this method
  // and must not be triggered twice.
  _shouldTriggerFetchWhenSyncStarted = false;
  if (fetchOwed && previous == Kind::Disabled && _globalSyncState.StateKind == Kind::Idle) TriggerSync();
}

void SyncController::TriggerSync() {
  // Any other kind means that sync is off, in trouble or already busy, and the request is dropped,
  // not queued.
  if (_globalSyncState.StateKind != Kind::Idle) return;
  if (_openDesign)
    if (auto open = _openDesign->CurrentProjectID()) TrySetAccessChangePermissionsForProject(*open);
  _sync->RequestFetchForAll();
}

bool SyncController::ShouldShowOptOutDialog() {
  // The cast gives null when there is no instance or when it is another ISyncController, and then
  // no dialog is shown. The forcing preference skips the first-time and already-seen tests, but
  // not the one for enabled sync.
  auto controller = std::dynamic_pointer_cast<SyncController>(Instance());
  if (!controller || !controller->IsEnabled()) return false;
  if (UserPreferences::ForceSyncOptOutAlert()) return true;
  return controller->_remoteProperties && controller->_remoteProperties->IsSyncEnableForTheFirstTime() &&
         !UserPreferences::CurrentUser::HasSeenOptOutAlert();
}

std::string SyncController::FormatShortDateTime(DateTimeOffset date) {
  const DateTimeOffset local = date.ToLocalTime();
  // The offset, in minutes, is added as seconds so that gmtime_r yields the local wall clock
  // without consulting the system's time zone. Example: 22:30 UTC with an offset of 120 gains 7200
  // seconds and comes out as 0:30 on the next day.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(local.UtcTime) + local.Offset.count() * 60;
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  // Midnight and noon have remainder 0 and are written as 12: hour 0 gives 12 AM, hour 12 gives 12
  // PM, hour 13 gives 1 PM.
  const int hour12 = parts.tm_hour % 12 == 0 ? 12 : parts.tm_hour % 12;
  char formatted[64];
  std::snprintf(formatted, sizeof formatted, "%d/%d/%d %d:%02d %s", parts.tm_mon + 1, parts.tm_mday,
                parts.tm_year + 1900, hour12, parts.tm_min, parts.tm_hour < 12 ? "AM" : "PM");
  return formatted;
}

std::string SyncController::GetLastSyncedText(DateTimeOffset date) {
  std::string text = ModelCore::Localization::LocalizedString("Dashboard.Settings.Sync.lastSynced");
  // Only the first placeholder is filled; a translation without one is returned unchanged, with no
  // date.
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, FormatShortDateTime(date));
  return text;
}

std::optional<std::string> SyncController::GetBadgeIconResourceKey(IconKind kind) {
  // There is no default label, so compilers can warn when a new kind is not handled; a value
  // outside the list falls through to none.
  switch (kind) {
    case IconKind::Conflict: return "sync_conflictBadge";
    case IconKind::LocalChange: return "sync_localChangesBadge";
    case IconKind::Offline: return "sync_offlineBadge";
    case IconKind::RemoteChange: return "sync_remoteChangesBadge";
    case IconKind::Synced: return "sync_syncedBadge";
    case IconKind::Syncing: return "sync_syncingBadge";
  }
  return std::nullopt;
}

std::optional<std::string> SyncController::GetPopoverIconResourceKey(IconKind kind) {
  switch (kind) {
    case IconKind::Conflict: return "sync_conflictPopover";
    case IconKind::LocalChange: return "sync_localChangesPopover";
    case IconKind::Offline: return "sync_offlinePopover";
    case IconKind::RemoteChange: return "sync_remoteChangesPopover";
    case IconKind::Synced: return "sync_syncedPopover";
    case IconKind::Syncing: return "sync_syncingPopover";
  }
  return std::nullopt;
}

// Per design.

void SyncController::StartObservingInEditorSyncStateChangesForProject(const MTProjectID& id) {
  // The first observed design opens the engine and storage subscriptions, which all observed
  // designs share; they close when the last one is gone.
  if (_projectObservations.empty()) {
    _projectStatusSubscription = _sync->ProjectStatusChanged.Subscribe(
        [this](const MTProjectID& project, ModelCore::SyncUIState uiState, std::optional<float> progress, bool) {
          OnProjectStatusChanged(project, uiState, progress);
        });
    _metadataSubscription =
        _storage->ProjectMetadataChanged.Subscribe([this](const MTProjectID& project) { OnProjectMetadataChanged(project); });
  }
  auto found = _projectObservations.find(id.Value);
  if (found != _projectObservations.end()) {
    // Observers are counted per design. Two starts make 2, the first stop leaves 1, and the second
    // removes the entry together with its state.
    ++found->second.ObserverCount;
  } else {
    ProjectObservation observation;
    observation.ObserverCount = 1;
    observation.ProjectState.LastSuccessfulSyncDate = _globalSyncState.LastSuccessfulSyncDate;
    _projectObservations.emplace(id.Value, observation);
  }
  // Sent after the entry exists, since OnProjectStatusChanged ignores designs not in the map and
  // an immediate answer would be lost.
  _sync->RequestProjectStatus(id);
}

void SyncController::StopObservingInEditorSyncStateChangesForProject(const MTProjectID& id) {
  auto found = _projectObservations.find(id.Value);
  if (found == _projectObservations.end()) return;
  if (found->second.ObserverCount <= 1) _projectObservations.erase(found);
  else --found->second.ObserverCount;
  if (_projectObservations.empty()) StopObservingProjectEvents();
}

// Ignores the observer counts: a later stop for one of these designs finds no entry and does
// nothing.
void SyncController::StopObservingInEditorSyncStateChangesForAll() {
  _projectObservations.clear();
  StopObservingProjectEvents();
}

void SyncController::StopObservingProjectEvents() {
  _projectStatusSubscription.Reset();
  _metadataSubscription.Reset();
}

std::optional<InEditorSyncState> SyncController::GetInEditorSyncStateForProject(const MTProjectID& id) const {
  auto found = _projectObservations.find(id.Value);
  if (found == _projectObservations.end()) return std::nullopt;
  return found->second.ProjectState;
}

void SyncController::OnProjectStatusChanged(const MTProjectID& id, ModelCore::SyncUIState uiState,
                                            std::optional<float> progress) {
  auto found = _projectObservations.find(id.Value);
  if (found == _projectObservations.end()) return;
  auto& state = found->second.ProjectState;
  if (state.UIState == uiState && state.Progress == progress) return;
  state.UIState = uiState;
  state.Progress = progress;
  // Handlers get a copy, because one that stops observing erases the entry to which the reference
  // points.
  const InEditorSyncState copy = state;
  InEditorSyncStateChanged.Raise(id, copy);
}

void SyncController::OnProjectMetadataChanged(const MTProjectID& id) {
  auto found = _projectObservations.find(id.Value);
  if (found == _projectObservations.end()) return;
  auto metadata = _storage->GetProject(id);
  if (!metadata) return;
  found = _projectObservations.find(id.Value);  // the read may have raised events
  if (found == _projectObservations.end()) return;
  auto& state = found->second.ProjectState;
  // Metadata can change in other ways too; only a flip of this flag is passed on.
  if (state.HasLocalChange == metadata->HasLocalChange()) return;
  state.HasLocalChange = metadata->HasLocalChange();
  const InEditorSyncState copy = state;
  InEditorSyncStateChanged.Raise(id, copy);
}

void SyncController::TriggerSyncForProject(const MTProjectID& id) {
  _sync->RequestProjectStatus(id);
  // The status request above goes out in every state, while the fetch and the permissions need an
  // idle engine.
  if (_globalSyncState.StateKind != Kind::Idle) return;
  TrySetAccessChangePermissionsForProject(id);
  _sync->RequestFetchForProject(id);
}

// False does not imply the opposite kind of hold: with another design open, or without a token,
// the answer is false for both values of readOnly.
bool SyncController::IsOpenDesignHeld(const MTProjectID& id, bool readOnly) const {
  if (!_openDesign) return false;
  auto open = _openDesign->CurrentProjectID();
  if (!open || *open != id) return false;
  auto token = _openDesign->CurrentAccessToken();
  return token && token->IsReadOnly() == readOnly;
}

void SyncController::TrySetAccessChangePermissionsForProject(const MTProjectID& id) {
  if (!IsInEditorSyncEnabled() || !IsOpenDesignHeld(id, false)) return;
  _sync->SetProjectAccessChangePermissions(id, true, true);
}

void SyncController::UpdateChangeFlagsForProject(const MTProjectID& id, ModelCore::ProjectChangeFlags flags) {
  using ModelCore::ProjectChangeFlags;
  // UIState alone gives view true and model false; UIState with Drawing gives true for both.
  // Without any of the four flags the engine still gets the call, with two falses.
  const auto bits = static_cast<unsigned>(flags);
  const bool viewChanged = (bits & static_cast<unsigned>(ProjectChangeFlags::UIState)) != 0;
  const bool modelChanged = (bits & (static_cast<unsigned>(ProjectChangeFlags::Model) |
                                     static_cast<unsigned>(ProjectChangeFlags::Drawing) |
                                     static_cast<unsigned>(ProjectChangeFlags::Visualization))) != 0;
  _sync->UpdateProjectChangeFlags(id, viewChanged, modelChanged);
}

void SyncController::ResolveConflictForProject(const MTProjectID& id, ModelCore::SyncConflictResolutionStrategy strategy,
                                               const std::string& duplicateName) {
  _sync->ResolveConflict(id, strategy, duplicateName);
}

void SyncController::AddSnapshotProviderForProject(const MTProjectID& id,
                                                   std::shared_ptr<IProjectSnapshotProvider> provider) {
  // One provider per design: a later one replaces the earlier. A null provider is answered like a
  // missing one, with NotOpenInStorage.
  _projectSnapshotProviders[id.Value] = std::move(provider);
}

void SyncController::RemoveSnapshotProviderForProject(const MTProjectID& id) { _projectSnapshotProviders.erase(id.Value); }

Task<ProjectSnapshotAnswer> SyncController::CreateSnapshotForProject(
    const MTProjectID& id, bool isForceBlocking, std::shared_ptr<ModelCore::IMTCancellationToken> cancelToken) {
  auto found = _projectSnapshotProviders.find(id.Value);
  if (found == _projectSnapshotProviders.end() || !found->second)
    co_return ProjectSnapshotAnswer{nullptr, ModelCore::ProjectSnapshotError::NotOpenInStorage};
  // The local pointer keeps the provider alive during the wait, even if it is removed from the map
  // meanwhile.
  auto provider = found->second;
  const MTProjectID project = id;
  const bool isIterative = _currentLoginUser && _currentLoginUser->IterativeSnapshotFeatureFlag;
  std::shared_ptr<ProjectSnapshotResult> result;
  try {
    result = co_await provider->GetSnapshotForProject(project, isIterative, isForceBlocking, std::move(cancelToken));
  } catch (...) {
    co_return ProjectSnapshotAnswer{nullptr, ModelCore::ProjectSnapshotError::IllegalState};
  }
  if (auto success = std::dynamic_pointer_cast<ProjectSnapshotResult::Success>(result))
    co_return ProjectSnapshotAnswer{success->Snapshot, ModelCore::ProjectSnapshotError::None};
  if (auto failure = std::dynamic_pointer_cast<ProjectSnapshotResult::Failure>(result))
    co_return ProjectSnapshotAnswer{nullptr, failure->Error};
  // Reached when the result is null or is neither a Success nor a Failure.
  co_return ProjectSnapshotAnswer{nullptr, ModelCore::ProjectSnapshotError::IllegalState};
}

FireAndForget SyncController::OnProjectSnapshotRequested(MTProjectID id,
                                                         std::shared_ptr<ModelCore::IMTCancellationToken> cancelToken,
                                                         bool isForceBlocking,
                                                         ModelCore::ProjectSnapshotCreatedCallback callback) {
  // The engine waits for exactly one answer, whatever happens here.
  ProjectSnapshotAnswer answer{nullptr, ModelCore::ProjectSnapshotError::IllegalState};
  try {
    answer = co_await CreateSnapshotForProject(id, isForceBlocking, std::move(cancelToken));
  } catch (...) {
  }
  // Stands outside the try, so an exception from the callback itself is not swallowed as a failed
  // snapshot.
  if (callback) callback(answer.first, answer.second);
}

FireAndForget SyncController::OnProjectReleaseRequested(MTProjectID id) {
  // Content is never swapped under a writable token: only a read-only hold is closed.
  if (!IsOpenDesignHeld(id, true)) co_return;
  // A copy of its own keeps the open design alive until the close has finished, whatever happens
  // to the controller.
  auto openDesign = _openDesign;
  co_await openDesign->CloseCurrentWorkspace();
}

}  // namespace Korvane::Sync
