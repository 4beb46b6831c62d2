// The developer page's crash buttons, each pressed in a process of its own whose crash reporter
// sends to the local services; this process then stands for the next start.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AppLogic/AdminMenu/DeveloperAdminPageViewModel.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Diagnostics/SentryClient.h"
#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/Sentry.h"
#include "ServiceFixture.h"
#include "TestSupport/EnvelopeLines.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::LocalServices::Testing {
namespace {

namespace fs = std::filesystem;
using AdminMenu::DeveloperAdminPageViewModel;
using Diagnostics::ErrorReporter;
using Preferences::UserPreferences;

constexpr const char* kButtonVariable = "KORVANE_ADMIN_CRASH_BUTTON";
// The child's status when its button did not end it.
constexpr int kStillRunning = 42;

// Runs only as the process that ACrashButtonReportsToTheLocalServices starts: presses the button
// it is told on a developer page in the editor.
TEST(AdminCrashButtonChild, PressesItsButton) {
  const char* button = std::getenv(kButtonVariable);
  if (!button) GTEST_SKIP() << "runs as the child process only";
  auto settings = std::make_shared<Preferences::MockLocalApplicationSettings>();
  UserPreferences::Initialize(settings);
  Preferences::KernelPreferences::ResetForTesting(settings);
  auto dispatcher = std::make_shared<ManualDispatcher>();
  Dispatcher::SetCurrent(dispatcher);
  ErrorReporter::Init("tracking-child");
  auto page = std::make_shared<DeveloperAdminPageViewModel>(std::make_shared<ModelCore::KorvaAppInterface>(),
                                                            AdminMenu::AdminMenuHost{});
  ASSERT_TRUE(page->IsGenerateNativeCrashAvailable());
  const std::string pressed = button;
  if (pressed == "native") page->GenerateNativeCrashButtonClicked();
  if (pressed == "fastFail") page->GenerateFastFailCrashButtonClicked();
  if (pressed == "nonFatal") {
    page->GenerateNonFatalErrorButtonClicked();
    // Sent at once: what the client queued is out once it is flushed, before the process goes on.
    ASSERT_TRUE(ErrorReporter::ClientForTesting()->Flush(30'000));
  }
  if (pressed == "exception") {
    page->GenerateExceptionButtonClicked();
    dispatcher->AdvanceBy(10);
  }
  std::_Exit(kStillRunning);
}

class AdminCrashButtonsTest : public ServiceTest {
protected:
  void SetUp() override {
    ServiceTest::SetUp();
    home.emplace("korvane-admin-crash");
    UserPreferences::Initialize(settings);
    ModelCore::Sentry::ResetForTesting();
    setenv(ErrorReporter::kDsnVariable, host->CrashReportDsn().c_str(), 1);
  }
  void TearDown() override {
    ErrorReporter::ResetForTesting();
    unsetenv(ErrorReporter::kDsnVariable);
    ModelCore::Sentry::ResetForTesting();
    UserPreferences::Initialize(std::make_shared<Preferences::MockLocalApplicationSettings>());
    home.reset();
    ServiceTest::TearDown();
  }

  // Presses `button` in a child of this program (same home, same service); answers its wait status.
  int PressInChild(const std::string& button) {
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=AdminCrashButtonChild.PressesItsButton";
    char* argv[] = {self.data(), filter.data(), nullptr};
    setenv(kButtonVariable, button.c_str(), 1);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ);
    unsetenv(kButtonVariable);
    EXPECT_EQ(spawned, 0);
    if (spawned != 0) return -1;
    int status = 0;
    pid_t waited = 0;
    for (int i = 0; i < 12000 && waited == 0; ++i) {  // at most two minutes
      waited = ::waitpid(child, &status, WNOHANG);
      if (waited == 0) ::usleep(10'000);
    }
    if (waited == 0) ::kill(child, SIGKILL);
    EXPECT_EQ(waited, child) << "the child ended";
    return status;
  }

  // The events the service received, oldest first (its files are named by the time received).
  std::vector<nlohmann::ordered_json> Received() const {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dataDir / "crash-reports", error)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<nlohmann::ordered_json> events;
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      events.push_back(Korvane::Testing::EnvelopeLines({std::istreambuf_iterator<char>(in), {}}).back());
    }
    return events;
  }
  static std::size_t Pending() {
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(ErrorReporter::PendingFolder(), error))
      count += entry.path().string().ends_with(Diagnostics::SentryClient::kEnvelopeSuffix) ? 1 : 0;
    return count;
  }

  std::optional<Korvane::Testing::TemporaryHome> home;
  std::shared_ptr<Preferences::MockLocalApplicationSettings> settings =
      std::make_shared<Preferences::MockLocalApplicationSettings>();
};

// The native crash and the fast fail end the process with their signal and leave their report,
// which the next start sends; the non-fatal error is sent at once and the process goes on; the
// exception is sent, with the exception it holds, as the process ends.
TEST_F(AdminCrashButtonsTest, ACrashButtonReportsToTheLocalServices) {
  struct Row {
    const char* button;
    bool sentAtNextStart;  // else before the child ended
    bool processGoesOn;    // the button did not end the child
    const char* type;      // of the event's exception; none: not looked at (a wrapper of the library's)
    std::vector<std::string> values;  // the event's exceptions' texts, the innermost first
    const char* level;
    bool handled;
  };
  const std::vector<Row> rows = {
      {"native", true, false, "SIGSEGV", {"Segmentation fault"}, "fatal", false},
      {"fastFail", true, false, "SIGABRT", {"Aborted"}, "fatal", false},
      {"nonFatal", false, true, "std::runtime_error", {ModelCore::Sentry::kNonFatalErrorMessage}, "error", true},
      {"exception", false, false, nullptr,
       {DeveloperAdminPageViewModel::kInnerExceptionMessage, DeveloperAdminPageViewModel::kExceptionMessage}, "error", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    const std::size_t before = Received().size();
    const int status = PressInChild(row.button);
    EXPECT_EQ(WIFEXITED(status) && WEXITSTATUS(status) == kStillRunning, row.processGoesOn) << "status " << status;
    // Ended by the button: by its signal (or the sanitizer's report of it), or a failure status.
    if (!row.processGoesOn) {
      EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    EXPECT_EQ(Received().size() - before, row.sentAtNextStart ? 0u : 1u);
    EXPECT_EQ(Pending(), row.sentAtNextStart ? 1u : 0u);

    // The next start sends what was left, and nothing twice.
    ErrorReporter::Init("tracking-next");
    ASSERT_TRUE(ErrorReporter::ClientForTesting());
    ASSERT_TRUE(ErrorReporter::ClientForTesting()->Flush(30'000));
    EXPECT_EQ(Pending(), 0u);
    const auto events = Received();
    ASSERT_EQ(events.size() - before, 1u);
    const auto& event = events.back();
    EXPECT_EQ(event["user"]["id"], "tracking-child");
    EXPECT_EQ(event["level"], row.level);
    const auto& values = event["exception"]["values"];
    std::vector<std::string> texts;
    for (const auto& value : values) texts.push_back(value["value"]);
    EXPECT_EQ(texts, row.values);
    ASSERT_FALSE(values.empty());
    const auto& last = values.back();
    if (row.type) {
      EXPECT_EQ(last["type"], row.type);
    }
    EXPECT_EQ(last.contains("mechanism") ? last["mechanism"]["handled"].get<bool>() : true, row.handled);
    ErrorReporter::ResetForTesting();
  }
}

}  // namespace
}  // namespace Korvane::LocalServices::Testing
