/*
 * Turns the remote configurations into entries for the admin menu, each with a list of values to
 * choose from. An entry is built from its stored override without writing anything; only a later
 * choice through SetSelectedValue reaches MTRemoteConfigurationHandler.
 */
#include "AppLogic/AdminMenu/RemoteConfigurationAdminPageViewModel.h"

#include <algorithm>

namespace Korvane::AdminMenu {

using ModelCore::MTRemoteConfigurationHandler;
using ModelCore::MTRemoteConfigurationValueInfo;

// Copies _noOverrideValue, so that member must stay declared before _selectedValue in the class.
RemoteConfigurationViewModel::RemoteConfigurationViewModel(ModelCore::MTRemoteConfiguration configuration)
    : _configuration(std::move(configuration)), _selectedValue(_noOverrideValue) {
  // An absent override becomes -1, which matches the first entry of AllValues. With OverrideValue
  // 2 and allowed values 0, 1 and 2, the entry with value 2 is selected.
  const auto current = _configuration.OverrideValue.value_or(kNoOverrideValue);
  // An override with no entry of its own (not an allowed value) shows as no override.
  for (const auto& value : AllValues())
    if (value.Value == current) {
      _selectedValue = value;
      break;
    }
}

std::vector<MTRemoteConfigurationValueInfo> RemoteConfigurationViewModel::AllValues() const {
  std::vector<MTRemoteConfigurationValueInfo> values{_noOverrideValue};
  values.insert(values.end(), _configuration.AllValues.begin(), _configuration.AllValues.end());
  return values;
}

void RemoteConfigurationViewModel::SetSelectedValue(const MTRemoteConfigurationValueInfo& value) {
  if (!SetProperty(_selectedValue, value, "SelectedValue")) return;
  if (value.Value == kNoOverrideValue)
    MTRemoteConfigurationHandler::ResetOverrideValue(ConfigurationID());
  else
    MTRemoteConfigurationHandler::SetOverrideValue(ConfigurationID(), value.Value);
}

RemoteConfigurationAdminPageViewModel::RemoteConfigurationAdminPageViewModel() {
  for (auto& configuration : MTRemoteConfigurationHandler::GetAllRemoteConfigurations())
    _configurations.push_back(std::make_shared<RemoteConfigurationViewModel>(std::move(configuration)));
  std::reverse(_configurations.begin(), _configurations.end());
}

}  // namespace Korvane::AdminMenu
