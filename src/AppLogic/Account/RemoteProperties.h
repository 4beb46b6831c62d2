#pragma once

#include <functional>
#include <memory>

#include "AppLogic/Account/IRemoteProperties.h"
#include "AppLogic/Preferences/ILocalApplicationSettings.h"
#include "AppLogic/Preferences/VersionedValue.h"
#include "Core/Event.h"
#include "Core/Task.h"

namespace Korvane::Account {

// The local side of the app-properties exchange: onboarding flags in the app-wide container, the
// opt-in in the signed-in user's container. Every change is stored at once and pushed; the
// server's copy is merged back (a flag once true stays true). UI thread only.
class RemoteProperties : public IRemoteProperties {
public:
  // Pushes the current properties to the service (the account manager's synchronisation).
  using SyncAppPropertiesRequest = std::function<Task<void>()>;

  static constexpr const char* kSyncIsEnabledKey = "sync.isEnabled";
  static constexpr const char* kSyncIsEnabledVersionKey = "sync.isEnabledVersion";

  explicit RemoteProperties(std::shared_ptr<Preferences::ILocalApplicationSettings> localSettings,
                            SyncAppPropertiesRequest syncAppProperties = {});

  // The signed-in user's app properties over UserPreferences' store: none before Initialize, made
  // anew once the preferences have another store; they follow the user's container and are cleared
  // with the preferences.
  static std::shared_ptr<RemoteProperties> Current();
#if KORVANE_INTERNAL_BUILD
  // Stands in for the current ones until the preferences have another store.
  static void SetCurrentForTesting(std::shared_ptr<RemoteProperties> remoteProperties);
#endif

  AppProperties AsAppProperties() const override;
  std::shared_ptr<Account::OnboardingFlowData> OnboardingData() const override { return _latestOnboardingData; }
  std::shared_ptr<Account::SyncData> SyncData() const override { return _latestSyncData; }
  bool IsSyncEnabled() const override { return _latestSyncData->IsEnabled().Value; }
  void SetIsSyncEnabled(bool value) override;
  bool IsSyncEnableForTheFirstTime() const override;
  void Load() override;
  void Clear() override;
  void UpdateFromAppProperties(const AppProperties& appProperties) override;

  // The signed-in user's container (none while signed out).
  void SetLocalUserSettings(std::shared_ptr<Preferences::ILocalApplicationSettings> localUserSettings);

private:
  void SetOnboardingData(std::shared_ptr<Account::OnboardingFlowData> data);
  void SetSyncData(std::shared_ptr<Account::SyncData> data);
  std::shared_ptr<Account::OnboardingFlowData> ReadOnboardingData() const;
  void WriteOnboardingData(const Account::OnboardingFlowData& data);
  Preferences::VersionedValue<bool> SyncEnabledVersionedValue() const;
  // Stores the pair in the user's container; raises the event when the value changed.
  void StoreSyncEnabledVersionedValue(Preferences::VersionedValue<bool> value);
  FireAndForget OnOnboardingPropertyChanged(std::string propertyName);
  FireAndForget OnSyncPropertyChanged(std::string propertyName);
  Task<void> PushAppProperties();

  std::shared_ptr<Preferences::ILocalApplicationSettings> _localSettings;
  std::shared_ptr<Account::OnboardingFlowData> _latestOnboardingData;
  std::shared_ptr<Account::SyncData> _latestSyncData;
  std::shared_ptr<Preferences::ILocalApplicationSettings> _localUserSettings;
  SyncAppPropertiesRequest _syncAppProperties;
  Subscription _onboardingSubscription;
  Subscription _syncSubscription;
};

}  // namespace Korvane::Account
