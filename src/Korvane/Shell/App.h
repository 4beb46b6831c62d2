#pragma once

#include <thread>
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "AppLogic/Account/AuthState.h"
#include "AppLogic/App/DisplayInformationCollector.h"
#include "AppLogic/App/LaunchOptions.h"
#include "AppLogic/App/ThemeManager.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "Korvane/Shell/AppInputHooks.h"
#include "Korvane/Shell/TutorialMode.h"
#include "ModelCore/InputType.h"
#include "ModelCore/MTSpaceMouseHandler.h"
#include "Platform/AppModel/ActivatedEventArgs.h"

namespace Korvane::Analytics {
class KorvaAnalytics;
}

namespace Korvane::Account {
class AuthDialog;
}

namespace Korvane::Platform::UI {
class Frame;
class Window;
class QtDispatcher;
struct NavigationFailedEventArgs;
}  // namespace Korvane::Platform::UI


namespace Korvane::Shell {

using Platform::AppModel::ActivatedEventArgs;
using Platform::AppModel::ApplicationExecutionState;

struct LaunchActivatedEventArgs {
  ApplicationExecutionState PreviousExecutionState = ApplicationExecutionState::NotRunning;
  bool PrelaunchActivated = false;
  std::string Arguments;
};

enum class CoreWindowActivationState { CodeActivated, Deactivated, PointerActivated };

// The application object: made once before any window content, it owns the window and the
// long-lived objects created at launch, runs the start-up sequence and chooses the first page.
class App : public QObject {
  Q_OBJECT
public:
  // The address opened by the conflicting-installation dialog's learn-more action.
  static constexpr const char* kConflictingInstallationsHelpUrl = "https://help.korvane.example/conflicting-installations";

  App();
  ~App() override;

#if KORVANE_INTERNAL_BUILD
  // What the in-app test runner drives (AppAccess.h).
  class AppAccess;
  class DummyFilePicker;
#endif

  static App* Current();
#if KORVANE_INTERNAL_BUILD
  // Every process-wide service back at its start, as in a new process (tests and benchmarks).
  static void ResetProcessStateForTesting();
#endif
  static bool IsCrashReportingEnabled();
  // Takes the place of the UI thread's language: a Windows language identifier.
  static void SetThreadUILanguage(std::uint16_t languageId);

  // What main() does with the command line: a launch, or a cold activation by an address or
  // files. A start-up that fails reaches ReportStartupFailure.
  void StartFromCommandLine(const std::vector<std::string>& tokens);
  // An error that ended the start-up sequence: reported as unhandled; before the window is shown
  // it also ends the process with a message on stderr and status 1.
  void ReportStartupFailure(std::exception_ptr error);

  Task<void> OnLaunched(LaunchActivatedEventArgs e);
  Task<void> HandleLaunched(bool prelaunchActivated, std::string arguments);
  void HandleNavigation(Platform::UI::Frame& rootFrame, std::any arguments);
  void NavigateToNextPage(Platform::UI::Frame& rootFrame, std::any arguments);

  // Activation by the "korvane" scheme or by design files, from a later launch or at a cold start.
  FireAndForget OnActivated(ActivatedEventArgs e);
  FireAndForget OnFileActivated(ActivatedEventArgs e);
  // What a later launch handed over: its first address, else its files; none raises the window.
  void OnActivationArgumentsReceived(const std::vector<std::string>& arguments);
  Task<void> ActivateAsync(ActivatedEventArgs e);
  // The part after start-up: install attribution, the address, the files.
  Task<void> HandleActivation(ActivatedEventArgs e);
  Task<void> HandleProtocolActivated(std::string uri);
  void HandleProgressiveProfilingSurveyCompleted(const std::string& userId);
  Task<void> ImportFilesAsync();
  bool HasPendingFilesToImport() const { return _filesToImport.has_value(); }

  // The one way to show the sign-in dialog: at most one at a time; a caller while one is shown
  // waits for it.
  static Task<void> ShowLoginDialogIfNeeded(Account::AuthSource source, Account::AuthState state, bool isClosable);
  static std::shared_ptr<Account::AuthDialog> LoginDialog();

