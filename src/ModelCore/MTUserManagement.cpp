#include "ModelCore/MTUserManagement.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "ModelCore/Assets.h"
#include "ModelCore/MTDebugLogger.h"

namespace ModelCore {

namespace {

std::string NameOf(ServiceEnvironment environment) {
  for (const auto& member : Korvane::EnumInfo<ServiceEnvironment>::Members)
    if (member.value == environment) return std::string(member.name);
  return std::to_string(static_cast<int>(environment));
}

constexpr const char* kLoopbackUmsApiUrl = "http://127.0.0.1:8080";
constexpr const char* kLoopbackCrashedWorkspaceApiUrl = "http://127.0.0.1:8080/crashed-workspaces";
constexpr const char* kLoopbackAccountPageUrl = "http://127.0.0.1:3000";

nlohmann::json ConfigFileEntry(const std::string& environmentKey) {
  auto assets = AssetsFolder();
  if (assets.empty()) return nullptr;
  std::ifstream stream(assets / "config" / "service-environments.json");
  if (!stream) return nullptr;
  auto json = nlohmann::json::parse(stream, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) {
    MTDebugLogger::Logger()->warn("MTUserManagement: service-environments.json is not a JSON object; ignored");
    return nullptr;
  }
  auto entry = json.find(environmentKey);
  return entry != json.end() && entry->is_object() ? *entry : nlohmann::json(nullptr);
}

std::string Pick(const std::string& variable, const nlohmann::json& entry, const char* field, const char* fallback) {
  if (const char* value = std::getenv(variable.c_str()); value && *value) return value;
  if (entry.is_object()) {
    auto found = entry.find(field);
    if (found != entry.end() && found->is_string() && !found->get<std::string>().empty()) return found->get<std::string>();
  }
  return fallback;
}

}  // namespace

MTUserManagementConfig MTUserManagement::Config(ServiceEnvironment environment) {
  const std::string name = NameOf(environment);
  std::string prefix = name;
  std::transform(prefix.begin(), prefix.end(), prefix.begin(), [](unsigned char c) { return std::toupper(c); });
  prefix = "KORVANE_" + prefix + "_";
  std::string key = name;
  key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  const auto entry = ConfigFileEntry(key);

  MTUserManagementConfig config{
      Pick(prefix + "UMS_API_URL", entry, "umsApiUrl", kLoopbackUmsApiUrl),
      Pick(prefix + "CRASHED_WORKSPACE_API_URL", entry, "crashedWorkspaceApiUrl", kLoopbackCrashedWorkspaceApiUrl),
      Pick(prefix + "ACCOUNT_PAGE_URL", entry, "accountPageUrl", kLoopbackAccountPageUrl),
  };
  return config;
}

}  // namespace ModelCore
