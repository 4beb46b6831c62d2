#pragma once

#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Analytics/IAnalyticsTool.h"
#include "AppLogic/Analytics/ISignedInUser.h"
#include "AppLogic/Foundation/StoreHelper.h"
#include "Core/Event.h"

namespace Korvane::Analytics {

// The analytics identity of the installation (tracking and device identifiers in the local
// settings), the installed tool, and the start-up events; follows the signed-in user.
class KorvaAnalytics {
public:
  struct Keys {
    static constexpr const char* kTrackingIdKey = "tracking.id";
    static constexpr const char* kDeviceIdKey = "device.id";
    static constexpr const char* kUserIdKey = "user.id";
  };

  explicit KorvaAnalytics(std::shared_ptr<IAnalyticsTool> analyticsTool);

  // Once at start-up, after the account manager has started; follows `signedInUser` (none: nobody
  // signs in).
  void Setup(ISignedInUser* signedInUser);
  void HandleUserChange(const std::optional<std::string>& loginUserId);
  void Suspend();

  void TrackAppActivated();
  void TrackAppDeactivated();
  void TrackAppCrashed();
  void TrackInstallAttributionDataReceived(const Foundation::UtmCampaignData& utmCampaignData);
  void TrackDiameterDimensioningPreferenceMigrated();
  void ResetTrackingID();

  // Creates and announces one when none is stored.
  std::string TrackingID();
  std::string DeviceID();

  // A new identifier: a random GUID in its upper-case 8-4-4-4-12 form.
  static std::string NewIdentifier();

private:
  void SetTrackingID(const std::string& value);

  std::shared_ptr<IAnalyticsTool> _telemetryTool;
  std::optional<std::string> _currentLoginUserId;
  Subscription _loginUserSubscription;
};

}  // namespace Korvane::Analytics
