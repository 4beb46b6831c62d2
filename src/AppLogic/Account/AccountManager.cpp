/*
 * Restores the signed-in user from local settings, runs account operations as queued tasks and
 * tells listeners about the outcome. Start has to install a first state, because a task finds no
 * valid state while the handler is still Uninitialized. An operation builds a task and passes it
 * to RunOrEmpty, which gives an empty result when the state does not fit. State changes, whether
 * from Start or from inside a task, come back synchronously through HandleUserChange, which
 * switches the settings container, rewrites the stored record and raises LoginUserChanged.
 * LoginStateChanged is separate: the operations raise it themselves after their task has finished.
 */
#include "AppLogic/Account/AccountManager.h"

#include <atomic>
#include <cstdlib>

#include "AppLogic/Account/AccountTasks.h"
#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/Account/UMSClient.h"
#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/AppEvents.h"
#include "AppLogic/Foundation/UriEscaping.h"
#include "AppLogic/Preferences/AppVersionHandler.h"
#include "AppLogic/Preferences/ContainerNames.h"
#include "AppLogic/Preferences/LocalApplicationSettings.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/UserPreferences.h"

namespace Korvane::Account {

namespace {

// A function-local static is built on first use, so the slot does not depend on the initialisation
// order of other globals. It holds null until Initialize stores a manager.
std::atomic<std::shared_ptr<AccountManager>>& InstanceSlot() {
  static std::atomic<std::shared_ptr<AccountManager>> instance;
  return instance;
}

// An exception_ptr cannot be inspected directly, so the exception is rethrown here and sorted by
// type.
bool IsStateException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const AccountStateMismatchException&) {
    return true;
  } catch (const AccountUnexpectedStateException&) {
    return true;
  } catch (...) {
    return false;
  }
}

// Runs a task in the queue; the two state exceptions become `empty`, others pass.
template <typename T>
Task<T> RunOrEmpty(AccountStateHandler& handler, std::shared_ptr<AccountTask<T>> task, std::shared_ptr<UMSClient> client,
                   T empty) {
  // The handler is held by reference across the await, so its owner must outlive this coroutine;
  // the manager's methods ensure that with their `self` copy.
  std::exception_ptr failure;
  try {
    auto run = handler.AddTask<T>(std::move(task), std::move(client));
    co_return co_await run;
  } catch (...) {
    failure = std::current_exception();
  }
  if (IsStateException(failure)) co_return empty;
  std::rethrow_exception(failure);
}

// The first preferred language as a tag ("de-DE" from "de_DE.UTF-8").
std::string PreferredLanguageTag() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // C and POSIX name no language, so the search moves on to the next variable.
    if (!value || !*value || std::string_view(value) == "C" || std::string_view(value) == "POSIX") continue;
    std::string tag(value);
    // Without a dot or @, find_first_of gives npos and the whole value is kept. "sr_RS@latin"
    // becomes "sr_RS" and then "sr-RS"; ".UTF-8" becomes empty and the next variable is tried.
    tag = tag.substr(0, tag.find_first_of(".@"));
    for (char& c : tag)
      if (c == '_') c = '-';
    if (!tag.empty()) return tag;
  }
  return "en-US";
}

}  // namespace

AccountManager::AccountManager(std::shared_ptr<UMSClient> client, std::shared_ptr<IUserManagementConfig> config,
                               std::shared_ptr<Preferences::ILocalApplicationSettings> settings)
    : _client(std::move(client)),
      _settings(std::move(settings)),
      _config(std::move(config)),
      _accountStateHandler([this](std::shared_ptr<const LoginUser> previous, std::shared_ptr<const LoginUser> next) {
        // Capturing the raw `this` is enough because the handler is a member and does not outlive
        // the manager. The handler's constructor does not call it; SetCurrentState does.
        HandleUserChange(std::move(previous), std::move(next));
      }) {}

Task<void> AccountManager::Initialize() {
  auto settings = Preferences::UserPreferences::LocalSettings();
  auto config = UserManagementConfig::Instance();
  auto creating = UMSClient::CreateUMSClient(settings, config, Preferences::UserPreferences::ShouldAllowRequestMocking());
  // Nothing is published until the client exists: if creation fails, the slot keeps what it held
  // before.
  auto client = co_await creating;
  Initialize(std::move(client), std::move(config));
}

