#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "AppLogic/App/DisplayInformationCollector.h"
#include "AppLogic/App/LaunchOptions.h"
#include "AppLogic/App/ThemeManager.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/MTSpaceMouseHandler.h"

namespace Korvane::Analytics {
class KorvaAnalytics;
}

namespace Korvane::Platform::UI {
class Frame;
class Window;
class QtDispatcher;
struct NavigationFailedEventArgs;
}  // namespace Korvane::Platform::UI

namespace Korvane::Shell {

enum class ApplicationExecutionState { NotRunning, Running, Suspended, Terminated, ClosedByUser };

struct LaunchActivatedEventArgs {
  ApplicationExecutionState PreviousExecutionState = ApplicationExecutionState::NotRunning;
  bool PrelaunchActivated = false;
  std::string Arguments;
};

// The application object: made once before any window content, it owns the window and the
// long-lived objects created at launch, runs the start-up sequence and chooses the first page.
class App : public QObject {
  Q_OBJECT
public:
  // The address opened by the conflicting-installation dialog's learn-more action.
  static constexpr const char* kConflictingInstallationsHelpUrl = "https://help.korvane.example/conflicting-installations";

  App();
  ~App() override;

  static App* Current();
  static bool IsCrashReportingEnabled();
  // Takes the place of the UI thread's language: a Windows language identifier.
  static void SetThreadUILanguage(std::uint16_t languageId);

  Task<void> OnLaunched(LaunchActivatedEventArgs e);
  Task<void> HandleLaunched(bool prelaunchActivated, std::string arguments);
  void HandleNavigation(Platform::UI::Frame& rootFrame, std::any arguments);
  void NavigateToNextPage(Platform::UI::Frame& rootFrame, std::any arguments);

  bool ShouldStayOnWelcomeScreen() const;
  std::shared_ptr<Korvane::App::ThemeManager> ThemeManager() const { return _themeManager; }
  std::shared_ptr<ModelCore::MTSpaceMouseHandler> SpaceMouseHandler() const { return _spaceMouseHandler; }
  Platform::UI::Window* MainWindow() const;
  Platform::UI::Frame* RootFrame() const;
  bool IsRemoteConfigurationEnabled() const { return _isRemoteConfigurationEnabled; }

  // Raised each time the start-up or login flow has navigated the root frame to its next page.
  Korvane::Event<> NavigatedToNextPage;

  // The steps the start-up sequence has taken, in order (diagnostics and tests).
  const std::vector<std::string>& StartupSteps() const { return _startupSteps; }
  // How the application ends (Application.Exit); tests replace it.
  void SetExitApplication(std::function<void()> exit) { _exitApplication = std::move(exit); }
  void ExitApplication();

private:
  void Step(std::string name) { _startupSteps.push_back(std::move(name)); }
  Task<void> ShowConflictDialog();
  void OnNavigationFailed(Platform::UI::NavigationFailedEventArgs& args);
  void RunDimensionPreferenceMigration();

  std::shared_ptr<Platform::UI::QtDispatcher> _dispatcher;
  std::shared_ptr<Analytics::KorvaAnalytics> _analytics;
  Korvane::App::DisplayInformationCollector _displayInfoCollector;
  bool _isRemoteConfigurationEnabled = true;
  std::shared_ptr<Platform::UI::Window> _window;
  std::shared_ptr<Korvane::App::ThemeManager> _themeManager;
  std::shared_ptr<ModelCore::MTSpaceMouseHandler> _spaceMouseHandler;
  std::vector<Subscription> _subscriptions;
  std::vector<std::string> _startupSteps;
  std::function<void()> _exitApplication;
};

}  // namespace Korvane::Shell
