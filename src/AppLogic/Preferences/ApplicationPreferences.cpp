/*
 * Reports the install campaign to analytics and remembers in local settings that this was done.
 * SetInstallAttributionData checks the stored flag and the running mark, then starts a coroutine
 * that finds the campaign id, sends the event and sets the flag. Settings, id source and failure
 * reporter sit in one shared state, where they can be replaced.
 */
#include "AppLogic/Preferences/ApplicationPreferences.h"

#include "AppLogic/Preferences/LocalApplicationSettings.h"
#include "AppLogic/Preferences/SettingsValues.h"

namespace Korvane::Preferences {

namespace {

struct State {
  std::shared_ptr<ILocalApplicationSettings> settings;
  std::function<void(std::exception_ptr)> failureReporter;
  std::function<Task<std::string>()> campaignIdFromStore = [] { return Foundation::StoreHelper::GetCampaignIdFromStore(); };
  bool running = false;
};

State& S() {
  static State state;
  return state;
}

// Takes its arguments by value because the coroutine outlives the caller's references once it
// suspends.
FireAndForget RunAttribution(std::function<void(const Foundation::UtmCampaignData&)> sendAnalyticsEvent,
                             std::shared_ptr<const Platform::AppModel::ActivatedEventArgs> activationArgs) {
  S().running = true;
  try {
    std::string campaignId = co_await S().campaignIdFromStore();
    // The installer's id is only a fallback for when the store has none, and it needs the
    // activation arguments.
    if (campaignId.empty() && activationArgs) campaignId = Foundation::StoreHelper::GetCampaignIdFromInstaller(*activationArgs);
    if (!campaignId.empty())
      if (auto data = Foundation::StoreHelper::ParseCampaignId(campaignId)) sendAnalyticsEvent(*data);
    // Set even when no id was found or it did not parse, so such an installation is not asked
    // again. An exception above skips this line.
    ApplicationPreferences::LocalSettings()->SetItem(ApplicationPreferences::kInstallAttributionDataSentKey, PropertyValue(true));
  } catch (...) {
    if (S().failureReporter) S().failureReporter(std::current_exception());
  }
  S().running = false;
}

}  // namespace

std::shared_ptr<ILocalApplicationSettings> ApplicationPreferences::LocalSettings() {
  auto& s = S();
  // Opened on first use, so settings injected earlier keep the real container closed. Injecting
  // null makes the next call open it.
  if (!s.settings) s.settings = std::make_shared<LocalApplicationSettings>(kContainerName);
  return s.settings;
}

void ApplicationPreferences::SetLocalSettings(std::shared_ptr<ILocalApplicationSettings> settings) {
  S().settings = std::move(settings);
}

bool ApplicationPreferences::InstallAttributionDataSent() {
  return GetValueOrDefault<bool>(*LocalSettings(), kInstallAttributionDataSentKey, false);
}

void ApplicationPreferences::SetInstallAttributionData(
    std::function<void(const Foundation::UtmCampaignData&)> sendAnalyticsEvent,
    std::shared_ptr<const Platform::AppModel::ActivatedEventArgs> activationArgs) {
  // Start-up and a cold activation may both ask; one run reports for both.
  if (InstallAttributionDataSent() || !sendAnalyticsEvent || S().running) return;
  RunAttribution(std::move(sendAnalyticsEvent), std::move(activationArgs));
}

void ApplicationPreferences::SetFailureReporter(std::function<void(std::exception_ptr)> reporter) {
  S().failureReporter = std::move(reporter);
}

void ApplicationPreferences::SetCampaignIdFromStore(std::function<Task<std::string>()> source) {
  // A null source restores the store lookup, so the coroutine has a callable to await.
  S().campaignIdFromStore = source ? std::move(source) : [] { return Foundation::StoreHelper::GetCampaignIdFromStore(); };
}

bool ApplicationPreferences::IsAttributionRunning() { return S().running; }

}  // namespace Korvane::Preferences