// Replaces the published manager; holders of an earlier pointer keep that one alive. It must be
// made as a shared_ptr because the operations call shared_from_this, and Start still has to be
// called on it.
void AccountManager::Initialize(std::shared_ptr<UMSClient> client, std::shared_ptr<IUserManagementConfig> config) {
  InstanceSlot().store(std::make_shared<AccountManager>(std::move(client), std::move(config), Preferences::UserPreferences::LocalSettings()));
}

std::shared_ptr<AccountManager> AccountManager::Instance() { return InstanceSlot().load(); }

#if KORVANE_INTERNAL_BUILD
void AccountManager::ResetForTesting() { InstanceSlot().store(nullptr); }
#endif

void AccountManager::Start() {
  auto version = Preferences::AppVersionHandler::Instance();
  Start(version ? version->CurrentVersion().ToString() : std::string(),
        Analytics::AnalyticsHelper::DeviceID().value_or(std::string()));
}

void AccountManager::Start(const std::string& appVersion, const std::string& deviceID) {
  _client->SetDefaultHeaders("windows", appVersion, deviceID);
  auto refreshToken = Preferences::GetValue<std::string>(*_settings, UMSClientKeys::kUserRefreshTokenKey);
  auto userId = Preferences::GetValue<std::string>(*_settings, kUserIdKey);
  // Restoring needs both the refresh token and the user id. A stored id with an empty token, for
  // example, starts signed out.
  if (!refreshToken || refreshToken->empty() || !userId || userId->empty()) {
    // Even with no user before or after, this reaches HandleUserChange, which clears the rest of
    // the stored record, such as a leftover email, and raises LoginUserChanged with null.
    _accountStateHandler.SetCurrentState(std::make_shared<LoggedOutState>());
    return;
  }
  auto user = std::make_shared<LoginUser>(*userId, Preferences::GetValueOrDefault<std::string>(*_settings, kUserEmailKey, ""));
  // No stored composite leaves SyncPermissions unset, which differs from a composite that lacks
  // the isAllowed entry: that one gives a SyncPermissions object whose ProjectSyncAllowed is left
  // at its default.
  if (auto permissions = Preferences::GetValue<Platform::AppModel::ApplicationDataCompositeValue>(*_settings, kUserSyncPermissionsKey)) {
    user->SyncPermissions.emplace();
    if (auto entry = permissions->find(kUserSyncPermissionsIsAllowedKey); entry != permissions->end())
      user->SyncPermissions->ProjectSyncAllowed = Platform::AppModel::ValueAs<bool>(entry->second);
  }
  user->IterativeSnapshotFeatureFlag = Preferences::GetValueOrDefault<bool>(*_settings, kUserIterativeSnapshotFeatureFlagKey, false);
  // Opens the user's settings container and raises LoginUserChanged before returning, so a
  // listener has to subscribe before Start to hear of the restored user.
  _accountStateHandler.SetCurrentState(std::make_shared<LoggedInState>(std::move(user)));
}

std::shared_ptr<const LoginUser> AccountManager::CurrentUser() const {
  // The state pointer returned here is a temporary, but the handler still owns the object, so the
  // raw pointer holds for this statement. Uninitialized and LoggedOut both give null.
  if (auto* loggedIn = dynamic_cast<const LoggedInState*>(CurrentState().get())) return loggedIn->LoginUser;
  return nullptr;
}

std::optional<std::string> AccountManager::SignedInUserID() const {
  auto user = CurrentUser();
  return user ? std::optional(user->UserID) : std::nullopt;
}

// The callback runs on every raise, not just when the id differs: a profile refresh reports the
// same id again.
Subscription AccountManager::SubscribeSignedInUserChanged(std::function<void(std::optional<std::string>)> changed) {
  return LoginUserChanged.Subscribe([changed = std::move(changed)](std::shared_ptr<const LoginUser> user) {
    changed(user ? std::optional(user->UserID) : std::nullopt);
  });
}

