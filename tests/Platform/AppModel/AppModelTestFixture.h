#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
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

// The user that root plays so that permissions apply.
constexpr uid_t kNobody = 65534;

// Runs `scenario` in a child process and answers what it answered ("" for all well, else what went
// wrong). Run as root, the child first hands `home` to an ordinary user and becomes that user,
// since root passes every permission check.
inline std::string RunAsOrdinaryUser(const std::filesystem::path& home, const std::function<std::string()>& scenario) {
  int report[2];
  if (pipe(report) != 0) return "no pipe";
  pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    close(report[0]);
    std::string answer;
    try {
      if (geteuid() == 0) {
        if (lchown(home.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("cannot hand over the home");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
          if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) throw std::runtime_error("cannot hand over a file");
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) throw std::runtime_error("cannot become nobody");
      }
      ApplicationData::SetCurrent(nullptr);
      answer = scenario();
    } catch (const std::exception& e) {
      answer = std::string("unexpected exception: ") + e.what();
    }
    std::size_t written = 0;
    while (written < answer.size()) {
      ssize_t n = write(report[1], answer.data() + written, answer.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(report[1]);
  std::string answer;
  char buffer[512];
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer += " (the child did not end normally)";
  return answer;
}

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
