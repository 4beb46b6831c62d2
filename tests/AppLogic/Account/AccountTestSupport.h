/*
 * Fixture base for account tests: it creates a temporary home, installs a dispatcher that moves
 * only when a test runs it, routes analytics into a recorder and builds the settings. SetUp and
 * TearDown change process-wide state, so a derived fixture that overrides them must call these
 * too. Tests drive tasks through Await or Finish and then read the recorded events with
 * EventsNamed.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Preferences/LocalApplicationSettings.h"
#include "Core/ManualDispatcher.h"
#include "Core/Task.h"
#include "Platform/AppModel/ApplicationData.h"
#include "TestSupport/Await.h"
#include "TestSupport/FakeUserManagementConfig.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Account::Testing {

using Korvane::Testing::FakeUserManagementConfig;

// A fresh local folder, a manual dispatcher, a recording analytics tool and the app-wide settings.
class AccountTest : public ::testing::Test {
protected:
  void SetUp() override {
    _home.emplace("korvane-account");
    Dispatcher::SetCurrent(dispatcher);
    Analytics::AnalyticsHelper::ResetForTesting();
    Analytics::AnalyticsHelper::SetAnalyticsDelegate(analytics);
    settings = std::make_shared<Preferences::LocalApplicationSettings>("userPreferences");
  }
  void TearDown() override {
    Analytics::AnalyticsHelper::ResetForTesting();
    dispatcher->Clear();
    Dispatcher::SetCurrent(nullptr);
    // The settings reference goes before the home, the reverse of SetUp, so the fixture does not
    // hold settings for a folder that is gone.
    settings.reset();
    _home.reset();
  }

  // Runs the dispatcher until `task` completes (work comes back from pool workers) and answers its result.
  template <typename T>
  T Await(const Task<T>& task) {
    return Korvane::Testing::Await(*dispatcher, task);
  }
  template <typename T>
  void Finish(const Task<T>& task) {
    // Completion is the whole check here: a task that does not finish fails the test without
    // stopping it, and no result is handed back.
    EXPECT_TRUE(Korvane::Testing::RunUntilComplete(*dispatcher, task));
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
  std::shared_ptr<Preferences::LocalApplicationSettings> settings;

private:
  std::optional<Korvane::Testing::TemporaryHome> _home;
};

}  // namespace Korvane::Account::Testing
