/*
 * Finds the service addresses of an environment. Config derives two spellings from the
 * environment's name, one for environment variables and one for the entry in a JSON file of the
 * assets folder, and Pick then settles each address, the variable before the file. An address
 * found in neither place comes back empty rather than as an error.
 */
#include "ModelCore/MTUserManagement.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "ModelCore/Assets.h"
#include "ModelCore/MTDebugLogger.h"
#include "Platform/AppModel/Http/HttpUrl.h"

namespace ModelCore {

namespace {

std::string NameOf(ServiceEnvironment environment) {
  for (const auto& member : Korvane::EnumInfo<ServiceEnvironment>::Members)
    if (member.value == environment) return std::string(member.name);
  // A value outside the enumeration falls back to its number, so the name is still usable as a
  // key.
  return std::to_string(static_cast<int>(environment));
}

nlohmann::json ConfigFileEntry(const std::string& environmentKey) {
  auto assets = AssetsFolder();
  if (assets.empty()) return nullptr;
  std::ifstream stream(assets / "config" / "service-environments.json");
  if (!stream) return nullptr;
  // Broken JSON does not throw here; it gives a discarded value, which is not an object and so
  // ends in the warning below.
  auto json = nlohmann::json::parse(stream, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) {
    MTDebugLogger::Logger()->warn("MTUserManagement: service-environments.json is not a JSON object; ignored");
    return nullptr;
  }
  auto entry = json.find(environmentKey);
  return entry != json.end() && entry->is_object() ? *entry : nlohmann::json(nullptr);
}

bool IsLocal(ServiceEnvironment environment) {
  return environment == ServiceEnvironment::Local || environment == ServiceEnvironment::LocalSyncTest;
}

// The variable as it is set; else the file's entry, plain http only for the local environments
// (a token must not travel in clear to an address nobody chose for this machine); else none.
std::string Pick(const std::string& variable, const nlohmann::json& entry, const char* field, ServiceEnvironment environment) {
  // A variable that is set but empty counts as not set, and the file's entry is used.
  if (const char* value = std::getenv(variable.c_str()); value && *value) return value;
  if (!entry.is_object()) return {};
  auto found = entry.find(field);
  if (found == entry.end() || !found->is_string() || found->get<std::string>().empty()) return {};
  std::string address = found->get<std::string>();
  auto url = Korvane::Platform::AppModel::Http::HttpUrl::Parse(address);
  // An http address in the file is returned for LocalSyncTest; elsewhere it is logged and the
  // result is empty.
  if (url && (url->Scheme == "https" || IsLocal(environment))) return address;
  MTDebugLogger::Logger()->warn("MTUserManagement: {} of service-environments.json is not an https address; ignored", field);
  return {};
}

}  // namespace

MTUserManagementConfig MTUserManagement::Config(ServiceEnvironment environment) {
  const std::string name = NameOf(environment);
  std::string prefix = name;
  // A name such as LocalSyncTest gives the prefix KORVANE_LOCALSYNCTEST_ and the file key
  // localSyncTest. The lambda takes unsigned char because toupper is undefined for negative
  // values.
  std::transform(prefix.begin(), prefix.end(), prefix.begin(), [](unsigned char c) { return std::toupper(c); });
  prefix = "KORVANE_" + prefix + "_";
  std::string key = name;
  key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  const auto entry = ConfigFileEntry(key);

  // The values are matched by position, so their order must follow the fields of
  // MTUserManagementConfig.
  MTUserManagementConfig config{
      Pick(prefix + "UMS_API_URL", entry, "umsApiUrl", environment),
      Pick(prefix + "CRASHED_WORKSPACE_API_URL", entry, "crashedWorkspaceApiUrl", environment),
      Pick(prefix + "ACCOUNT_PAGE_URL", entry, "accountPageUrl", environment),
      Pick(prefix + "SYNC_API_URL", entry, "syncApiUrl", environment),
  };
  return config;
}

}  // namespace ModelCore
