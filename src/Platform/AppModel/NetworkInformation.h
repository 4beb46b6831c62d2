#pragma once

#include <memory>
#include <optional>

#include "Core/Event.h"

namespace Korvane::Platform::AppModel {

enum class NetworkConnectivityLevel { None, LocalAccess, ConstrainedInternetAccess, InternetAccess };

// The connection the machine reaches the internet through.
struct ConnectionProfile {
  NetworkConnectivityLevel ConnectivityLevel = NetworkConnectivityLevel::None;
  bool IsWlanConnectionProfile = false;  // wireless LAN
  bool IsWwanConnectionProfile = false;  // mobile broadband

  NetworkConnectivityLevel GetNetworkConnectivityLevel() const { return ConnectivityLevel; }
};

// The operating system's network status. The application shell installs the implementation;
// NetworkStatusChanged may be raised on any thread.
class INetworkInformation {
public:
  virtual ~INetworkInformation() = default;
  // None when no connection leads to the internet.
  virtual std::optional<ConnectionProfile> GetInternetConnectionProfile() const = 0;

  Event<> NetworkStatusChanged;
};

struct NetworkInformation {
  // The installed implementation; none until the shell installs one.
  static std::shared_ptr<INetworkInformation> Current();
  static void SetCurrent(std::shared_ptr<INetworkInformation> network);
};

}  // namespace Korvane::Platform::AppModel
