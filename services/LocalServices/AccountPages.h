#pragma once

#include <string>
#include <string_view>

#include "ServiceStore.h"

// The account pages: plain server-made HTML. Every value is escaped; the only script is the
// hand-off page's own inline one, allowed by the page's nonce.
namespace Korvane::LocalServices::AccountPages {

std::string HtmlEscape(std::string_view text);
// A query or form value (RFC 3986 unreserved characters kept).
std::string UrlEncode(std::string_view text);

struct Html {
  std::string Body;
  std::string Nonce;  // for the Content-Security-Policy header
};

// The sign-in and sign-up forms of a browser sign-in for `challenge`.
struct FormValues {
  std::string FormToken;
  std::string Challenge;
  std::string Email;
  std::string Name;
  std::string Error;
  std::string Language;
};
Html SignIn(const FormValues& values);
Html SignUp(const FormValues& values);

// After a sign-in: where the browser goes back to the application.
Html ReturnToApplication(const std::string& returnUri);

// Opened by the application with its hand-off token in the address fragment: posts the token.
Html Handoff(const std::string& formToken, const std::string& redirectUrl);

Html Account(const User& user, const std::string& formToken);
Html Message(const std::string& title, const std::string& text);

}  // namespace Korvane::LocalServices::AccountPages
