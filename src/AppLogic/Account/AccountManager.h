#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Analytics/ISignedInUser.h"
#include "AppLogic/Account/AccountStateHandler.h"
#include "AppLogic/Account/AppProperties.h"
#include "AppLogic/Account/AuthState.h"
#include "AppLogic/Account/LoginUser.h"
#include "AppLogic/Account/UserManagementConfig.h"
#include "AppLogic/Preferences/ILocalApplicationSettings.h"
#include "Core/Event.h"
#include "Core/Task.h"

namespace Korvane::Account {

class UMSClient;

// The application's account: the signed-in user restored at start-up, sign-in and sign-out, and
// the account operations, each run through the serial task queue. UI thread only; an operation
// called in the wrong state answers an empty result.
class AccountManager : public Analytics::ISignedInUser, public std::enable_shared_from_this<AccountManager> {
public:
  static constexpr const char* kUserIdKey = "user.id";
  static constexpr const char* kUserEmailKey = "user.email";
  static constexpr const char* kUserSyncPermissionsKey = "user.syncPermissions";
  static constexpr const char* kUserSyncPermissionsIsAllowedKey = "user.syncPermissions.isAllowed";
  static constexpr const char* kUserIterativeSnapshotFeatureFlagKey = "user.iterativeSnapshotFeatureFlag";
  // The support site's new-request page is configuration: this variable holds its absolute address.
  static constexpr const char* kSupportNewRequestUrlVariable = "KORVANE_SUPPORT_NEW_REQUEST_URL";

  AccountManager(std::shared_ptr<UMSClient> client, std::shared_ptr<IUserManagementConfig> config,
                 std::shared_ptr<Preferences::ILocalApplicationSettings> settings);

  // Builds the client over the stored tokens and publishes the manager.
  static Task<void> Initialize();
  static void Initialize(std::shared_ptr<UMSClient> client, std::shared_ptr<IUserManagementConfig> config);
  static std::shared_ptr<AccountManager> Instance();
#if KORVANE_INTERNAL_BUILD
  static void ResetForTesting();
#endif

  // Restores the stored user without contacting the service.
  void Start(const std::string& appVersion, const std::string& deviceID);
  void Start();

  Event<std::shared_ptr<const LoginUser>> LoginUserChanged;
  Event<AuthState> LoginStateChanged;

  std::shared_ptr<const AccountState> CurrentState() const { return _accountStateHandler.CurrentState(); }
  std::shared_ptr<const LoginUser> CurrentUser() const;
  std::optional<std::string> SignedInUserID() const override;
  Subscription SubscribeSignedInUserChanged(std::function<void(std::optional<std::string>)> changed) override;
  std::shared_ptr<const LoginUser> RegisterForLoggedInUserChanges(EventToken& token,
                                                                  std::function<void(std::shared_ptr<const LoginUser>)> handler);
  void RemoveRegistrationForLoggedInUser(EventToken token) { LoginUserChanged.Remove(token); }

  Task<bool> LoginWithOAuth(std::int64_t id, std::string code, std::string codeChallenge, AuthSource source);
  Task<std::optional<AuthState>> GetProfile();
  Task<void> LogOutCurrentUser();
  Task<std::optional<AppProperties>> SyncAppProperties();
  Task<std::optional<std::string>> GetSyncAccessToken();
  Task<std::optional<std::string>> AuthHandoff(std::string redirectURL);
  Task<std::optional<std::string>> GetAccountPage();
  Task<std::optional<std::string>> GetCreateSupportTicketPage();
  Task<std::optional<std::string>> GetProgressiveProfilingSurvey(bool isDarkTheme, std::optional<std::string> languageTag = std::nullopt);

#if KORVANE_INTERNAL_BUILD
  // Automated tests: sign in (or out) in memory only; the stored user stays the one before.
  void ForceLocalLoginUser(std::shared_ptr<const LoginUser> user);
#endif

  std::shared_ptr<UMSClient> Client() const { return _client; }

private:
  void HandleUserChange(std::shared_ptr<const LoginUser> previous, std::shared_ptr<const LoginUser> next);
  void WriteUserRecord(const LoginUser* user);

  std::shared_ptr<UMSClient> _client;
  std::shared_ptr<Preferences::ILocalApplicationSettings> _settings;
  std::shared_ptr<IUserManagementConfig> _config;
  AccountStateHandler _accountStateHandler;
};

}  // namespace Korvane::Account
