#pragma once

#include <string>

#include "AppLogic/Account/AuthState.h"
#include "Core/Task.h"

namespace Korvane::Account {

// The browser sign-in with PKCE (S256): a fresh challenge per browser start, its verifier kept in
// the preferences until the exchange, and the address of the account site's sign-in page.
class AuthHelper {
public:
#if KORVANE_INTERNAL_BUILD
  // The automated test sign-in's return address, to which the challenge is appended.
  static std::string kUITestingUriPrefix();
#endif

  // A new verifier and its challenge; the pair is stored, the challenge answered. Earlier pairs
  // stay, so a sign-in page opened before can still complete.
  static Task<std::string> GenerateCodeChallenge();

  // "<account pages>/auth/app?code_challenge=…&tracking_id=…&device_id=…[&signup=true]&beta=true&lang=…"
  static Task<std::string> InitBrowserAuth(AuthSource source, std::string primaryLanguageOverride);

  // The address to open for signing in or up: the test return address when sign-in is automated,
  // else the account site's page (recorded as "browser_auth_started"); empty when the user
  // service is not configured.
  static Task<std::string> InitLogin(std::string primaryLanguageOverride = {});
  static Task<std::string> InitSignup(std::string primaryLanguageOverride = {});

private:
  static Task<std::string> Init(AuthSource source, std::string primaryLanguageOverride);
};

}  // namespace Korvane::Account
