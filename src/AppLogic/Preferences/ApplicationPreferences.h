#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "AppLogic/Foundation/StoreHelper.h"
#include "AppLogic/Preferences/ILocalApplicationSettings.h"
#include "Core/Task.h"
#include "Platform/AppModel/ActivatedEventArgs.h"

namespace Korvane::Preferences {

// Facts about this installation: whether its install attribution has been reported.
class ApplicationPreferences {
public:
  static constexpr std::string_view kContainerName = "applicationPreferences";
  static constexpr std::string_view kInstallAttributionDataSentKey = "installAttributionDataSent";

  static std::shared_ptr<ILocalApplicationSettings> LocalSettings();
  static void SetLocalSettings(std::shared_ptr<ILocalApplicationSettings> settings);

  static bool InstallAttributionDataSent();

  // Reports the install campaign once per installation, in the background. Runs at most once
  // at a time: a call while a run is under way does nothing. A failure is reported and leaves the
  // flag unset, so the next launch tries again.
  static void SetInstallAttributionData(std::function<void(const Foundation::UtmCampaignData&)> sendAnalyticsEvent,
                                        std::shared_ptr<const Platform::AppModel::ActivatedEventArgs> activationArgs);

  // Where failures go (the crash reporter's handled errors) and where the store's campaign id
  // comes from; both replaceable for tests.
  static void SetFailureReporter(std::function<void(std::exception_ptr)> reporter);
  static void SetCampaignIdFromStore(std::function<Task<std::string>()> source);
  static bool IsAttributionRunning();
};

}  // namespace Korvane::Preferences
