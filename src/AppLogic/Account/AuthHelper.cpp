/*
 * Builds the address a browser opens to start signing in or up. The two public entry points differ
 * only in the source they hand to Init, which picks the automated test address, an empty result or
 * the account page that InitBrowserAuth composes. Whenever Init yields an address, the verifier
 * for its challenge has already been stored.
 */
#include "AppLogic/Account/AuthHelper.h"

#include "AppLogic/Account/Pkce.h"
#include "AppLogic/Account/UMSClient.h"
#include "AppLogic/Account/UserManagementConfig.h"
#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Foundation/UriEscaping.h"
#include "AppLogic/Preferences/UserPreferences.h"

namespace Korvane::Account {

#if KORVANE_INTERNAL_BUILD
std::string AuthHelper::kUITestingUriPrefix() {
  return std::string("korvane://auth/app/0?code=") + UMSClient::kTestLoginCode + "&code_challenge=";
}
#endif

Task<std::string> AuthHelper::GenerateCodeChallenge() {
  std::string verifier = Pkce::CreateCodeVerifier();
  std::string challenge = Pkce::CreateCodeChallenge(verifier);
  // Stored under the challenge and awaited before the challenge is handed out, so no address
  // exists without its verifier. The challenge is not moved, as it is still returned below.
  co_await Preferences::UserPreferences::AddAuthorizationCodeVerifier(challenge, std::move(verifier));
  co_return challenge;
}

Task<std::string> AuthHelper::InitBrowserAuth(AuthSource source, std::string primaryLanguageOverride) {
  std::string challenge = co_await GenerateCodeChallenge();
  // Every value is percent-encoded: the identifiers and the language come from outside the code.
  std::string query = "code_challenge=" + Foundation::EscapeDataString(challenge) +
                      "&tracking_id=" + Foundation::EscapeDataString(Analytics::AnalyticsHelper::TrackingID().value_or("")) +
                      "&device_id=" + Foundation::EscapeDataString(Analytics::AnalyticsHelper::DeviceID().value_or(""));
  if (source == AuthSource::SignUp) query += "&signup=true";
  query += "&beta=true";
  auto config = UserManagementConfig::Instance();
  std::string accountPage = config ? config->AccountPageUrl() : std::string();
  co_return accountPage + "/auth/app?" + query + "&lang=" + Foundation::EscapeDataString(primaryLanguageOverride);
}

Task<std::string> AuthHelper::InitLogin(std::string primaryLanguageOverride) {
  // Not a coroutine itself: Init's task is passed straight on, and the language moves into Init's
  // own parameter.
  return Init(AuthSource::Login, std::move(primaryLanguageOverride));
}

Task<std::string> AuthHelper::InitSignup(std::string primaryLanguageOverride) {
  return Init(AuthSource::SignUp, std::move(primaryLanguageOverride));
}

Task<std::string> AuthHelper::Init(AuthSource source, std::string primaryLanguageOverride) {
#if KORVANE_INTERNAL_BUILD
  // Comes before the configuration check, so automated sign-in works without a configured service;
  // no analytics event is recorded on this path.
  if (Preferences::UserPreferences::AutoLogin()) co_return kUITestingUriPrefix() + co_await GenerateCodeChallenge();
#endif
  auto config = UserManagementConfig::Instance();
  // Checked before a challenge is made, so no verifier is stored for a sign-in that cannot start.
  if (!config || !IsSignInAvailable(*config)) co_return std::string();
  std::string address = co_await InitBrowserAuth(source, std::move(primaryLanguageOverride));
  // Recorded after the address is complete; if storing the verifier throws, no start is counted.
  Analytics::AnalyticsHelper::TrackEvent(Analytics::BrowserAuthStarted(
      source == AuthSource::Login ? Analytics::BrowserAuthStarted::Source::Login
                                  : Analytics::BrowserAuthStarted::Source::Signup));
  co_return address;
}

}  // namespace Korvane::Account
