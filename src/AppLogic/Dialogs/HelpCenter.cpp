/*
 * Resolves the help-centre and forum hosts and joins article paths to the former. The environment
 * variables are looked at on every call, while the packaged JSON is read at most once per host and
 * its result kept. A built-in address stands in when the file gives no usable value.
 */
#include "AppLogic/Dialogs/HelpCenter.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "ModelCore/Assets.h"

namespace Korvane::Dialogs {

namespace {
constexpr const char* kDefaultHost = "https://help.korvane.example";
constexpr const char* kDefaultForumHost = "https://forum.korvane.example";

std::string ConfiguredHost(const char* key = "helpCenterHost", const char* fallback = kDefaultHost) {
  auto folder = ModelCore::AssetsFolder();
  if (folder.empty()) return fallback;
  std::ifstream file(folder / "config" / "help-center.json");
  // With exceptions off, a missing or malformed file gives a discarded value, which is not an
  // object, so the fallback is returned.
  auto json = nlohmann::json::parse(file, nullptr, false);
  if (json.is_object()) {
    auto host = json.find(key);
    // Only an https address opens in the browser from here.
    if (host != json.end() && host->is_string() && host->get<std::string>().starts_with("https://"))
      return host->get<std::string>();
  }
  return fallback;
}
}  // namespace

std::string HelpCenter::Host() {
  if (const char* host = std::getenv("KORVANE_HELP_CENTER_HOST"); host && *host) return host;
  static const std::string configured = ConfiguredHost();
  return configured;
}

std::string HelpCenter::ForumHost() {
  if (const char* host = std::getenv("KORVANE_FORUM_HOST"); host && std::string_view(host).starts_with("https://")) return host;
  static const std::string configured = ConfiguredHost("forumHost", kDefaultForumHost);
  return configured;
}

std::string HelpCenter::ArticleUri(std::string_view path) {
  // Article paths start with a slash, so one left on the host would be doubled.
  std::string host = Host();
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host + std::string(path);
}

}  // namespace Korvane::Dialogs
