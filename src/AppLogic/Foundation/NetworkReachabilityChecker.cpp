/*
 * Turns the network profile of the operating system into three flags and a change event. Create
 * wires the status notification to CheckReachability and runs it once; each check reads the
 * profile on the calling thread and posts the result through the dispatcher trampoline, where
 * SetIsReachable decides whether ReachabilityChanged is raised. The mutex guards the pointer to
 * the shared instance, not the flags.
 */
#include "AppLogic/Foundation/NetworkReachabilityChecker.h"

#include <mutex>

namespace Korvane::Foundation {

using Platform::AppModel::NetworkConnectivityLevel;

namespace {
std::mutex g_mutex;
std::shared_ptr<NetworkReachabilityChecker> g_instance;
}  // namespace

void NetworkReachabilityChecker::Init(std::shared_ptr<ICoreDispatcherTrampoline> dispatcherTrampoline) {
  // Built before the lock is taken, so subscribing and the first check do not run under the mutex.
  auto checker = Create(std::move(dispatcherTrampoline), Platform::AppModel::NetworkInformation::Current());
  std::lock_guard lock(g_mutex);
  g_instance.swap(checker);  // the one replaced goes after the lock
}

std::shared_ptr<NetworkReachabilityChecker> NetworkReachabilityChecker::Instance() {
  std::lock_guard lock(g_mutex);
  return g_instance;
}

#if KORVANE_INTERNAL_BUILD
void NetworkReachabilityChecker::SetInstanceForTesting(std::shared_ptr<NetworkReachabilityChecker> instance) {
  std::lock_guard lock(g_mutex);
  g_instance.swap(instance);
}
#endif

NetworkReachabilityChecker::NetworkReachabilityChecker(
    std::shared_ptr<ICoreDispatcherTrampoline> dispatcherTrampoline,
    std::shared_ptr<Platform::AppModel::INetworkInformation> networkInformation)
    : _dispatcherTrampoline(std::move(dispatcherTrampoline)), _networkInformation(std::move(networkInformation)) {}

std::shared_ptr<NetworkReachabilityChecker> NetworkReachabilityChecker::Create(
    std::shared_ptr<ICoreDispatcherTrampoline> dispatcherTrampoline,
    std::shared_ptr<Platform::AppModel::INetworkInformation> networkInformation) {
  // weak_from_this works only once a shared_ptr owns the object, so the subscription and first
  // check happen here rather than in the constructor.
  auto checker = std::make_shared<NetworkReachabilityChecker>(std::move(dispatcherTrampoline), std::move(networkInformation));
  if (checker->_networkInformation) {
    // The checker owns the subscription, so a callback that held the checker strongly could keep
    // it alive for good.
    std::weak_ptr<NetworkReachabilityChecker> weak = checker;
    checker->_statusChanged = checker->_networkInformation->NetworkStatusChanged.Subscribe([weak] {
      if (auto self = weak.lock()) self->CheckReachability();
    });
  }
  checker->CheckReachability();
  return checker;
}

void NetworkReachabilityChecker::CheckReachability() {
  auto profile = _networkInformation ? _networkInformation->GetInternetConnectionProfile() : std::nullopt;
  std::weak_ptr<NetworkReachabilityChecker> weak = weak_from_this();
  if (profile && profile->GetNetworkConnectivityLevel() == NetworkConnectivityLevel::InternetAccess) {
    bool wifi = profile->IsWlanConnectionProfile;
    bool wwan = profile->IsWwanConnectionProfile;
    _dispatcherTrampoline->RunAsync([weak, wifi, wwan] {
      auto self = weak.lock();
      if (!self) return;
      // Set before SetIsReachable, so a ReachabilityChanged handler already sees the kind of
      // connection.
      self->_isReachableViaWiFi = wifi;
      self->_isReachableViaWWAN = wwan;
      self->SetIsReachable(true);
    });
  } else {
    _dispatcherTrampoline->RunAsync([weak] {
      auto self = weak.lock();
      // Tested when the posted call runs, since an update queued earlier may have changed the flag
      // after the check.
      if (self && self->_isReachable) self->SetIsReachable(false);
    });
  }
}

void NetworkReachabilityChecker::SetIsReachable(bool value) {
  if (_isReachable == value) return;
  _isReachable = value;
  if (!value) {
    _isReachableViaWiFi = false;
    _isReachableViaWWAN = false;
  }
  ReachabilityChanged.Raise(value);
}

}  // namespace Korvane::Foundation
