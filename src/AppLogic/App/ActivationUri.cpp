/*
 * Reads what an activation brings. ClassifyActivationArguments sorts launch arguments into one
 * address and a list of files, while the two TryParse functions each check one kind of address and
 * extract its values. Both parsers cut the address with Split and its query with SplitAt, which
 * return views into the caller's text; only the values handed out are decoded copies.
 */
#include "AppLogic/App/ActivationUri.h"

#include "AppLogic/Foundation/UriEscaping.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "AppLogic/Foundation/EnumExtensions.h"

namespace Korvane::App {

namespace {

// The parts of a hierarchical address, as far as the application reads them.
struct UriParts {
  std::string host;  // lower case
  // Path and query are views into the text given to Split, so they are valid only as long as that
  // text.
  std::string_view path;
  std::string_view query;  // without "?"
  bool hasQuery = false;
};

std::optional<UriParts> Split(std::string_view uri) {
  std::size_t colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view rest = uri.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return std::nullopt;
  rest.remove_prefix(2);
  if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  UriParts parts;
  if (std::size_t question = rest.find('?'); question != std::string_view::npos) {
    parts.query = rest.substr(question + 1);
    parts.hasQuery = true;
    rest = rest.substr(0, question);
  }
  std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  // Without a slash the path becomes "/", so an address reads the same with or without a slash
  // before its query.
  parts.path = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
  // Host names compare without case, as the platform's address type normalises them.
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  parts.host.assign(authority.begin(), authority.end());
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char above 127 can have.
  std::transform(parts.host.begin(), parts.host.end(), parts.host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return parts;
}

// Keeps empty pieces and always returns at least one: "a&&b" gives "a", "" and "b", and an empty
// text gives one empty piece.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  while (true) {
    std::size_t at = text.find(separator);
    pieces.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

// The outputs are reset first, but a false result can still leave some filled, for example when
// only "code_challenge" is missing. Use them only after true.
bool TryParseActivationUri(std::string_view uri, std::int64_t& userId, std::optional<std::string>& code,
                           std::optional<std::string>& codeChallenge, Account::AuthSource& source) {
  userId = 0;
  code.reset();
  codeChallenge.reset();
  source = Account::AuthSource::Login;

  auto parts = Split(uri);
  if (!parts || parts->host != "auth") return false;
  constexpr std::string_view kAppPrefix = "/app/";
  if (parts->path.substr(0, kAppPrefix.size()) != kAppPrefix) return false;
  std::string_view number = parts->path.substr(kAppPrefix.size());
  if (number.empty() || number.find('/') != std::string_view::npos) return false;
  std::int64_t id = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), id);
  // A number that overflows 64 bits sets ec; "12x" parses as 12 but stops at the "x", which the
  // end check refuses.
  if (ec != std::errc() || end != number.data() + number.size()) return false;

  std::optional<std::string> sourceText;
  for (std::string_view piece : SplitAt(parts->query, '&')) {
    auto keyValue = SplitAt(piece, '=');
    // A pair needs exactly one raw "=". "code=ab=" splits into three pieces and is skipped, so an
    // "=" inside a value must come as "%3D".
    if (keyValue.size() != 2) continue;
    std::string key = Foundation::UnescapeDataString(keyValue[0]);
    if (key == "code")
      code = Foundation::UnescapeDataString(keyValue[1]);
    else if (key == "code_challenge")
      codeChallenge = Foundation::UnescapeDataString(keyValue[1]);
    else if (key == "source")
      sourceText = Foundation::UnescapeDataString(keyValue[1]);
  }
  if (sourceText)
    source = Foundation::EnumExtensions::TryParse<Account::AuthSource>(*sourceText, true).value_or(Account::AuthSource::Login);
  userId = id;
  return code && !code->empty() && codeChallenge && !codeChallenge->empty();
}

// Stricter than the sign-in address: the query must be this one pair, and the key is compared
// without decoding. An empty value passes, so "?user=" returns true with an empty userId.
bool TryParseProgressiveProfilingSurveyCompletedUri(std::string_view uri, std::string& userId) {
  userId.clear();
  auto parts = Split(uri);
  if (!parts || parts->host != "progressiveprofilingsurveycompleted" || parts->path != "/") return false;
  auto pieces = SplitAt(parts->query, '&');
  if (pieces.size() != 1) return false;
  auto keyValue = SplitAt(pieces[0], '=');
  if (keyValue.size() != 2 || keyValue[0] != "user") return false;
  userId = Foundation::UnescapeDataString(keyValue[1]);
  return true;
}

ActivationArguments ClassifyActivationArguments(const std::vector<std::string>& arguments) {
  ActivationArguments result;
  auto startsWithIgnoreCase = [](std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && Foundation::EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
  };
  for (const std::string& argument : arguments) {
    if (argument.empty() || argument[0] == '-') continue;
    if (startsWithIgnoreCase(argument, "korvane:")) {
      // Later addresses are dropped here and do not fall through to the files.
      if (!result.uri) result.uri = argument;
    } else if (startsWithIgnoreCase(argument, "file://")) {
      std::string_view rest = std::string_view(argument).substr(7);
      std::size_t slash = rest.find('/');
      std::string_view host = rest.substr(0, slash);
      // Only files of this machine; a remote host is no file we can open.
      if (slash == std::string_view::npos || !(host.empty() || Foundation::EqualsIgnoreCase(host, "localhost"))) continue;
      std::string path = Foundation::UnescapeDataString(rest.substr(slash));
      // A decoded "%00" would end the path early in any C-string file call, so such a path is
      // dropped.
      if (path.find('\0') == std::string::npos) result.files.push_back(std::move(path));
    } else {
      // Plain paths are not percent-decoded, so a "%20" in a real file name survives.
      result.files.push_back(argument);
    }
  }
  return result;
}

bool IsDesignFileName(std::string_view fileName) {
  constexpr std::string_view kExtension = ".korva";
  // The strict comparison demands a name before the extension: "a.korva" passes, ".korva" alone
  // does not.
  return fileName.size() > kExtension.size() && fileName.substr(fileName.size() - kExtension.size()) == kExtension;
}

}  // namespace Korvane::App
