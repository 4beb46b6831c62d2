/*
 * Returns the service addresses and the environment given at construction. They stay the same for
 * the object's life, so a test that needs other values creates another one.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "AppLogic/Account/UserManagementConfig.h"

namespace Korvane::Testing {

// The user-service addresses a test chooses (a loopback server, or addresses never contacted).
class FakeUserManagementConfig : public Account::IUserManagementConfig {
public:
  // Only the service address is required; a test that starts its own server passes that server's
  // address here.
  explicit FakeUserManagementConfig(std::string umsApiUrl, std::string accountPageUrl = "https://account.test",
                                    ModelCore::ServiceEnvironment environment = ModelCore::ServiceEnvironment::Beta)
      : _ums(std::move(umsApiUrl)), _account(std::move(accountPageUrl)), _environment(environment) {}
  std::string UmsApiUrl() const override { return _ums; }
  std::string CrashedWorkspaceApiUrl() const override { return {}; }
  std::string AccountPageUrl() const override { return _account; }
  ModelCore::ServiceEnvironment ServiceEnvironment() const override { return _environment; }
  // Reports no override, and the setter below ignores its argument. Code that sets an override and
  // reads it back still finds none, and ServiceEnvironment keeps its constructed value.
  std::optional<ModelCore::ServiceEnvironment> ServiceEnvironmentOverride() const override { return std::nullopt; }
  void SetServiceEnvironmentOverride(std::optional<ModelCore::ServiceEnvironment>) override {}

private:
  std::string _ums;
  std::string _account;
  ModelCore::ServiceEnvironment _environment;
};

}  // namespace Korvane::Testing
