/*
 * Keeps one connection profile behind a mutex, so a test can change it while other threads read
 * it. SetProfile changes it silently; ChangeTo also tells the listeners.
 */
#pragma once

#include <mutex>

#include "Platform/AppModel/NetworkInformation.h"

namespace Korvane::Platform::AppModel::Fakes {

// Network status set by a test; ChangeTo raises NetworkStatusChanged on the calling thread.
class FakeNetworkInformation : public INetworkInformation {
public:
  // Empty until a test sets a profile, which plays a machine without a connection.
  std::optional<ConnectionProfile> GetInternetConnectionProfile() const override {
    std::lock_guard lock(_mutex);
    return _profile;
  }

  void SetProfile(std::optional<ConnectionProfile> profile) {
    std::lock_guard lock(_mutex);
    _profile = profile;
  }
  void ChangeTo(std::optional<ConnectionProfile> profile) {
    // SetProfile has released the mutex by the time the event is raised. A listener may therefore
    // read the profile from its handler; under the lock that would deadlock, as std::mutex is not
    // recursive.
    SetProfile(profile);
    NetworkStatusChanged.Raise();
  }

  static ConnectionProfile WiFi() { return {NetworkConnectivityLevel::InternetAccess, true, false}; }
  static ConnectionProfile Cellular() { return {NetworkConnectivityLevel::InternetAccess, false, true}; }
  static ConnectionProfile Ethernet() { return {NetworkConnectivityLevel::InternetAccess, false, false}; }
  static ConnectionProfile LocalOnly() { return {NetworkConnectivityLevel::LocalAccess, true, false}; }

private:
  mutable std::mutex _mutex;
  std::optional<ConnectionProfile> _profile;
};

}  // namespace Korvane::Platform::AppModel::Fakes
