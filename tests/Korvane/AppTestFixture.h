/*
 * Runs the application's shell inside a test process, without letting state pass from one test to
 * the next. SetUp prepares a temporary home, the environment variables that point into it, the
 * page registrations and the media probe. No application exists until the test calls MakeApp, and
 * Launch and CurrentPage then work on that object. TearDown destroys the application first and the
 * folder last. The two fakes after the fixture stand in for the onboarding and storage services
 * and let a test script answers and read back the calls made.
 */
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/App/DialogManager.h"
#include "AppLogic/App/FocusManager.h"
#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Dashboard/DashboardCardFactory.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Foundation/NetworkReachabilityChecker.h"
#include "AppLogic/Preferences/AppVersionHandler.h"
#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Shell/App.h"
#include "Korvane/WelcomePage.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTRemoteConfigurationHandler.h"
#include "Platform.UI/ContentDialog.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Window.h"
#include "Platform/AppModel/ApplicationData.h"
#include "Platform/AppModel/Package.h"
#include "TestSupport/QtTestEnvironment.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Testing {

// Pages of areas built later, so that navigations to them can be seen.
class StandInPage : public Platform::UI::Page {
public:
  // Holds what the latest navigation passed, so a test can any_cast it. An empty value means
  // either no navigation yet or one without a parameter.
  std::any parameter;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override { parameter = args.Parameter; }
};

// A fresh process state for each test: local folder, settings, native stand-in and services.
class AppTest : public ::testing::Test {
protected:
  // The home must exist before the variables, which are paths inside it, and both variables are
  // set before the state reset and before any application is built.
  void SetUp() override {
    _home.emplace("korvane-app");
    home = _home->Path();
    std::filesystem::create_directories(home / "xdg");
    setenv("XDG_DATA_HOME", (home / "xdg").c_str(), 1);
    // The packaged assets but the welcome video: decoding it is for the tests that look at it.
    setenv("KORVANE_ASSETS", CopyAssetsWithoutVideos(home / "assets").c_str(), 1);
    ResetProcessState();
    Dashboard::InstallCardFactory();
    // Registrations are keyed by page name and shared by the whole process, so TearDown has to
    // unregister the same three keys.
    Platform::UI::Frame::RegisterPageType(App::kWelcomePage, [] { return new WelcomePage(); });
    Platform::UI::Frame::RegisterPageType(App::kDashboardPage, [] { return new StandInPage(); });
    Platform::UI::Frame::RegisterPageType(App::kEditorPage, [] { return new StandInPage(); });
    // Fixing the probe's answer to true keeps the welcome page from depending on the media support
    // of the machine that runs the tests.
    WelcomePage::SetMediaSupportProbeForTesting([] { return true; });
  }

  void TearDown() override {
    // The application goes first, and its pending deleteLater objects are flushed while the page
    // types, the process state and the home folder are still there.
    app.reset();
    FlushDeferredDeletes();
    WelcomePage::SetMediaSupportProbeForTesting({});
    WelcomePage::SetRestartHandlerForTesting({});
    for (auto page : {App::kWelcomePage, App::kDashboardPage, App::kEditorPage}) Platform::UI::Frame::UnregisterPageType(page);
    ResetProcessState();
    // Last, because everything above may still touch files in the folder.
    _home.reset();
  }

  static void ResetProcessState() { Shell::App::ResetProcessStateForTesting(); }

