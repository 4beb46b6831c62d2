#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Diagnostics/BreadCrumbCollectorExtensions.h"
#include "AppLogic/Diagnostics/CrashContext.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Diagnostics/SentryClient.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Core/ManualDispatcher.h"
#include "Core/Task.h"
#include "ModelCore/InputType.h"
#include "ModelCore/Sentry.h"
#include "Platform/AppModel/ApplicationData.h"
#include "TestSupport/EnvelopeLines.h"
#include "TestSupport/LoopbackServer.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Diagnostics {

using Foundation::Json;
namespace {

namespace fs = std::filesystem;
using Preferences::UserPreferences;
using Testing::LoopbackServer;

using Testing::EnvelopeLines;

std::vector<fs::path> PendingFiles() {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(ErrorReporter::PendingFolder(), ec)) files.push_back(entry.path());
  return files;
}

class ErrorReporterTest : public Analytics::Testing::AnalyticsTest {
protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    _home.emplace("korvane-crash");
    home = _home->Path();
    Dispatcher::SetCurrent(dispatcher);
    UserPreferences::Initialize(settings);
    ModelCore::Sentry::ResetForTesting();
    setenv(ErrorReporter::kDsnVariable,
           ("http://0123456789abcdef0123456789abcdef@127.0.0.1:" + std::to_string(server.Port()) + "/42").c_str(), 1);
    server.SetHandler([](const auto&, auto& response) { response.status = 200; });
  }
  void TearDown() override {
    ErrorReporter::ResetForTesting();
    unsetenv(ErrorReporter::kDsnVariable);
    ModelCore::Sentry::ResetForTesting();
    UserPreferences::Initialize(std::make_shared<Preferences::MockLocalApplicationSettings>());
    Dispatcher::SetCurrent(nullptr);
    _home.reset();
    AnalyticsTest::TearDown();
  }

  bool Flush() { return ErrorReporter::ClientForTesting() && ErrorReporter::ClientForTesting()->Flush(5000); }

  std::vector<Json> Events() const {
    std::vector<Json> events;
    for (const auto& request : server.Requests())
      if (request.Path == "/api/42/envelope/") events.push_back(EnvelopeLines(request.Body).back());
    return events;
  }

  std::size_t Tracked(const std::string& name) const {
    std::size_t count = 0;
    for (const auto& e : tool->events) count += e.Name() == name ? 1 : 0;
    return count;
  }

  std::optional<Korvane::Testing::TemporaryHome> _home;
  fs::path home;
  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<Preferences::MockLocalApplicationSettings> settings = std::make_shared<Preferences::MockLocalApplicationSettings>();
  LoopbackServer server;
};

