#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ModelCore/RemoteConfigurationID.h"

namespace ModelCore {

struct MTRemoteConfigurationValueInfo {
  std::int32_t Value = 0;
  std::string Description;

  friend bool operator==(const MTRemoteConfigurationValueInfo&, const MTRemoteConfigurationValueInfo&) = default;
};

struct MTRemoteConfiguration {
  RemoteConfigurationID ConfigID{};
  std::int32_t DefaultValue = 0;
  std::optional<std::int32_t> OverrideValue;  // a developer's local override
  std::vector<MTRemoteConfigurationValueInfo> AllValues;
};

// Remote configurations: each answers its default unless a local override is set. There is no
// configuration service here, so the fetched values are the defaults. Every call is accepted
// at any time, also before Init: identities given early are kept. Overrides are stored with the
// component's settings ("remoteConfiguration.override." + the id's name) and last across runs.
class MTRemoteConfigurationHandler {
public:
  static void Init(bool fetchRemote, const std::string& currentVersion, const std::string& firstOpenedVersion);
  static void InitWithFakeEndpoint(const std::string& currentVersion, const std::string& firstOpenedVersion);

  static void UpdateUserID(const std::string& userId);
  static void ResetUserID();
  static void UpdateTrackingID(const std::string& trackingId);

  static std::vector<MTRemoteConfiguration> GetAllRemoteConfigurations();
  // A value outside the configuration's AllValues is refused (logged; the override stays as it was).
  static void SetOverrideValue(RemoteConfigurationID id, std::int32_t value);
  static void ResetOverrideValue(RemoteConfigurationID id);
  // The value in force: the override when set, else the default.
  static std::int32_t GetValue(RemoteConfigurationID id);

  // State as the calls left it.
  static bool IsInitialized();
  static bool UsesFakeEndpoint();
  static std::optional<std::string> UserID();
  static std::optional<std::string> TrackingID();
  static std::string CurrentVersion();
  static std::string FirstOpenedVersion();

#if KORVANE_INTERNAL_BUILD
  static void ResetForTesting();
#endif
};

}  // namespace ModelCore