std::shared_ptr<const LoginUser> AccountManager::RegisterForLoggedInUserChanges(
    EventToken& token, std::function<void(std::shared_ptr<const LoginUser>)> handler) {
  // Adding the handler does not call it; the returned user is the caller's starting value, and
  // later changes arrive through the handler.
  token = LoginUserChanged.Add(std::move(handler));
  return CurrentUser();
}

void AccountManager::HandleUserChange(std::shared_ptr<const LoginUser> previous, std::shared_ptr<const LoginUser> next) {
  // The container changes only on a move between signed out and signed in. A refresh of a
  // signed-in user matches neither branch and keeps the open container.
  if (!previous && next) {
    Preferences::UserPreferences::SetLocalUserSettings(
        std::make_shared<Preferences::LocalApplicationSettings>(Preferences::ContainerNames::UserContainer(next->UserID)));
  } else if (previous && !next) {
    if (auto remote = RemoteProperties::Current()) remote->Clear();
    Preferences::UserPreferences::SetLocalUserSettings(nullptr);
  }
  // Listeners come last, so that they already find the new container and the updated record. The
  // record goes to the manager's own _settings, not to the user container.
  WriteUserRecord(next.get());
  LoginUserChanged.Raise(next);
}

// A null user passes nullopt for all four keys. The refresh token that Start also reads is not
// touched here. A permission object with no decision in it is stored as false.
void AccountManager::WriteUserRecord(const LoginUser* user) {
  Preferences::SetValue<std::string>(*_settings, kUserIdKey, user ? std::optional(user->UserID) : std::nullopt);
  Preferences::SetValue<std::string>(*_settings, kUserEmailKey, user ? std::optional(user->UserEmail) : std::nullopt);
  std::optional<Platform::AppModel::ApplicationDataCompositeValue> permissions;
  if (user && user->SyncPermissions)
    permissions = Platform::AppModel::ApplicationDataCompositeValue{
        {kUserSyncPermissionsIsAllowedKey, user->SyncPermissions->ProjectSyncAllowed.value_or(false)}};
  Preferences::SetValue<Platform::AppModel::ApplicationDataCompositeValue>(*_settings, kUserSyncPermissionsKey, permissions);
  Preferences::SetValue<bool>(*_settings, kUserIterativeSnapshotFeatureFlagKey,
                 user ? std::optional(user->IterativeSnapshotFeatureFlag) : std::nullopt);
}

// Returns true only when both the sign-in and the following profile request succeed. A refused
// code or a wrong state returns false without raising LoginStateChanged.
Task<bool> AccountManager::LoginWithOAuth(std::int64_t id, std::string code, std::string codeChallenge,
                                          AuthSource source) {
  auto self = shared_from_this();
  auto running = RunOrEmpty<std::optional<AuthState>>(
      _accountStateHandler, std::make_shared<Account::LoginWithOAuth>(id, code, codeChallenge, source), _client,
      std::nullopt);
  std::optional<AuthState> result = co_await running;
  if (result == AuthState::LoggedIn) {
    LoginStateChanged.Raise(AuthState::LoggedIn);
    // This is a new queue entry, so tasks added during the sign-in go first. If one of them is a
    // sign-out, the profile step finds LoggedOut, yields nullopt, and this method returns false.
    auto refreshing = GetProfile();
    auto profile = co_await refreshing;
    if (profile == AuthState::LoggedIn) {
      auto syncing = SyncAppProperties();
      co_await syncing;
    }
    co_return profile == AuthState::LoggedIn;
  }
  if (result == AuthState::NetworkError) LoginStateChanged.Raise(AuthState::NetworkError);
  co_return false;
}

Task<std::optional<AuthState>> AccountManager::GetProfile() {
  // Saves queueing a task that cannot run now. The queue checks the state again at the task's
  // turn, since an earlier task may have signed the user out by then.
  if (CurrentState()->Type() != StateType::LoggedIn) co_return std::nullopt;
  auto self = shared_from_this();
  auto running = RunOrEmpty<std::optional<AuthState>>(_accountStateHandler, std::make_shared<Account::GetProfile>(),
                                                      _client, std::nullopt);
  std::optional<AuthState> result = co_await running;
  // A transient failure of a background refresh is no change of the login state.
  if (result && *result == AuthState::Unauthorized) LoginStateChanged.Raise(*result);
  co_return result;
}