  // Window and process life cycle; the platform's events call these.
  void OnWindowActivated(CoreWindowActivationState state);
  void OnSuspending();
  void OnResuming();
  void HandleResuming();
  FireAndForget ShowAdminMenu();
  // After every root-frame navigation and whenever a tutorial-mode switch changes.
  void UpdateTutorialMode();
  AppInputHooks* InputHooks() const { return _inputHooks.get(); }

  bool ShouldStayOnWelcomeScreen() const;
  std::shared_ptr<Korvane::App::ThemeManager> ThemeManager() const { return _themeManager; }
  std::shared_ptr<ModelCore::MTSpaceMouseHandler> SpaceMouseHandler() const { return _spaceMouseHandler; }
  Platform::UI::Window* MainWindow() const;
  Platform::UI::Frame* RootFrame() const;
  bool IsRemoteConfigurationEnabled() const { return _isRemoteConfigurationEnabled; }

  // Raised each time the start-up or login flow has navigated the root frame to its next page.
  Korvane::Event<> NavigatedToNextPage;

  // How the application ends (Application.Exit) with its exit status; tests replace it.
  void SetExitApplication(std::function<void(int)> exit) { _exitApplication = std::move(exit); }
  void ExitApplication(int status = 0);
  // How this process gives up being the running instance (lock and socket), so that a process
  // started by Relaunch can take over.
  void SetReleaseInstance(std::function<void()> release) { _releaseInstance = std::move(release); }
  // Starts this executable anew with `arguments` and ends this process (also when the new one could
  // not start: false then).
  bool Relaunch(const std::string& arguments);
  // Starts the application anew and ends this process (also when no new process could start):
  // through Relaunch while an application object exists.
  static void RestartApplication(const std::string& arguments);
#if KORVANE_INTERNAL_BUILD
  // Takes the place of starting a process.
  static void SetRestartHandlerForTesting(std::function<bool(const std::string& arguments)> handler);
#endif

private:
  // Hooks of the window and process life cycle, crash reporting and sign-in (AppLifeCycle.cpp).
  void HookLifeCycle();
  void UnhookLifeCycle();
  void InstallCrashReportingHooks();
  void CreateGlobalInputHooks();
  void HookWindowActivation();
  void HookFirstInputForSideMenuLabels();
  void OnLastUsedInputTypeChanged(ModelCore::InputType inputType);
  void HookLoginStateChanges();
  void OnApplicationStateChanged(bool suspended);
  void OnLoginStateChanged(Account::AuthState state);
  static void ForgetLoginDialog();

  FireAndForget WatchStartup(Task<void> starting);
  Task<void> ShowConflictDialog();
  void OnNavigationFailed(Platform::UI::NavigationFailedEventArgs& args);
  void RunDimensionPreferenceMigration();

  std::shared_ptr<Platform::UI::QtDispatcher> _dispatcher;
  std::shared_ptr<Analytics::KorvaAnalytics> _analytics;
  Korvane::App::DisplayInformationCollector _displayInfoCollector;
  std::jthread _fontWarmUp;  // joins however the object ends, a throwing constructor included
  bool _isRemoteConfigurationEnabled = true;
  std::shared_ptr<Platform::UI::Window> _window;
  std::shared_ptr<Korvane::App::ThemeManager> _themeManager;
  std::shared_ptr<ModelCore::MTSpaceMouseHandler> _spaceMouseHandler;
  std::vector<Subscription> _subscriptions;
  std::function<void(int)> _exitApplication;
  std::function<void()> _releaseInstance;
  // Activated files waiting for import; none when no file activation is pending.
  std::optional<std::deque<std::string>> _filesToImport;
  std::unique_ptr<AppInputHooks> _inputHooks;
  // Held only until the first pointer input has chosen the side-menu label mode.
  Subscription _firstInputSubscription;
  bool _isSuspended = false;
  std::unique_ptr<TutorialMode> _tutorialMode;
};

}  // namespace Korvane::Shell
