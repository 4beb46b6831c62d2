#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/ManualDispatcher.h"
#include "Platform/AppModel/ApplicationData.h"
#include "Platform/AppModel/PlatformDiagnostics.h"
#include "TestSupport/TemporaryHome.h"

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
    _home.emplace();
    home = _home->Path();
    PlatformDiagnostics::Reset();
    dispatcher = std::make_shared<ManualDispatcher>();
    Dispatcher::SetCurrent(dispatcher);
  }

  void TearDown() override {
    Dispatcher::SetCurrent(nullptr);
    _home.reset();
    PlatformDiagnostics::Reset();
  }

  // As after a restart of the application: the next use opens the database again.
  void Restart() { ApplicationData::SetCurrent(nullptr); }

  std::shared_ptr<ApplicationDataContainer> Container(std::string_view name) {
    return ApplicationData::Current()->LocalSettings()->CreateContainer(name);
  }

  std::optional<Korvane::Testing::TemporaryHome> _home;
  std::filesystem::path home;
  std::shared_ptr<ManualDispatcher> dispatcher;
};

}  // namespace Korvane::Platform::AppModel::Testing