Task<void> AccountManager::LogOutCurrentUser() {
  auto self = shared_from_this();
  auto running = RunOrEmpty<std::monostate>(_accountStateHandler, std::make_shared<Account::Logout>(), _client, {});
  co_await running;
  // Also raised when nobody was signed in, because RunOrEmpty swallows the state exception. A
  // failure that the task rethrows skips it, although the user has already been signed out and
  // LoginUserChanged raised.
  LoginStateChanged.Raise(AuthState::NormalLogout);
}

Task<std::optional<AppProperties>> AccountManager::SyncAppProperties() {
  auto self = shared_from_this();
  auto running = RunOrEmpty<std::optional<AppProperties>>(
      _accountStateHandler, std::make_shared<Account::SyncAppProperties>(), _client, std::nullopt);
  co_return co_await running;
}

Task<std::optional<std::string>> AccountManager::GetSyncAccessToken() {
  auto self = shared_from_this();
  auto running = RunOrEmpty<std::optional<std::string>>(
      _accountStateHandler, std::make_shared<Account::GetSyncAccessToken>(), _client, std::nullopt);
  co_return co_await running;
}

// Gives the address to open, or nullopt when no token could be obtained. An empty redirectURL
// leads to the account page itself.
Task<std::optional<std::string>> AccountManager::AuthHandoff(std::string redirectURL) {
  auto self = shared_from_this();
  auto running = RunOrEmpty<std::optional<std::string>>(
      _accountStateHandler, std::make_shared<Account::AuthHandoff>(_config->AccountPageUrl(), redirectURL), _client,
      std::nullopt);
  co_return co_await running;
}

Task<std::optional<std::string>> AccountManager::GetAccountPage() { return AuthHandoff(std::string()); }

Task<std::optional<std::string>> AccountManager::GetCreateSupportTicketPage() {
  // Tracked before the configuration is checked, so the event is sent even when no support address
  // is set and the result is empty.
  Analytics::AnalyticsHelper::TrackEvent(Analytics::HelpContactSupportOpened());
  const char* support = std::getenv(kSupportNewRequestUrlVariable);
  if (!support || !*support) return Task<std::optional<std::string>>::FromResult(std::nullopt);
  return AuthHandoff(_config->AccountPageUrl() + "/auth/zendesk/login?return_to=" + support);
}

Task<std::optional<std::string>> AccountManager::GetProgressiveProfilingSurvey(bool isDarkTheme,
                                                                                std::optional<std::string> languageTag) {
  Analytics::AnalyticsHelper::TrackEvent(Analytics::OnlineSurveyOpened(Analytics::OnlineSurveyOpened::Placement::Dashboard,
                                                                       Analytics::OnlineSurveyOpened::SurveyType::ProgressiveProfiling));
  // An unset tag falls back to the environment. With LANG=de_DE.UTF-8 and the dark theme the query
  // reads lang=de-DE&beta=true&inapp=false&theme=dark. The language is escaped for this inner
  // query; AuthHandoff later encodes the whole address again as one parameter.
  std::string language = languageTag.value_or(PreferredLanguageTag());
  return AuthHandoff(_config->AccountPageUrl() + "/progressive_profiling_survey?lang=" + Foundation::EscapeDataString(language) +
                     "&beta=" + "true" + "&inapp=false&theme=" + (isDarkTheme ? "dark" : "light"));
}

#if KORVANE_INTERNAL_BUILD
void AccountManager::ForceLocalLoginUser(std::shared_ptr<const LoginUser> user) {
  // Must be read before the state changes: SetCurrentState makes HandleUserChange store the forced
  // user, and the last line writes the remembered one back over it.
  auto remembered = CurrentUser();
  if (user)
    _accountStateHandler.SetCurrentState(std::make_shared<LoggedInState>(std::move(user)));
  else
    _accountStateHandler.SetCurrentState(std::make_shared<LoggedOutState>());
  if (auto remote = RemoteProperties::Current()) remote->Load();
  WriteUserRecord(remembered.get());
}
#endif

}  // namespace Korvane::Account
