/*
 * Connects the application's views to the sync engine. The engine, storage, account and network
 * services come in together through Dependencies and are kept as shared pointers, so this object
 * keeps them alive. Reports on engine state, activity, login, reachability and single designs
 * arrive in private handlers, which work on the state fields at the end of the class; views read
 * that state through const getters. Observations and snapshot providers are kept per design in two
 * maps. Init has to run before Instance can return a controller, unless SetInstance supplied one.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Account/IRemoteProperties.h"
#include "AppLogic/Account/UserManagementConfig.h"
#include "AppLogic/Foundation/INetworkReachabilityChecker.h"
#include "AppLogic/Sync/ISyncAccount.h"
#include "AppLogic/Sync/ISyncController.h"
#include "Core/DateTimeOffset.h"
#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTSync.h"

namespace Korvane::Sync {

// The application's one front for cloud sync: decides when the engine runs, keeps it supplied with
// the user, a token and reachability, folds its reports into one GlobalSyncState, and keeps the
// sync state of the designs views show. UI thread only; the engine calls back there.
class SyncController : public ISyncController, public std::enable_shared_from_this<SyncController> {
public:
  // The numbers are written out, so adding or reordering names does not shift them.
  // SyncMenuViewModel picks the kind and starts from Offline, which stays when no other kind fits
  // the state.
  enum class IconKind : std::int32_t { Conflict = 0, LocalChange = 1, Offline = 2, RemoteChange = 3, Synced = 4, Syncing = 5 };

  struct Dependencies {
    std::shared_ptr<ModelCore::IMTSync> Sync;
    std::shared_ptr<ModelCore::IMTProjectStorage> Storage;
    std::shared_ptr<ISyncAccount> AccountManager;  // may be null
    std::shared_ptr<Account::IRemoteProperties> RemoteProperties;
    std::shared_ptr<Account::IUserManagementConfig> UserManagementConfig;
    std::shared_ptr<Foundation::INetworkReachabilityChecker> ReachabilityChecker;
    std::shared_ptr<ISyncOpenDesign> OpenDesign;  // may be null: no design is open
  };

  // One entry per design in _projectObservations. A new entry has a count of 0, so whoever creates
  // it has to add the first observer as well.
  struct ProjectObservation {
    std::int32_t ObserverCount = 0;
    InEditorSyncState ProjectState;
  };

  // The one controller, or null before start-up has initialised sync.
  static std::shared_ptr<ISyncController> Instance();
  static void SetInstance(std::shared_ptr<ISyncController> controller);
  // Makes the controller once; nothing when one exists or the storage is not configured.
  static void Init(Dependencies deps);
  // Forgets the instance; nothing is torn down.
  static void Reset();

  ~SyncController() override;
  // Drops the login subscription.
  void Dispose();

  Event<bool> IsActiveChanged;
  void TriggerAppUpdateRequired();

  // SyncMenuViewModel asks this when the user flips its switch, unless its host has set a function
  // of its own. On true it puts the switch back and leaves SetIsEnabled to the host's
  // confirmation.
  static bool ShouldShowOptOutDialog();
  // The English culture's general short date and time: "M/d/yyyy h:mm tt", in local time.
  static std::string FormatShortDateTime(DateTimeOffset date);
  static std::string GetLastSyncedText(DateTimeOffset date);
  // An empty result means there is no icon for the kind; the menu turns it into an empty key.
  static std::optional<std::string> GetBadgeIconResourceKey(IconKind kind);
  static std::optional<std::string> GetPopoverIconResourceKey(IconKind kind);

  bool IsActive() const override;
  bool IsEnabled() const override { return _isEnabled; }
  void SetIsEnabled(bool value) override;
  bool IsVisible() const override { return _isVisible; }
  bool IsInEditorSyncEnabled() const override;
  // The return type is qualified because the method's own name hides the type inside the class.
  // The caller gets a copy, which later changes do not touch.
  Sync::GlobalSyncState GlobalSyncState() const override { return _globalSyncState; }
  void RestartSyncIfNeeded() override;
  void TriggerSync() override;
  void ResolveConflictForProject(const ModelCore::MTProjectID& id, ModelCore::SyncConflictResolutionStrategy strategy,
                                 const std::string& duplicateName) override;
  void TriggerSyncForProject(const ModelCore::MTProjectID& id) override;
  void UpdateChangeFlagsForProject(const ModelCore::MTProjectID& id, ModelCore::ProjectChangeFlags flags) override;
  // Needs a matching stop for the same design. SyncMenuViewModel keeps to this by stopping the old
  // design before it starts the next one, and by a last stop in Dispose.
  void StartObservingInEditorSyncStateChangesForProject(const ModelCore::MTProjectID& id) override;
  void StopObservingInEditorSyncStateChangesForProject(const ModelCore::MTProjectID& id) override;
  void StopObservingInEditorSyncStateChangesForAll() override;
  std::optional<InEditorSyncState> GetInEditorSyncStateForProject(const ModelCore::MTProjectID& id) const override;
  void AddSnapshotProviderForProject(const ModelCore::MTProjectID& id,
                                     std::shared_ptr<IProjectSnapshotProvider> provider) override;
  void RemoveSnapshotProviderForProject(const ModelCore::MTProjectID& id) override;
  Task<ProjectSnapshotAnswer> CreateSnapshotForProject(const ModelCore::MTProjectID& id, bool isForceBlocking,
                                                       std::shared_ptr<ModelCore::IMTCancellationToken> cancelToken) override;

#if KORVANE_INTERNAL_BUILD
  // A controller that is not the instance, for tests.
  static std::shared_ptr<SyncController> CreateForTesting(Dependencies deps);
  ModelCore::SyncEngineState SyncEngineStateForTesting() const { return _syncEngineState; }
#endif

private:
  // Work that needs weak_from_this or shared_from_this belongs in Construct: inside the
  // constructor no shared_ptr owns the object yet.
  explicit SyncController(Dependencies deps);
  void Construct();

  bool ComputeVisibility() const;
  void SetIsVisible(bool value);
  bool StartOrStopSyncIfNeeded();
  bool StartSync(std::function<void(bool)> completion);
  bool StopSync(std::function<void()> completion);
  FireAndForget RefreshToken();
  FireAndForget OnServiceEvent(ModelCore::ServiceEvent serviceEvent);
  FireAndForget OnReachabilityChanged(bool isReachable);
  void OnRemoteSyncEnabledChanged(bool value);
  void OnLoginUserChanged(std::shared_ptr<const Account::LoginUser> user);
  void OnSyncEngineStateChanged(ModelCore::SyncEngineState state);
  void OnSyncActivityChanged(const ModelCore::MTSyncActivity& activity);
  void UpdateGlobalSyncState();
  void AssignGlobalSyncState(Sync::GlobalSyncState state);
  // Takes IsActive as it was before a change, so callers read it first, change the fields and call
  // this last.
  void RaiseIsActiveChangedIfChanged(bool wasActive);

  void OnProjectStatusChanged(const ModelCore::MTProjectID& id, ModelCore::SyncUIState uiState,
                              std::optional<float> progress);
  void OnProjectMetadataChanged(const ModelCore::MTProjectID& id);
  // Takes its arguments by value: the work can go on after the caller has returned, when
  // references to its arguments would dangle.
  FireAndForget OnProjectSnapshotRequested(ModelCore::MTProjectID id,
                                           std::shared_ptr<ModelCore::IMTCancellationToken> cancelToken,
                                           bool isForceBlocking, ModelCore::ProjectSnapshotCreatedCallback callback);
  FireAndForget OnProjectReleaseRequested(ModelCore::MTProjectID id);
  void TrySetAccessChangePermissionsForProject(const ModelCore::MTProjectID& id);
  bool IsOpenDesignHeld(const ModelCore::MTProjectID& id, bool readOnly) const;
  void StopObservingProjectEvents();

  std::shared_ptr<ModelCore::IMTSync> _sync;
  std::shared_ptr<ModelCore::IMTProjectStorage> _storage;
  std::shared_ptr<ISyncAccount> _accountManager;
  std::shared_ptr<Account::IRemoteProperties> _remoteProperties;
  std::shared_ptr<Account::IUserManagementConfig> _userManagementConfig;
  std::shared_ptr<Foundation::INetworkReachabilityChecker> _reachabilityChecker;
  std::shared_ptr<ISyncOpenDesign> _openDesign;
  Sync::GlobalSyncState _globalSyncState;
  ModelCore::SyncEngineState _syncEngineState = ModelCore::SyncEngineState::Dead;
  ModelCore::MTSyncActivity _activity;
  bool _isVisible = false;
  bool _isEnabled = false;
  bool _shouldSuppressRemotePropertyChanges = false;
  bool _isChangingState = false;
  bool _hasValidToken = false;
  bool _isAppOutdated = false;
  std::int32_t _tokenRequestCounter = 0;
  bool _shouldTriggerFetchWhenSyncStarted = false;
  std::shared_ptr<const Account::LoginUser> _currentLoginUser;
  // The key is a string while the methods take an MTProjectID, so start, stop and lookup have to
  // build it in the same way to find the same entry.
  std::map<std::string, ProjectObservation> _projectObservations;
  std::map<std::string, std::shared_ptr<IProjectSnapshotProvider>> _projectSnapshotProviders;

  Subscription _remoteOptInSubscription;
  Subscription _loginSubscription;
  Subscription _engineStateSubscription;
  Subscription _activitySubscription;
  Subscription _releaseSubscription;
  Subscription _snapshotSubscription;
  Subscription _revokeSubscription;
  Subscription _serviceEventSubscription;
  Subscription _reachabilitySubscription;
  Subscription _projectStatusSubscription;
  Subscription _metadataSubscription;
};

}  // namespace Korvane::Sync
