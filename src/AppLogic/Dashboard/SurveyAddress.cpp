/*
 * Decides whether a survey address lies on the same https authority as the account pages. Both
 * addresses are reduced to a lower-cased host with optional port, and the two texts are compared.
 */
#include "AppLogic/Dashboard/SurveyAddress.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace Korvane::Dashboard {

namespace {

// The authority of an https address, lower-cased; none for anything else.
std::optional<std::string> HttpsAuthority(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  if (address.size() <= kScheme.size()) return std::nullopt;
  std::string scheme(address.substr(0, kScheme.size()));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != kScheme) return std::nullopt;
  auto rest = address.substr(kScheme.size());
  // Of Host:8443/s?id=1 only Host:8443 is kept. A backslash ends it too, as browsers read it like
  // a slash.
  auto authority = rest.substr(0, rest.find_first_of("/?#\\"));
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  for (char c : authority)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F) return std::nullopt;
  std::string host(authority);
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  return host;
}

}  // namespace

bool IsAllowedSurveyAddress(std::string_view address, std::string_view accountPageUrl) {
  auto host = HttpsAuthority(address);
  auto expected = HttpsAuthority(accountPageUrl);
  // Either address being unusable gives false. The port is compared as text, so a written :443
  // differs from none.
  return host && expected && *host == *expected;
}

}  // namespace Korvane::Dashboard
