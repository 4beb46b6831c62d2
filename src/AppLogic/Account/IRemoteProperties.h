#pragma once

#include <memory>

#include "AppLogic/Account/AppProperties.h"
#include "AppLogic/Account/SyncData.h"
#include "AppLogic/Account/OnboardingFlowData.h"
#include "Core/Event.h"

namespace Korvane::Account {

// The signed-in user's app properties as they are kept locally and mirrored to the user service.
class IRemoteProperties {
public:
  virtual ~IRemoteProperties() = default;

  // Raised on the caller's thread with the new opt-in value.
  Event<bool> IsSyncEnabledChanged;

  virtual AppProperties AsAppProperties() const = 0;
  virtual std::shared_ptr<Account::OnboardingFlowData> OnboardingData() const = 0;
  virtual std::shared_ptr<Account::SyncData> SyncData() const = 0;
  virtual bool IsSyncEnabled() const = 0;
  virtual void SetIsSyncEnabled(bool value) = 0;
  virtual bool IsSyncEnableForTheFirstTime() const = 0;
  virtual void Load() = 0;
  virtual void Clear() = 0;
  virtual void UpdateFromAppProperties(const AppProperties& appProperties) = 0;
};

}  // namespace Korvane::Account
