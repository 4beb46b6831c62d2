/*
 * Settles which service environment the application uses and publishes the resulting configuration
 * process-wide. The constructor reads the stored override, falls back to Beta and takes that
 * environment's addresses from the native component. Initialize puts an instance into one atomic
 * slot that Instance reads, so Instance answers null until then.
 */
#include "AppLogic/Account/UserManagementConfig.h"

#include <atomic>

#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Platform/AppModel/Http/HttpUrl.h"

namespace Korvane::Account {

namespace {
// The local static is built on first use, whatever the order of static initialization. A caller
// that loaded the old instance keeps it alive through its own shared_ptr when another is stored.
std::atomic<std::shared_ptr<IUserManagementConfig>>& InstanceSlot() {
  static std::atomic<std::shared_ptr<IUserManagementConfig>> instance;
  return instance;
}
}  // namespace

bool IsUserServiceAvailable(const IUserManagementConfig& config) {
  return Platform::AppModel::Http::HttpUrl::Parse(config.UmsApiUrl()).has_value();
}

bool IsSignInAvailable(const IUserManagementConfig& config) {
  return IsUserServiceAvailable(config) && Platform::AppModel::Http::HttpUrl::Parse(config.AccountPageUrl());
}

UserManagementConfig::UserManagementConfig(std::shared_ptr<Preferences::ILocalApplicationSettings> settings)
    : _settings(std::move(settings)) {
  // Reads through _settings, which therefore must not be null, and has to precede the next line,
  // which looks up the addresses by this value.
  _serviceEnvironment = ServiceEnvironmentOverride().value_or(ModelCore::ServiceEnvironment::Beta);
  _implementation = ModelCore::MTUserManagement::Config(_serviceEnvironment);
}

std::shared_ptr<IUserManagementConfig> UserManagementConfig::Instance() { return InstanceSlot().load(); }

void UserManagementConfig::Initialize() {
  Initialize(std::make_shared<UserManagementConfig>(Preferences::UserPreferences::LocalSettings()));
}

void UserManagementConfig::Initialize(std::shared_ptr<IUserManagementConfig> instance) {
  InstanceSlot().store(std::move(instance));
}

std::optional<ModelCore::ServiceEnvironment> UserManagementConfig::ServiceEnvironmentOverride() const {
  return Preferences::GetEnumByName<ModelCore::ServiceEnvironment>(*_settings, kServiceEnvironmentOverride);
}

// Changes only the stored setting; _serviceEnvironment and _implementation stay as the constructor
// set them.
void UserManagementConfig::SetServiceEnvironmentOverride(std::optional<ModelCore::ServiceEnvironment> value) {
  Preferences::SetEnum(*_settings, kServiceEnvironmentOverride, value);
}

}  // namespace Korvane::Account