TEST_F(ErrorReporterTest, UnhandledExceptionIsReportedWithBreadcrumbsAndBothContexts) {
  EXPECT_NO_FATAL_FAILURE(BreadCrumbCollector::Instance()->AddClickBreadCrumb("before init"));  // accepted, dropped
  ErrorReporter::Init("tracking-1");
  auto client = ErrorReporter::ClientForTesting();
  ASSERT_TRUE(client);
  ErrorReporter::Init("tracking-2");
  EXPECT_EQ(ErrorReporter::ClientForTesting(), client);  // initialised once
  EXPECT_EQ(ModelCore::Sentry::UserId(), "tracking-1");
  EXPECT_EQ(ModelCore::Sentry::Environment(), "staging");

  auto crumbs = BreadCrumbCollector::Instance();
  crumbs->AddAppLifeCycleBreadcrumb("OnWindowActivated CodeActivated");
  crumbs->AddNavigationBreadCrumb("Navigate", "WelcomePage", "DashboardPage");
  BreadCrumbCollectorExtensions::AddClickBreadCrumb(*crumbs, std::optional(ModelCore::InputType::Touch));
  BreadCrumbCollectorExtensions::AddClickBreadCrumb(*crumbs, std::optional<ModelCore::InputType>());

  CrashContext context;
  context.WindowSize = "1024,768";
  context.IsTabletMode = "False";
  ErrorReporter::OnCrash(std::make_exception_ptr(std::logic_error("broken invariant")), context);

  auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  const Json& event = events[0];
  EXPECT_EQ(event["user"]["id"], "tracking-1");
  EXPECT_EQ(event["environment"], "staging");
  EXPECT_EQ(event["release"].get<std::string>().rfind("korvane@", 0), 0u);
  EXPECT_TRUE(event["contexts"]["Device Info"].contains("Model"));
  EXPECT_TRUE(event["contexts"]["Device Info"].contains("OsVersion"));
  EXPECT_EQ(event["contexts"]["Exception details"],
            (Json{{"SelectedTabInfo", "Unknown"}, {"WindowSize", "1024,768"}, {"WorkspaceCount", "Unknown"},
                  {"IsTabletMode", "False"}, {"PopoverType", "None"}}));
  const Json& exception = event["exception"]["values"][0];
  EXPECT_EQ(exception["type"], "std::logic_error");
  EXPECT_EQ(exception["value"], "broken invariant");
  EXPECT_EQ(exception["mechanism"], (Json{{"type", "Application.UnhandledException"}, {"handled", false}}));

  std::vector<std::pair<std::string, std::string>> trail;
  for (const auto& crumb : event["breadcrumbs"]["values"])
    trail.emplace_back(crumb.value("category", "-"), crumb["message"].get<std::string>());
  EXPECT_EQ(trail, (std::vector<std::pair<std::string, std::string>>{
                       {"appLifeCycle", "OnWindowActivated CodeActivated"},
                       {"-", "Navigate"},
                       {"click", "ModelCore.InputType.Touch"}}));

  // The report completed: not counted as a crash at the next start; the client is released.
  EXPECT_FALSE(UserPreferences::CrashedLastTime());
  EXPECT_EQ(Tracked("app_crashed"), 1u);
  EXPECT_EQ(ErrorReporter::ClientForTesting(), nullptr);
  EXPECT_TRUE(PendingFiles().empty());
}

TEST_F(ErrorReporterTest, HandledExceptionAndFireAndForgetFailureAreReported) {
  ErrorReporter::Init("tracking-1");
  ErrorReporter::CaptureException(std::make_exception_ptr(std::runtime_error("handled")));
  ASSERT_TRUE(Flush());

  int exits = 0;
  ErrorReporter::SetCrashContextProvider([] {
    CrashContextSources sources;
    sources.showsPage = [] { return true; };
    sources.selectedTabInfo = [] { return std::string("Korvane.DashboardPage / Recents"); };
    sources.windowSize = []() -> std::string { throw std::runtime_error("no window"); };
    return GatherCrashContext(sources);
  });
  ErrorReporter::SetExitApplication([&] { ++exits; });
  [&]() -> FireAndForget {
    throw std::out_of_range("escaped");
    co_return;
  }();
  EXPECT_EQ(exits, 1);

  auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["exception"]["values"][0]["value"], "handled");
  EXPECT_FALSE(events[0]["exception"]["values"][0].contains("mechanism"));
  EXPECT_EQ(events[1]["exception"]["values"][0]["type"], "std::out_of_range");
  EXPECT_EQ(events[1]["contexts"]["Exception details"]["SelectedTabInfo"], "Korvane.DashboardPage / Recents");
  EXPECT_EQ(events[1]["contexts"]["Exception details"]["Exception"], "no window");
  EXPECT_EQ(events[1]["contexts"]["Exception details"]["WindowSize"], "Unknown");
}

TEST_F(ErrorReporterTest, WithUploadsOffNothingIsSentOrHooked) {
  UserPreferences::SetShouldUploadCrashes(false);
  ErrorReporter::Init("tracking-1");
  EXPECT_FALSE(ErrorReporter::IsInitialized());
  EXPECT_FALSE(ModelCore::Sentry::IsInitialized());
  BreadCrumbCollector::Instance()->AddClickBreadCrumb("ignored");
  ErrorReporter::CaptureException(std::make_exception_ptr(std::runtime_error("x")));
  ErrorReporter::OnCrash(std::make_exception_ptr(std::runtime_error("y")), {});
  ErrorReporter::OnSuspending();
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_FALSE(UserPreferences::CrashedLastTime());

}

