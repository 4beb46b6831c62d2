#pragma once

#include <memory>

#include "AppLogic/Foundation/ICoreDispatcherTrampoline.h"
#include "AppLogic/Foundation/INetworkReachabilityChecker.h"
#include "Platform/AppModel/NetworkInformation.h"

namespace Korvane::Foundation {

// Follows the operating system's network status. Checks may run on any thread (the status
// notification arrives on a background thread); every state change and ReachabilityChanged
// happens on the UI thread, in the order the checks were made.
class NetworkReachabilityChecker : public INetworkReachabilityChecker,
                                   public std::enable_shared_from_this<NetworkReachabilityChecker> {
public:
  // Creates the process-wide instance over the installed network information.
  static void Init(std::shared_ptr<ICoreDispatcherTrampoline> dispatcherTrampoline);
  static std::shared_ptr<NetworkReachabilityChecker> Instance();
#if KORVANE_INTERNAL_BUILD
  static void SetInstanceForTesting(std::shared_ptr<NetworkReachabilityChecker> instance);
#endif

  // Subscribes to status changes and queues a first check.
  static std::shared_ptr<NetworkReachabilityChecker> Create(
      std::shared_ptr<ICoreDispatcherTrampoline> dispatcherTrampoline,
      std::shared_ptr<Platform::AppModel::INetworkInformation> networkInformation);

  bool IsReachable() const override { return _isReachable; }
  bool IsReachableViaWWAN() const override { return _isReachableViaWWAN; }
  bool IsReachableViaWiFi() const override { return _isReachableViaWiFi; }

  NetworkReachabilityChecker(std::shared_ptr<ICoreDispatcherTrampoline> dispatcherTrampoline,
                             std::shared_ptr<Platform::AppModel::INetworkInformation> networkInformation);

private:
  void CheckReachability();
  void SetIsReachable(bool value);

  std::shared_ptr<ICoreDispatcherTrampoline> _dispatcherTrampoline;
  std::shared_ptr<Platform::AppModel::INetworkInformation> _networkInformation;
  Subscription _statusChanged;
  bool _isReachable = false;
  bool _isReachableViaWWAN = false;
  bool _isReachableViaWiFi = false;
};

}  // namespace Korvane::Foundation
