#include "AppLogic/Account/UserManagementConfig.h"

#include <atomic>

#include "AppLogic/Account/SettingsValues.h"

namespace Korvane::Account {

namespace {
std::atomic<std::shared_ptr<IUserManagementConfig>>& InstanceSlot() {
  static std::atomic<std::shared_ptr<IUserManagementConfig>> instance;
  return instance;
}
}  // namespace

UserManagementConfig::UserManagementConfig(std::shared_ptr<ILocalApplicationSettings> settings)
    : _settings(std::move(settings)) {
  _serviceEnvironment = ServiceEnvironmentOverride().value_or(ModelCore::ServiceEnvironment::Beta);
  _implementation = ModelCore::MTUserManagement::Config(_serviceEnvironment);
}

std::shared_ptr<IUserManagementConfig> UserManagementConfig::Instance() { return InstanceSlot().load(); }

void UserManagementConfig::Initialize(std::shared_ptr<IUserManagementConfig> instance) {
  InstanceSlot().store(std::move(instance));
}

std::optional<ModelCore::ServiceEnvironment> UserManagementConfig::ServiceEnvironmentOverride() const {
  return GetEnumByName<ModelCore::ServiceEnvironment>(*_settings, kServiceEnvironmentOverride);
}

void UserManagementConfig::SetServiceEnvironmentOverride(std::optional<ModelCore::ServiceEnvironment> value) {
  SetEnum(*_settings, kServiceEnvironmentOverride, value);
}

}  // namespace Korvane::Account
