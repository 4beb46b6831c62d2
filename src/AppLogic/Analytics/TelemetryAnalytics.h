#pragma once

#include <memory>
#include <mutex>

#include "AppLogic/Analytics/IAnalyticsTool.h"
#include "Core/Event.h"
#include "ModelCore/InputType.h"
#include "ModelCore/MTTelemetryLogger.h"
#include "ModelCore/MTTelemetryLoggerReachability.h"

namespace Korvane::Analytics {

// The analytics tool: forwards every event, identity, input-device, design and reachability
// change to the native telemetry logger. Drops everything before Setup.
class TelemetryAnalytics : public IAnalyticsTool {
public:
  // The events go to the logger of the user service's `environment`.
  explicit TelemetryAnalytics(ModelCore::ServiceEnvironment environment = ModelCore::ServiceEnvironment::Beta)
      : _environment(environment) {}

  void Setup(const std::string& initialUserID, const std::string& initialTrackingID) override;
  void LogEvent(const Event& e) override;
  void UpdateUserID(const std::string& userID, const std::string& trackingID) override;
  void UpdateInputDevice(ModelCore::InputType inputType) override;
  void UpdateWorkspaceID(const std::optional<ModelCore::MTProjectID>& projectID) override;
  void Flush() override;

  // Cellular only for a mobile connection; any other reachable connection counts as Wi-Fi.
  static ModelCore::MTTelemetryLoggerReachability CurrentReachability();

private:
  void OnReachabilityChanged(bool isReachable);
  void UpdateReachability();

  ModelCore::ServiceEnvironment _environment;
  std::mutex _mutex;
  std::shared_ptr<ModelCore::MTTelemetryLogger> _telemetryLogger;
  Subscription _reachabilitySubscription;
};

}  // namespace Korvane::Analytics
