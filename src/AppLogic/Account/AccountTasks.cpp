/*
 * Carries out the account exchanges with the user service once the queue has given a task its turn
 * and checked the state. Timeouts, seen as OperationCanceledException, and error answers become
 * small results, while other exceptions pass to the caller. Profile, sign-in and sign-out tasks
 * install a new state through the handler, and the user-change callback has finished before their
 * next line runs. The remaining tasks leave the state alone.
 */
#include "AppLogic/Account/AccountTasks.h"

#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/Account/UMSClient.h"
#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/AppEvents.h"
#include "AppLogic/Foundation/UriEscaping.h"
#include "AppLogic/Preferences/UserPreferences.h"

namespace Korvane::Account {

namespace {
std::shared_ptr<const LoginUser> CurrentUser(const AccountStateHandler& handler) {
  if (auto* loggedIn = dynamic_cast<const LoggedInState*>(handler.CurrentState().get())) return loggedIn->LoginUser;
  return nullptr;
}
}  // namespace

Task<std::optional<std::string>> AuthHandoff::Run(std::shared_ptr<UMSClient> client, AccountStateHandler&) {
  std::optional<AuthHandoffTokenResponse> response;
  try {
    auto request = client->RequestAuthHandoffToken();
    response = co_await request;
  } catch (const OperationCanceledException&) {
    co_return std::nullopt;
  } catch (const KorvaErrorResponseException&) {
    co_return std::nullopt;
  }
  // A transport failure, or an answer without a token, opens nothing rather than a page with a dead token.
  if (!response || !response->Token || response->Token->empty()) co_return std::nullopt;
  // Encoded as one value, so that a ? or & inside the redirect does not split the outer query. The
  // query has to precede the #, because everything after that belongs to the fragment. With no
  // redirect the result is the page address plus "/login/app#token=" and the token.
  std::string query = _redirectURL.empty() ? std::string() : "?redirect_url=" + Foundation::UrlEncode(_redirectURL);
  co_return _accountPageUrl + "/login/app" + query + "#" + "token=" + *response->Token;
}

Task<std::optional<AuthState>> GetProfile::Run(std::shared_ptr<UMSClient> client, AccountStateHandler& handler) {
  std::optional<ProfileResponse> profile;
  // A 401 or an unknown user signs out locally; a 503, for example, returns NetworkError and
  // leaves the user signed in.
  bool signedOutLocally = false;
  try {
    auto request = client->GetProfile();
    profile = co_await request;
  } catch (const OperationCanceledException&) {
    co_return std::nullopt;
  } catch (const KorvaErrorResponseException& e) {
    // The service no longer knows the user, or refuses the session even after a refresh.
    if (!e.IsUserNotFound() && e.StatusCode() != 401) co_return AuthState::NetworkError;
    // Only noted here, because co_await is not allowed inside a catch handler and forgetting the
    // tokens has to be awaited.
    signedOutLocally = true;
  }
  if (signedOutLocally) {
    // The state changes before the await, so the user is already signed out while the tokens are
    // being cleared, and stays so if that fails.
    handler.SetCurrentState(std::make_shared<LoggedOutState>());
    auto forget = client->SetTokens(std::nullopt, std::nullopt);
    co_await forget;
    co_return AuthState::Unauthorized;
  }
  if (!profile) co_return std::nullopt;
  // A missing id becomes an empty string, which Start treats as signed out on the next launch.
  auto user = std::make_shared<LoginUser>(profile->Id.value_or(""), profile->Email.value_or(""));
  user->SyncPermissions = profile->SyncPermissions;
  user->IterativeSnapshotFeatureFlag = profile->IterativeSnapshotFeatureFlag.value_or(false);
  // Replaces the user object even when nothing in it changed, so listeners are notified on every
  // successful refresh.
  handler.SetCurrentState(std::make_shared<LoggedInState>(std::move(user)));
  co_return AuthState::LoggedIn;
}

Task<std::optional<std::string>> GetSyncAccessToken::Run(std::shared_ptr<UMSClient> client, AccountStateHandler&) {
  try {
    auto request = client->GetSyncAccessToken();
    co_return co_await request;
  } catch (const OperationCanceledException&) {
  } catch (const KorvaErrorResponseException&) {
  }
  // Reached only through the two empty handlers above.
  co_return std::nullopt;
}

Task<std::optional<AuthState>> LoginWithOAuth::Run(std::shared_ptr<UMSClient> client, AccountStateHandler& handler) {
  // Looked up by the challenge before any request: without a stored verifier the code cannot be
  // redeemed and nothing is sent. A failing lookup is outside the try and reaches the caller.
  auto lookup = Preferences::UserPreferences::GetAuthorizationCodeVerifier(_codeChallenge);
  std::optional<std::string> verifier = co_await lookup;
  if (!verifier) co_return std::nullopt;

  std::optional<AuthorizationTokenResponse> response;
  try {
#if KORVANE_INTERNAL_BUILD
    // Mocking swaps in the fixed test code, but the verifier lookup above must still have
    // succeeded.
    auto request = Preferences::UserPreferences::ShouldAllowRequestMocking()
                       ? client->LoginWithOAuth(0, UMSClient::kTestLoginCode, UMSClient::kTestLoginCodeVerifier)
                       : client->LoginWithOAuth(_id, _code, *verifier);
#else
    auto request = client->LoginWithOAuth(_id, _code, *verifier);
#endif
    response = co_await request;
  } catch (const OperationCanceledException&) {
    co_return std::nullopt;
  } catch (const KorvaErrorResponseException& e) {
    // A refused code asks for a new sign-in; only the service's own failures read as a network error.
    co_return e.StatusCode() >= 500 ? AuthState::NetworkError : AuthState::Unauthorized;
  }
  if (!response) co_return AuthState::NetworkError;

  // Cleared only after success, so a failed attempt leaves its verifier available for another try.
  Preferences::UserPreferences::RemoveAllAuthorizationCodeVerifiers();
  // Holds just the id and email for now; permissions and the feature flag arrive with the profile
  // request that AccountManager makes next.
  handler.SetCurrentState(
      std::make_shared<LoggedInState>(std::make_shared<LoginUser>(response->UserId.value_or(""), response->Email.value_or(""))));
  if (_source == AuthSource::Login)
    Analytics::AnalyticsHelper::TrackEvent(Analytics::UserLoggedIn());
  else
    Analytics::AnalyticsHelper::TrackEvent(Analytics::UserSignedUp(Analytics::UserSignedUp::Type::Email));
  // Loaded after the state change, when the new user's settings container is already installed.
  if (auto remote = RemoteProperties::Current()) remote->Load();
  co_return AuthState::LoggedIn;
}

Task<std::monostate> Logout::Run(std::shared_ptr<UMSClient> client, AccountStateHandler& handler) {
  Analytics::AnalyticsHelper::TrackEvent(Analytics::UserLogoutInitiated());
  std::exception_ptr failure;
  try {
    auto request = client->LogOutCurrentUser();
    co_await request;
  } catch (const OperationCanceledException&) {
  } catch (const KorvaErrorResponseException&) {
  } catch (...) {
    // Held back so that the local sign-out below happens whatever the service answered; the
    // failure is rethrown afterwards.
    failure = std::current_exception();
  }
  handler.SetCurrentState(std::make_shared<LoggedOutState>());
  if (failure) std::rethrow_exception(failure);
  co_return std::monostate{};
}

Task<std::optional<AppProperties>> SyncAppProperties::Run(std::shared_ptr<UMSClient> client,
                                                          AccountStateHandler& handler) {
  auto mode = Preferences::UserPreferences::AdminUMSSyncAppProperties();
  auto remote = RemoteProperties::Current();
  auto user = CurrentUser(handler);
  // Syncing needs an enabled mode, a current property set and a user; otherwise no request is
  // made.
  if (mode == Preferences::AdminUMSAppPropertiesSyncState::No || !remote || !user) co_return std::nullopt;

  std::optional<AppProperties> answer;
  try {
    // The last argument is true only for Override; the other modes that get this far send false.
    auto request = client->PutAppProperties(user->UserID, remote->AsAppProperties(),
                                            mode == Preferences::AdminUMSAppPropertiesSyncState::Override);
    answer = co_await request;
  } catch (const OperationCanceledException&) {
    co_return std::nullopt;
  } catch (const KorvaErrorResponseException&) {
    co_return std::nullopt;
  }
  if (!answer) co_return std::nullopt;
  // The service's answer is written back locally. A queued sign-out cannot run during the request,
  // because this task still holds the turn.
  remote->UpdateFromAppProperties(*answer);
  co_return answer;
}

}  // namespace Korvane::Account
