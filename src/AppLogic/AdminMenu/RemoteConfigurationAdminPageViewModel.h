#pragma once

#include <memory>
#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "ModelCore/MTRemoteConfigurationHandler.h"

namespace Korvane::AdminMenu {

// One remote configuration with its allowed values, the first standing for no override.
class RemoteConfigurationViewModel : public Foundation::BindableBase {
public:
  static constexpr std::int32_t kNoOverrideValue = -1;

  explicit RemoteConfigurationViewModel(ModelCore::MTRemoteConfiguration configuration);

  ModelCore::RemoteConfigurationID ConfigurationID() const { return _configuration.ConfigID; }
  std::vector<ModelCore::MTRemoteConfigurationValueInfo> AllValues() const;
  const ModelCore::MTRemoteConfigurationValueInfo& SelectedValue() const { return _selectedValue; }
  // "noOverride" removes the override (it never stores -1); another entry overrides with its value.
  void SetSelectedValue(const ModelCore::MTRemoteConfigurationValueInfo& value);

private:
  ModelCore::MTRemoteConfiguration _configuration;
  ModelCore::MTRemoteConfigurationValueInfo _noOverrideValue{kNoOverrideValue, "noOverride"};
  ModelCore::MTRemoteConfigurationValueInfo _selectedValue;
};

// The remote configurations, in the reverse of the component's order, read once.
class RemoteConfigurationAdminPageViewModel : public Foundation::BindableBase {
public:
  RemoteConfigurationAdminPageViewModel();

  const std::vector<std::shared_ptr<RemoteConfigurationViewModel>>& Configurations() const { return _configurations; }

private:
  std::vector<std::shared_ptr<RemoteConfigurationViewModel>> _configurations;
};

}  // namespace Korvane::AdminMenu
