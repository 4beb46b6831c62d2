#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/ManualDispatcher.h"
#include "Platform/AppModel/ApplicationData.h"
#include "Platform/AppModel/PlatformDiagnostics.h"

namespace Korvane::Platform::AppModel::Testing {

// Records what this layer reports to the crash reporter.
class RecordingDiagnosticsReporter : public IPlatformDiagnosticsReporter {
public:
  void AddBreadcrumb(std::string_view category, std::string_view message) override {
    breadcrumbs.push_back(std::string(category) + ": " + std::string(message));
  }
  void ReportError(std::string_view category, std::string_view message) override {
    errors.push_back(std::string(category) + ": " + std::string(message));
  }
  std::vector<std::string> breadcrumbs;
  std::vector<std::string> errors;
};

// A fresh KORVANE_HOME and a fresh UI dispatcher per test.
class AppModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home = pattern;
    setenv("KORVANE_HOME", home.c_str(), 1);
    ApplicationData::SetCurrent(nullptr);
    PlatformDiagnostics::Reset();
    dispatcher = std::make_shared<ManualDispatcher>();
    Dispatcher::SetCurrent(dispatcher);
  }

  void TearDown() override {
    Dispatcher::SetCurrent(nullptr);
    ApplicationData::SetCurrent(nullptr);
    PlatformDiagnostics::Reset();
    unsetenv("KORVANE_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }

  // As after a restart of the application: the next use opens the database again.
  void Restart() { ApplicationData::SetCurrent(nullptr); }

  std::shared_ptr<ApplicationDataContainer> Container(std::string_view name) {
    return ApplicationData::Current()->LocalSettings()->CreateContainer(name);
  }

  std::filesystem::path home;
  std::shared_ptr<ManualDispatcher> dispatcher;
};

}  // namespace Korvane::Platform::AppModel::Testing
