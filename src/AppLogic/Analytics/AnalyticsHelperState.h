#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "AppLogic/Analytics/IAnalyticsTool.h"

namespace Korvane::Analytics {

// The process-wide state behind AnalyticsHelper; private to its implementation files.
struct AnalyticsHelperState {
  static AnalyticsHelperState& Instance();

  std::recursive_mutex mutex;
  std::shared_ptr<IAnalyticsTool> delegate;
  std::optional<std::string> trackingID;
  std::optional<std::string> deviceID;
  // One flag per InputDeviceFirstUsedSinceLaunch::UsedInputDevice member, set on the first report.
  std::array<std::atomic<bool>, 4> hasInputDeviceUsed{};
};

}  // namespace Korvane::Analytics
