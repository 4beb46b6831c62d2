/*
 * Gathers what the sync controller depends on and hands it over in one structure at start-up. Two
 * small adapters stand between sync and the rest of the application: one presents the account
 * manager, the other the design open in the workspace. Sync therefore sees only its own
 * interfaces, and calls through the adapters reach the current account and workspace state.
 */
#include "Korvane/Shell/SyncControllerService.h"

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/AccountState.h"
#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/Account/UserManagementConfig.h"
#include "AppLogic/Foundation/NetworkReachabilityChecker.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "ModelCore/MTProjectStorage.h"

namespace Korvane::Shell {

namespace {

// The manager must not be null, as the constructor subscribes to it at once; Init checks this. The
// subscription holds this object's pointer, so the object must stay where it was created.
class AccountForSync : public Sync::ISyncAccount {
public:
  explicit AccountForSync(std::shared_ptr<Account::AccountManager> manager) : _manager(std::move(manager)) {
    _changes = _manager->LoginUserChanged.Subscribe(
        [this](std::shared_ptr<const Account::LoginUser> user) { LoginUserChanged.Raise(std::move(user)); });
  }
  // The manager's user is passed on only in the LoggedIn state. With no state or any other one,
  // sync gets null, whatever user the manager may still hold.
  std::shared_ptr<const Account::LoginUser> CurrentUser() const override {
    auto state = _manager->CurrentState();
    return state && state->Type() == Account::StateType::LoggedIn ? _manager->CurrentUser() : nullptr;
  }
  Task<std::optional<std::string>> GetSyncAccessToken() override { return _manager->GetSyncAccessToken(); }
  void ReloadProfile() override { Reload(_manager); }

private:
  // Static, with the manager passed by value, so the coroutine keeps the manager alive even if the
  // adapter is destroyed during the request.
  static FireAndForget Reload(std::shared_ptr<Account::AccountManager> manager) { co_await manager->GetProfile(); }

  std::shared_ptr<Account::AccountManager> _manager;
  // Declared last and so destroyed first: the subscription ends before the manager reference is
  // released.
  Subscription _changes;
};

// Holds no state and asks the workspace on each call, so it follows the user from design to
// design, and the separate instances that OpenDesign returns are interchangeable.
class OpenDesignForSync : public Sync::ISyncOpenDesign {
public:
  std::optional<ModelCore::MTProjectID> CurrentProjectID() const override {
    return Workspace::WorkspaceKernelInterop::CurrentProjectID();
  }
  std::shared_ptr<ModelCore::IMTProjectAccessToken> CurrentAccessToken() const override {
    return Workspace::WorkspaceKernelInterop::CurrentAccessToken();
  }
  Task<void> CloseCurrentWorkspace() override { return Workspace::WorkspaceKernelInterop::CloseCurrentWorkspace(); }
};

}  // namespace

std::shared_ptr<Sync::ISyncOpenDesign> SyncControllerService::OpenDesign() { return std::make_shared<OpenDesignForSync>(); }

// The singletons are read once, here, so they must be set up before this call. Without an account
// manager that dependency stays unset.
void SyncControllerService::Init(std::shared_ptr<ModelCore::IMTSync> syncEngine) {
  Sync::SyncController::Dependencies deps;
  deps.Sync = std::move(syncEngine);
  deps.Storage = ModelCore::MTProjectStorage::Instance();
  if (auto manager = Account::AccountManager::Instance()) deps.AccountManager = std::make_shared<AccountForSync>(manager);
  deps.RemoteProperties = Account::RemoteProperties::Current();
  deps.UserManagementConfig = Account::UserManagementConfig::Instance();
  deps.ReachabilityChecker = Foundation::NetworkReachabilityChecker::Instance();
  deps.OpenDesign = OpenDesign();
  Sync::SyncController::Init(std::move(deps));
}

}  // namespace Korvane::Shell
