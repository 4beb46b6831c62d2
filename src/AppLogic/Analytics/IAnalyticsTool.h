#pragma once

#include <optional>
#include <string>

#include "AppLogic/Analytics/Event.h"
#include "ModelCore/InputType.h"
#include "ModelCore/MTProjectID.h"

namespace Korvane::Analytics {

// The analytics tool that AnalyticsHelper forwards to. Calls arrive one at a time, in the order
// they were made, possibly from worker threads; an implementation must not block in them.
class IAnalyticsTool {
public:
  virtual ~IAnalyticsTool() = default;

  virtual void Setup(const std::string& initialUserID, const std::string& initialTrackingID) = 0;
  virtual void LogEvent(const Event& e) = 0;
  virtual void UpdateUserID(const std::string& userID, const std::string& trackingID) = 0;
  virtual void UpdateInputDevice(ModelCore::InputType inputType) = 0;
  virtual void UpdateWorkspaceID(const std::optional<ModelCore::MTProjectID>& projectID) = 0;
  virtual void Flush() = 0;
};

}  // namespace Korvane::Analytics
