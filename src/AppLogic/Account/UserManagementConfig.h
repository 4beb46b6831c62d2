#pragma once

#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Preferences/ILocalApplicationSettings.h"
#include "ModelCore/MTUserManagement.h"
#include "ModelCore/ServiceEnvironment.h"

namespace Korvane::Account {

// Where the user-management service and the account pages are.
class IUserManagementConfig {
public:
  virtual ~IUserManagementConfig() = default;

  virtual std::string UmsApiUrl() const = 0;
  virtual std::string CrashedWorkspaceApiUrl() const = 0;
  virtual std::string AccountPageUrl() const = 0;
  virtual ModelCore::ServiceEnvironment ServiceEnvironment() const = 0;
  virtual std::optional<ModelCore::ServiceEnvironment> ServiceEnvironmentOverride() const = 0;
  virtual void SetServiceEnvironmentOverride(std::optional<ModelCore::ServiceEnvironment> value) = 0;
};

// Whether the user service can be used: its address is an absolute http(s) address. Without it
// nothing is sent. Signing in needs the account pages as well (IsSignInAvailable).
bool IsUserServiceAvailable(const IUserManagementConfig& config);
bool IsSignInAvailable(const IUserManagementConfig& config);

// The environment chosen at start-up (the stored override, else Beta) and the addresses the
// native component gives for it; both fixed for the life of the object.
class UserManagementConfig : public IUserManagementConfig {
public:
  static constexpr const char* kServiceEnvironmentOverride = "adminSettings.serviceEnvironmentOverride";

  explicit UserManagementConfig(std::shared_ptr<Preferences::ILocalApplicationSettings> settings);

  static std::shared_ptr<IUserManagementConfig> Instance();
  // Publishes the configuration over the app-wide local settings.
  static void Initialize();
  static void Initialize(std::shared_ptr<IUserManagementConfig> instance);

  std::string UmsApiUrl() const override { return _implementation.UmsApiUrl; }
  std::string CrashedWorkspaceApiUrl() const override { return _implementation.CrashedWorkspaceApiUrl; }
  std::string AccountPageUrl() const override { return _implementation.AccountPageUrl; }
  ModelCore::ServiceEnvironment ServiceEnvironment() const override { return _serviceEnvironment; }
  std::optional<ModelCore::ServiceEnvironment> ServiceEnvironmentOverride() const override;
  // Takes effect at the next start.
  void SetServiceEnvironmentOverride(std::optional<ModelCore::ServiceEnvironment> value) override;

private:
  std::shared_ptr<Preferences::ILocalApplicationSettings> _settings;
  ModelCore::ServiceEnvironment _serviceEnvironment;
  ModelCore::MTUserManagementConfig _implementation;
};

}  // namespace Korvane::Account
