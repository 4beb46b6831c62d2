#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Account/LocalApplicationSettings.h"
#include "AppLogic/Account/UserManagementConfig.h"
#include "AppLogic/Analytics/RecordingAnalyticsTool.h"
#include "Core/ManualDispatcher.h"
#include "Core/Task.h"
#include "Platform/AppModel/ApplicationData.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Account::Testing {

class FakeUserManagementConfig : public IUserManagementConfig {
public:
  explicit FakeUserManagementConfig(std::string umsApiUrl, std::string accountPageUrl = "https://account.test")
      : _ums(std::move(umsApiUrl)), _account(std::move(accountPageUrl)) {}
  std::string UmsApiUrl() const override { return _ums; }
  std::string CrashedWorkspaceApiUrl() const override { return {}; }
  std::string AccountPageUrl() const override { return _account; }
  ModelCore::ServiceEnvironment ServiceEnvironment() const override { return ModelCore::ServiceEnvironment::Beta; }
  std::optional<ModelCore::ServiceEnvironment> ServiceEnvironmentOverride() const override { return std::nullopt; }
  void SetServiceEnvironmentOverride(std::optional<ModelCore::ServiceEnvironment>) override {}

private:
  std::string _ums;
  std::string _account;
};

// A fresh local folder, a manual dispatcher, a recording analytics tool and the app-wide settings.
class AccountTest : public ::testing::Test {
protected:
  void SetUp() override {
    _home.emplace("korvane-account");
    Dispatcher::SetCurrent(dispatcher);
    Analytics::AnalyticsHelper::ResetForTesting();
    Analytics::AnalyticsHelper::SetAnalyticsDelegate(analytics);
    settings = std::make_shared<LocalApplicationSettings>("userPreferences");
  }
  void TearDown() override {
    Analytics::AnalyticsHelper::ResetForTesting();
    dispatcher->Clear();
    Dispatcher::SetCurrent(nullptr);
    settings.reset();
    _home.reset();
  }

  // Runs the dispatcher until `task` completes (work comes back from pool workers) and answers its result.
  template <typename T>
  T Await(const Task<T>& task) {
    EXPECT_TRUE(dispatcher->RunUntil([&] { return task.IsCompleted(); }));
    return task.Result();
  }
  template <typename T>
  void Finish(const Task<T>& task) {
    EXPECT_TRUE(dispatcher->RunUntil([&] { return task.IsCompleted(); }));
  }

  std::vector<Analytics::Event> EventsNamed(const std::string& name) const {
    std::vector<Analytics::Event> found;
    for (const auto& e : analytics->events)
      if (e.Name() == name) found.push_back(e);
    return found;
  }

  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<Analytics::Testing::RecordingAnalyticsTool> analytics =
      std::make_shared<Analytics::Testing::RecordingAnalyticsTool>();
  std::shared_ptr<LocalApplicationSettings> settings;

private:
  std::optional<Korvane::Testing::TemporaryHome> _home;
};

}  // namespace Korvane::Account::Testing
