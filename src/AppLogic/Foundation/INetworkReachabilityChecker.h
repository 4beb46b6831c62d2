#pragma once

#include "Core/Event.h"

namespace Korvane::Foundation {

// Whether the internet is reachable, and over which kind of connection. Changes on the UI thread only.
class INetworkReachabilityChecker {
public:
  virtual ~INetworkReachabilityChecker() = default;
  virtual bool IsReachable() const = 0;
  virtual bool IsReachableViaWWAN() const = 0;
  virtual bool IsReachableViaWiFi() const = 0;

  // Raised with the new value when IsReachable changes.
  Event<bool> ReachabilityChanged;
};

}  // namespace Korvane::Foundation