// Uploads allowed but no project address: nothing is kept or sent, yet an unhandled exception is
// counted as a crash once and ends the application, as with an address.
TEST_F(ErrorReporterTest, WithoutAProjectAddressACrashIsCountedButNothingIsSent) {
  for (const char* dsn : {"", "not an address"}) {
    SCOPED_TRACE(dsn);
    setenv(ErrorReporter::kDsnVariable, dsn, 1);
    ErrorReporter::Init("tracking-1");
    EXPECT_TRUE(ErrorReporter::IsInitialized());
    EXPECT_EQ(ErrorReporter::ClientForTesting(), nullptr);
    EXPECT_EQ(ModelCore::Sentry::UserId(), "tracking-1");
    ErrorReporter::OnSuspending();
    EXPECT_TRUE(ModelCore::Sentry::IsSuspended());
    ErrorReporter::OnResuming();

    int exits = 0;
    ErrorReporter::SetExitApplication([&] { ++exits; });
    BreadCrumbCollector::Instance()->AddClickBreadCrumb("kept nowhere");
    ErrorReporter::CaptureException(std::make_exception_ptr(std::runtime_error("handled")));
    ReportUnhandledException(std::make_exception_ptr(std::runtime_error("escaped")));
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Tracked("app_crashed"), 1u);
    EXPECT_FALSE(UserPreferences::CrashedLastTime());
    // What follows the report (the abort of a terminate, say) reports nothing more.
    ErrorReporter::OnCrash(std::make_exception_ptr(std::runtime_error("again")), {});
    EXPECT_EQ(Tracked("app_crashed"), 1u);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(PendingFiles().empty());
    ErrorReporter::ResetForTesting();
    ModelCore::Sentry::ResetForTesting();
    tool->ClearEvents();
  }
}

TEST_F(ErrorReporterTest, EverySuspensionSuspendsTheNativeReporter) {
  ErrorReporter::OnSuspending();  // before Init: nothing
  EXPECT_FALSE(ModelCore::Sentry::IsSuspended());
  ErrorReporter::Init("tracking-1");
  ErrorReporter::OnResuming();  // already active: nothing
  ErrorReporter::OnSuspending();
  EXPECT_TRUE(ModelCore::Sentry::IsSuspended());
  ErrorReporter::OnResuming();
  EXPECT_FALSE(ModelCore::Sentry::IsSuspended());
  ErrorReporter::OnSuspending();
  EXPECT_TRUE(ModelCore::Sentry::IsSuspended());
}

TEST_F(ErrorReporterTest, ContextGatheringStopsAtTheFirstError) {
  CrashContextSources sources;
  sources.isTabletMode = [] { return true; };
  sources.currentTheme = [] { return std::optional<std::string>("Dark"); };
  sources.packageSignatureKind = []() -> std::string { throw std::runtime_error("no package"); };
  sources.workspaceCount = [] { return std::size_t{3}; };
  auto context = GatherCrashContext(sources);
  EXPECT_EQ(context.IsTabletMode, "True");
  EXPECT_EQ(context.CurrentTheme, "Dark");
  EXPECT_EQ(context.Exception, "no package");
  EXPECT_EQ(context.WorkspaceCount, "Unknown");

  // No page shown: the page fields keep their defaults.
  sources.packageSignatureKind = [] { return std::string("Developer"); };
  sources.showsPage = [] { return false; };
  sources.openDialogTypes = [] { return std::vector<std::string>{"Korvane.AuthDialog"}; };
  context = GatherCrashContext(sources);
  EXPECT_EQ(context.WorkspaceCount, "3");
  EXPECT_EQ(context.SelectedTabInfo, "Unknown");
  EXPECT_EQ(context.PopoverType, "None");
  EXPECT_EQ(context.OpenPopups, std::nullopt);

  // On the editor page with two dialogs open.
  sources.showsPage = [] { return true; };
  sources.showsEditorPage = [] { return true; };
  sources.popoverType = [] { return std::optional<std::string>(); };
  sources.openDialogTypes = [] { return std::vector<std::string>{"Korvane.AuthDialog", "Korvane.ConfirmDialog"}; };
  context = GatherCrashContext(sources);
  EXPECT_EQ(context.PopoverType, std::nullopt);
  EXPECT_EQ(context.OpenPopups, "Korvane.AuthDialog\nKorvane.ConfirmDialog");
}

