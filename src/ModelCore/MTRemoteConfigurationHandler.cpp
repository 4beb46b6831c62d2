/*
 * Answers configuration values from a built-in table overlaid with overrides kept in UserDefaults,
 * and remembers the identities and version strings it is given. A lookup rebuilds the table, lays
 * the stored overrides over it and picks the entry asked for; setting an override checks the value
 * against the same table before storing it. One mutex guards the in-memory state and the override
 * reads and writes made here. The initialized flag is only reported: no lookup depends on it.
 */
#include "ModelCore/MTRemoteConfigurationHandler.h"

#include <string>
#include <mutex>

#include "Core/EnumInfo.h"
#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/NativeCallLog.h"
#include "ModelCore/UserDefaults.h"

namespace ModelCore {

namespace {

// Returns a fresh table on each call, so a caller can write overrides into its copy without
// affecting others. A new id needs an entry here, or SetOverrideValue refuses it and GetValue
// answers 0.
std::vector<MTRemoteConfiguration> Defaults() {
  return {
      {RemoteConfigurationID::AppTest, 0, std::nullopt, {{0, "control"}, {1, "variant"}}},
      {RemoteConfigurationID::AppTest_ABC, 0, std::nullopt, {{0, "a"}, {1, "b"}, {2, "c"}}},
      {RemoteConfigurationID::AppTest_NotConstant, 0, std::nullopt, {{0, "off"}, {1, "on"}}},
      {RemoteConfigurationID::BackgroundTest, 0, std::nullopt, {{0, "off"}, {1, "on"}}},
  };
}

// Lives in memory only, unlike the overrides. The initial values here are also what
// ResetForTesting goes back to.
struct State {
  bool initialized = false;
  bool fakeEndpoint = false;
  std::optional<std::string> userId;
  std::optional<std::string> trackingId;
  std::string currentVersion;
  std::string firstOpenedVersion;
};

// Not recursive: code that holds it must not call a public method that locks it again.
std::mutex gMutex;
State gState;

// Overrides are the developer's and outlive the run: kept in the component's settings by name.
std::string OverrideKey(RemoteConfigurationID id) {
  // The key uses the member's name, so renumbering the enum keeps stored overrides, while renaming
  // a member leaves its old override unread.
  for (const auto& member : Korvane::EnumInfo<RemoteConfigurationID>::Members)
    if (member.value == id) return "remoteConfiguration.override." + std::string(member.name);
  // An id without a named member falls back to its number, so two such ids still get different
  // keys.
  return "remoteConfiguration.override." + std::to_string(static_cast<std::int32_t>(id));
}

bool Allows(const MTRemoteConfiguration& configuration, std::int32_t value) {
  for (const auto& info : configuration.AllValues)
    if (info.Value == value) return true;
  return false;
}

// The pointer refers into the caller's vector, which must outlive it and stay unchanged meanwhile;
// null means the id is not listed.
const MTRemoteConfiguration* Find(const std::vector<MTRemoteConfiguration>& configurations, RemoteConfigurationID id) {
  for (const auto& configuration : configurations)
    if (configuration.ConfigID == id) return &configuration;
  return nullptr;
}

// The caller holds gMutex. User and tracking ids are left alone, so those given before Init
// survive it, and a repeated Init replaces only these four fields.
void InitLocked(bool fakeEndpoint, const std::string& currentVersion, const std::string& firstOpenedVersion) {
  gState.initialized = true;
  gState.fakeEndpoint = fakeEndpoint;
  gState.currentVersion = currentVersion;
  gState.firstOpenedVersion = firstOpenedVersion;
}

}  // namespace

void MTRemoteConfigurationHandler::Init(bool fetchRemote, const std::string& currentVersion,
                                        const std::string& firstOpenedVersion) {
  NativeCallLog::Record("MTRemoteConfigurationHandler.Init");
  std::lock_guard lock(gMutex);
  // The flag is inverted: not fetching remotely counts as using the fake endpoint.
  InitLocked(!fetchRemote, currentVersion, firstOpenedVersion);
}

void MTRemoteConfigurationHandler::InitWithFakeEndpoint(const std::string& currentVersion,
                                                        const std::string& firstOpenedVersion) {
  NativeCallLog::Record("MTRemoteConfigurationHandler.InitWithFakeEndpoint");
  std::lock_guard lock(gMutex);
  InitLocked(true, currentVersion, firstOpenedVersion);
}

void MTRemoteConfigurationHandler::UpdateUserID(const std::string& userId) {
  std::lock_guard lock(gMutex);
  gState.userId = userId;
}

void MTRemoteConfigurationHandler::ResetUserID() {
  std::lock_guard lock(gMutex);
  // Leaves no user id at all, which differs from UpdateUserID with an empty string: that stores an
  // empty id.
  gState.userId.reset();
}

void MTRemoteConfigurationHandler::UpdateTrackingID(const std::string& trackingId) {
  std::lock_guard lock(gMutex);
  gState.trackingId = trackingId;
}

std::vector<MTRemoteConfiguration> MTRemoteConfigurationHandler::GetAllRemoteConfigurations() {
  auto configurations = Defaults();
  std::lock_guard lock(gMutex);
  for (auto& configuration : configurations) {
    // Settings are read anew on every call, so a changed override shows at the next lookup. With
    // nothing stored, OverrideValue stays empty.
    auto stored = UserDefaults::GetInt(OverrideKey(configuration.ConfigID));
    // A stored value the configuration does not allow (an older set of values) is no override.
    if (stored && Allows(configuration, *stored)) configuration.OverrideValue = stored;
  }
  return configurations;
}

void MTRemoteConfigurationHandler::SetOverrideValue(RemoteConfigurationID id, std::int32_t value) {
  // A named local, because the pointer Find returns points into it. The check needs no lock, as it
  // uses only this copy.
  const auto configurations = Defaults();
  const auto* configuration = Find(configurations, id);
  // For example, 2 is accepted for AppTest_ABC, which lists 0 to 2, but refused for AppTest, which
  // lists only 0 and 1.
  if (!configuration || !Allows(*configuration, value)) {
    MTDebugLogger::Logger()->error("Refused override {} for remote configuration {}: not an allowed value", value,
                                   OverrideKey(id));
    return;
  }
  std::lock_guard lock(gMutex);
  UserDefaults::SetInt(OverrideKey(id), value);
}

void MTRemoteConfigurationHandler::ResetOverrideValue(RemoteConfigurationID id) {
  std::lock_guard lock(gMutex);
  // The id is not checked against the table, so an override left behind by a configuration no
  // longer listed can still be removed.
  UserDefaults::Remove(OverrideKey(id));
}

std::int32_t MTRemoteConfigurationHandler::GetValue(RemoteConfigurationID id) {
  // The lock is taken inside GetAllRemoteConfigurations, so it must not be held here. With 2
  // stored for AppTest_ABC the answer is 2; after ResetOverrideValue it is the default 0.
  for (const auto& configuration : GetAllRemoteConfigurations())
    if (configuration.ConfigID == id) return configuration.OverrideValue.value_or(configuration.DefaultValue);
  // An id missing from the table answers 0, which a caller cannot tell from a real value of 0.
  return 0;
}

bool MTRemoteConfigurationHandler::IsInitialized() {
  std::lock_guard lock(gMutex);
  return gState.initialized;
}

bool MTRemoteConfigurationHandler::UsesFakeEndpoint() {
  std::lock_guard lock(gMutex);
  return gState.fakeEndpoint;
}

std::optional<std::string> MTRemoteConfigurationHandler::UserID() {
  std::lock_guard lock(gMutex);
  // The copy is made while the lock is held, so a later update cannot change what the caller
  // received.
  return gState.userId;
}

std::optional<std::string> MTRemoteConfigurationHandler::TrackingID() {
  std::lock_guard lock(gMutex);
  return gState.trackingId;
}

std::string MTRemoteConfigurationHandler::CurrentVersion() {
  std::lock_guard lock(gMutex);
  return gState.currentVersion;
}

std::string MTRemoteConfigurationHandler::FirstOpenedVersion() {
  std::lock_guard lock(gMutex);
  return gState.firstOpenedVersion;
}

#if KORVANE_INTERNAL_BUILD
void MTRemoteConfigurationHandler::ResetForTesting() {
  std::lock_guard lock(gMutex);
  // Also clears the tracking id, which has no reset of its own. Stored overrides are not touched
  // and still apply afterwards.
  gState = State{};
}
#endif

}  // namespace ModelCore