  // The target must be fresh: without an overwrite option, copying onto an existing file throws.
  // Just the top-level names are compared with "Videos", so a folder of that name deeper down
  // would be copied along with its parent.
  static std::filesystem::path CopyAssetsWithoutVideos(const std::filesystem::path& to) {
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(KORVANE_SOURCE_ASSETS_DIR))
      if (entry.path().filename() != "Videos")
        std::filesystem::copy(entry.path(), to / entry.path().filename(), std::filesystem::copy_options::recursive);
    return to;
  }

  // A new application object, as at process start, with crash uploads off for tests.
  Shell::App& MakeApp() {
    // Assigning the new object directly would construct it while the old one still lived.
    // Resetting and flushing first means that two applications never overlap.
    app.reset();
    FlushDeferredDeletes();
    app = std::make_unique<Shell::App>();
    // An exit request is recorded in the fixture instead of ending the test process. The callback
    // captures this, which holds because the fixture outlives the application it owns.
    app->SetExitApplication([this](int status) {
      ++exits;
      exitStatus = status;
    });
    Preferences::UserPreferences::SetShouldUploadCrashes(false);
    return *app;
  }

  // Needs MakeApp first, since app is dereferenced unchecked. Events are pumped until the launch
  // task completes; false means that it had not completed when the wait ended.
  bool Launch(std::string arguments = {}, bool prelaunch = false) {
    auto launched = app->OnLaunched({Shell::ApplicationExecutionState::NotRunning, prelaunch, std::move(arguments)});
    bool done = ProcessEventsUntil([&] { return launched.IsCompleted(); });
    if (launched.IsFaulted()) launched.Result();  // surfaces the error in the test
    return done;
  }

  // Gives an empty string while there is no root frame, so a test can compare the result without a
  // null check.
  std::string CurrentPage() const {
    auto* frame = app->RootFrame();
    return frame ? frame->CurrentSourcePageType() : std::string();
  }

  std::filesystem::path home;
  std::unique_ptr<Shell::App> app;
  // Counts over the whole test; MakeApp does not set it back. As exitStatus also starts at 0, this
  // count is what tells a clean exit from no exit.
  int exits = 0;
  int exitStatus = 0;

private:
  // Optional so that SetUp and TearDown, not the fixture's constructor and destructor, decide when
  // the folder appears and goes.
  std::optional<Testing::TemporaryHome> _home;
};

// The onboarding flow as a table: the step each source answers.
struct FakeOnboarding : App::IOnboardingFlowService {
  // An empty entry means that the source has no step to show. With the defaults all three are
  // empty, and onboarding counts as completed.
  std::optional<Onboarding::OnboardingFlowStep> welcome, dashboard, overlay;
  int initialized = 0;
  void Initialize() override { ++initialized; }
  std::optional<Onboarding::OnboardingFlowStep> NextStep(Onboarding::OnboardingFlowStepSource source) override {
    switch (source) {
      case Onboarding::OnboardingFlowStepSource::Welcome: return welcome;
      case Onboarding::OnboardingFlowStepSource::Dashboard: return dashboard;
      case Onboarding::OnboardingFlowStepSource::Overlay: return overlay;
    }
    return std::nullopt;
  }
  // Derived from the table alone. The Complete methods just log and leave the steps in place, so a
  // test that wants this to turn true must clear the entries itself.
  bool HasCompletedOnboarding() override { return !welcome && !dashboard && !overlay; }
  std::vector<std::string> completed;  // what was marked done, in order
  void CompleteWorkSurvey(std::optional<Account::SurveyAppUsageAnswers>, std::optional<Account::SurveyWork3DUsageAnswers>,
                          std::optional<Account::SurveyCompanyScopeAnswers>) override {
    completed.push_back("work survey");
  }
  void CompleteGetStartedDialog() override { completed.push_back("get started"); }
  // Any setup other than KeyboardAndMouse is logged as pen and touch.
  void CompleteTutorial(ModelCore::ModelingSetupEnum setup) override {
    completed.push_back(setup == ModelCore::ModelingSetupEnum::KeyboardAndMouse ? "tutorial keyboard and mouse"
                                                                               : "tutorial pen and touch");
  }
};

// Reports itself ready from the start. Init counts the call and returns a finished task but does
// not change the initialized flag, so a test that plays a storage still starting up sets the flag
// by hand, before and after.
struct FakeStorage : Workspace::IWorkspaceStorageService {
  bool initialized = true;
  int inits = 0;
  Task<void> Init(bool) override {
    ++inits;
    return Task<void>::CompletedTask();
  }
  bool IsInitialized() const override { return initialized; }
  bool diskFull = false;
  bool IsDiskFull() const override { return diskFull; }
  void StartObservingSyncNotifications() override {}
};

}  // namespace Korvane::Testing