constexpr const char* kCrashChildVariable = "KORVANE_CRASH_CHILD";

// Runs only as the process that FatalSignalLeavesAReportThatTheNextStartSends starts: it reports
// crashes to the parent's server and dies of a real fault.
TEST(ErrorReporterChild, DiesOfAFatalSignal) {
  if (!std::getenv(kCrashChildVariable)) GTEST_SKIP() << "runs as the crashing process only";
  UserPreferences::Initialize(std::make_shared<Preferences::MockLocalApplicationSettings>());
  ErrorReporter::Init("tracking-crashed");
  // More than the report holds, one too long for its slot.
  for (int i = 0; i < 130; ++i) BreadCrumbCollector::Instance()->AddClickBreadCrumb("crumb " + std::to_string(i));
  BreadCrumbCollector::Instance()->AddClickBreadCrumb("long " + std::string(5000, 'x'));
  BreadCrumbCollector::Instance()->AddDialogBreadCrumb("ExportDialog");
  // A write to an unmapped address: a real fault, not a raised signal.
  *reinterpret_cast<volatile int*>(static_cast<std::uintptr_t>(16)) = 1;
  std::_Exit(0);
}

// A process that crashes leaves its report behind; the next start sends it and knows it crashed.
TEST_F(ErrorReporterTest, FatalSignalLeavesAReportThatTheNextStartSends) {
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=ErrorReporterChild.DiesOfAFatalSignal";
  char* argv[] = {self.data(), filter.data(), nullptr};
  setenv(kCrashChildVariable, "1", 1);
  pid_t child = 0;
  int spawned = ::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ);
  unsetenv(kCrashChildVariable);
  ASSERT_EQ(spawned, 0);
  int status = 0;
  pid_t waited = 0;
  for (int i = 0; i < 6000 && waited == 0; ++i) {  // at most a minute
    waited = ::waitpid(child, &status, WNOHANG);
    if (waited == 0) ::usleep(10'000);
  }
  if (waited == 0) ::kill(child, SIGKILL);
  ASSERT_EQ(waited, child);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);  // died of the signal (or its sanitizer report)

  auto files = PendingFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].string().ends_with(".crash.envelope"));
  server.SetHandler([](const auto&, auto& response) { response.status = 200; });
  EXPECT_FALSE(UserPreferences::CrashedLastTime());

  ErrorReporter::Init("tracking-next");
  EXPECT_TRUE(UserPreferences::CrashedLastTime());
  ASSERT_TRUE(Flush());
  auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  const Json& event = events[0];
  EXPECT_EQ(event["level"], "fatal");
  EXPECT_EQ(event["user"]["id"], "tracking-crashed");
  EXPECT_EQ(event["exception"]["values"][0]["type"], "SIGSEGV");
  EXPECT_EQ(event["exception"]["values"][0]["mechanism"]["handled"], false);
  EXPECT_TRUE(event["timestamp"].is_number());
  const Json& crumbs = event["breadcrumbs"]["values"];
  ASSERT_EQ(crumbs.size(), 100u);  // the latest, in order
  EXPECT_EQ(crumbs[0]["message"], "crumb 32");
  EXPECT_EQ(crumbs[97]["message"], "crumb 129");
  EXPECT_TRUE(crumbs[98]["message"].get<std::string>().starts_with("long xxx"));
  EXPECT_EQ(crumbs.back()["category"], "dialog");
  EXPECT_TRUE(event["contexts"].contains("Device Info"));
  EXPECT_TRUE(PendingFiles().empty());
}

}  // namespace
}  // namespace Korvane::Diagnostics
