/*
 * Builds the desktop application around one main window and takes it from process start to the
 * first page. The constructor installs the Qt-backed platform services and applies the stored
 * theme; the destructor withdraws most of them again in a fixed order. StartFromCommandLine turns
 * the command line into a link, file or plain launch, and a plain launch runs OnLaunched, then
 * HandleLaunched, which brings the services up one after another because later ones rely on
 * earlier ones. HandleNavigation and NavigateToNextPage then choose the page from the onboarding
 * state and the storage state. Coroutines that may outlive the application compare App::Current()
 * with the pointer they hold before touching it.
 */
#include "Korvane/Shell/App.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/Account/UserManagementConfig.h"
#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/KorvaAnalytics.h"
#include "AppLogic/Analytics/TelemetryAnalytics.h"
#include "AppLogic/App/ActivationUri.h"
#include "AppLogic/App/BrowserHandler.h"
#include "AppLogic/App/DialogManager.h"
#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Foundation/ApplicationLanguages.h"
#include "AppLogic/Foundation/CoreDispatcherTrampoline.h"
#include "AppLogic/Foundation/NetworkReachabilityChecker.h"
#include "AppLogic/Foundation/NewMenuThemedImageMapping.h"
#include "AppLogic/Foundation/PackageInfo.h"
#include "AppLogic/ImportExport/FilePickerExtensions.h"
#include "AppLogic/ImportExport/ImportFilePicker.h"
#include "AppLogic/ImportExport/Importer.h"
#include "AppLogic/Onboarding/OnboardingDialogViewModel.h"
#include "AppLogic/Preferences/AppVersionHandler.h"
#include "AppLogic/Preferences/ApplicationPreferences.h"
#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Sync/MTSyncStub.h"
#include "Core/Assert.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/WelcomePage.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTLocalizationOption.h"
#include "ModelCore/MTRemoteConfigurationHandler.h"
#include "ModelCore/MTSync.h"
#if KORVANE_INTERNAL_BUILD
#include "Korvane/Shell/AppAccess.h"
#include "ModelCore/MTInAppTests.h"
#endif
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/FocusTracker.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Popup.h"
#include "Platform.UI/QtBitmapCodec.h"
#include "Platform.UI/QtDispatcher.h"
#include "Platform.UI/QtDisplayInformation.h"
#include "Platform.UI/QtLauncher.h"
#include "Platform.UI/QtNetworkInformation.h"
#include "Platform.UI/QtPdfRenderer.h"
#include "Platform.UI/QtPickers.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/Window.h"
#include "Platform/AppModel/ApplicationData.h"
#include "Platform/AppModel/DisplayInformation.h"
#include "Platform/AppModel/Launcher.h"
#include "Platform/AppModel/NetworkInformation.h"
#include "Platform/AppModel/PdfDocument.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "UI.Controls/TitleBarControl.h"

namespace Korvane::Shell {

using Preferences::UserPreferences;
using Korvane::App::StartupServices;
using Onboarding::OnboardingFlowStep;
using Onboarding::OnboardingFlowStepSource;
using Platform::UI::Frame;

namespace {

#if KORVANE_INTERNAL_BUILD
// Handed to LaunchOptions::Parse, so the parser knows which kind of build is asking.
constexpr bool kInternalBuild = true;
#else
constexpr bool kInternalBuild = false;
#endif

// Set by the constructor and cleared by the destructor. Comparing against it tells a resumed
// coroutine whether its App still exists, without reading the object itself.
App* g_current = nullptr;

// Gives the onboarding step due for a source, or nothing when that source has none left. Without
// an onboarding flow, the Overlay source yields nothing, and the Welcome source yields Tutorial
// while nobody is signed in; a null account manager counts as not signed in.
std::optional<OnboardingFlowStep> NextStep(OnboardingFlowStepSource source) {
  auto onboarding = StartupServices::Current().OnboardingFlow;
  // Until the onboarding flow exists, the welcome page is the step of whoever is not signed in.
  if (!onboarding) {
    auto account = Account::AccountManager::Instance();
    const bool signedIn = account && account->CurrentUser();
    return source == OnboardingFlowStepSource::Welcome && !signedIn ? std::optional(OnboardingFlowStep::Tutorial)
                                                                    : std::nullopt;
  }
  return onboarding->NextStep(source);
}

// A missing storage service counts as initialized, so a set-up without one still gets past the
// storage error check in NavigateToNextPage.
bool IsStorageInitialized() {
  auto storage = StartupServices::Current().WorkspaceStorage;
  return !storage || storage->IsInitialized();
}

bool IsStorageDiskFull() {
  auto storage = StartupServices::Current().WorkspaceStorage;
  return storage && storage->IsDiskFull();
}

// Linux names the tracing process in the TracerPid line. The prefix is 10 characters long, so
// substr(10) leaves the number, and stoi skips the tab before it: "TracerPid:\t0" gives false,
// "TracerPid:\t4312" gives true. If the file can't be opened the loop doesn't run and the answer
// is false.
bool IsDebuggerAttached() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10)) != 0;
  return false;
}

// The application's own picker, for an import started without a file (the dashboard's Import).
Task<std::optional<std::filesystem::path>> PickImportFile(QPointer<QWidget> window) {
  // Shared ownership in the coroutine's frame keeps the picker alive while the await below is
  // suspended.
  auto picker = std::make_shared<ImportExport::ImportFilePicker>(std::make_shared<Platform::UI::QtFileOpenPicker>(window));
  ImportExport::FilePickerExtensions::SetUpImportFilePicker(*picker, ImportExport::Importer::AllImportableFileTypes);
  co_return co_await picker->PickSingleFileAsync();
}

// Start-up's last writes wait for the first paint at most this long (a window started hidden).
constexpr int kLongestHeldStartupWritesMs = 1000;

// Holds `writes` until the window's first paint, so that their commit, and the sync of a log
// SQLite starts afresh, is off the way to the first page. The window's end commits them too.
void CommitAfterFirstPaint(Platform::UI::Window& window, std::optional<Platform::AppModel::SettingsStore::Batch>& writes) {
  if (!writes) return;
  // The paint callback owns the batch and the timer only watches it. Whichever comes first empties
  // the optional, and a second reset does nothing.
  auto held = std::make_shared<std::optional<Platform::AppModel::SettingsStore::Batch>>(std::move(writes));
  // Moving from an optional leaves it engaged with a moved-from value, so it is emptied explicitly
  // and the caller no longer appears to hold a batch.
  writes.reset();
  window.AfterFirstPaint([held] { held->reset(); });
  // Weak: a timer outlives its window until it fires.
  QTimer::singleShot(kLongestHeldStartupWritesMs, &window, [weak = std::weak_ptr(held)] {
    if (auto writes = weak.lock()) writes->reset();
  });
}

// Default is resolved to the system's theme at the time of the call; Light and Dark are passed on
// as they are. It reads the preferences, so UserPreferences::Initialize must have run.
void ApplyStoredTheme() {
  using Preferences::ElementTheme;
  switch (UserPreferences::RequestedTheme()) {
    case ElementTheme::Default: Platform::UI::ApplicationStyle::SetRequestedTheme(Platform::UI::ApplicationStyle::SystemTheme()); break;
    case ElementTheme::Light: Platform::UI::ApplicationStyle::SetRequestedTheme(Korvane::App::ApplicationTheme::Light); break;
    case ElementTheme::Dark: Platform::UI::ApplicationStyle::SetRequestedTheme(Korvane::App::ApplicationTheme::Dark); break;
  }
}

}  // namespace

// Sets up what must exist before any launch is handled. The order matters: the window comes before
// the tutorial mode and the display information, which take its raw pointer, and the preferences
// come before the theme that is read from them.
App::App() {
  g_current = this;
  // Fontconfig's set-up, the font database and its fallback lists are shared by every thread:
  // made here on a worker, the first page's layout finds them ready.
  _fontWarmUp = std::jthread([font = QApplication::font()] {
    // The measurements are thrown away; what counts is that making them fills the shared font
    // data. The font itself was copied on the constructing thread.
    QFontMetrics metrics(font);
    metrics.boundingRect(QStringLiteral("Korvane"));
    metrics.leading();
  });
  _dispatcher = std::make_shared<Platform::UI::QtDispatcher>();
  Dispatcher::SetCurrent(_dispatcher);
  // The platform services this layer provides with Qt.
  auto network = std::make_shared<Platform::UI::QtNetworkInformation>();
  Platform::AppModel::NetworkInformation::SetCurrent(network);
  Platform::AppModel::Launcher::SetCurrent(std::make_shared<Platform::UI::QtLauncher>());
  Platform::AppModel::BitmapCodec::SetCurrent(std::make_shared<Platform::UI::QtBitmapCodec>());
  Platform::AppModel::PdfRenderer::SetCurrent(std::make_shared<Platform::UI::QtPdfRenderer>());
  Platform::UI::VisualTreeHelper::InstallOpenPopupsProvider();
  new Platform::UI::FocusTracker(this);
  Korvane::Diagnostics::BreadCrumbCollector::InstallAssertionReporter();

  _isRemoteConfigurationEnabled = true;
  _window = std::shared_ptr<Platform::UI::Window>(new Platform::UI::Window(), [](Platform::UI::Window* w) { delete w; });
  _window->setWindowTitle("Korvane");
  _window->resize(1280, 800);
  _tutorialMode = std::make_unique<TutorialMode>(_window.get());
  Platform::AppModel::DisplayInformation::SetCurrent(std::make_shared<Platform::UI::QtDisplayInformation>(_window.get()));
  // The QPointer turns null when the window is destroyed, so a handler that is still registered
  // holds no dangling pointer.
  Korvane::App::NavigationHelper::SetImportFilePicker([window = QPointer<QWidget>(_window.get())] { return PickImportFile(window); });
  // The network backend loads after the first paint; until then reachability comes from the routes.
  _window->AfterFirstPaint([weak = std::weak_ptr(network)] {
    // Held weakly, so the paint callback doesn't prolong the life of the network object beyond
    // that of its registration.
    if (auto loaded = weak.lock()) loaded->LoadBackend();
  });

  UserPreferences::Initialize();
  // The new side menu's icons stand in for the classic ones while that menu is on.
  Foundation::NewMenuThemedImageMapping::SetIsNewSideMenuEnabled([] { return UserPreferences::NewSideMenuEnabled(); });
  // Before any window content exists, so every window shows the stored theme from its first frame.
  ApplyStoredTheme();
  // Queued: an exit asked for before the event loop runs must still end it once it starts.
  _exitApplication = [](int status) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
  };
  HookLifeCycle();
}

void App::UpdateTutorialMode() {
  if (_tutorialMode) _tutorialMode->Update(RootFrame());
}

// Takes things down in dependency order. The font worker is joined first; the event subscriptions
// go before the window that holds the frame they listen to; and the theme manager, which was built
// from the window, is dropped from both global places and from its member before the window is
// released.
App::~App() {
  if (_fontWarmUp.joinable()) _fontWarmUp.join();
  UnhookLifeCycle();
  _subscriptions.clear();
  UI::Controls::TitleBarControl::SetThemeManager({});
  Korvane::App::ThemeManager::SetCurrent({});
  _themeManager.reset();
  _window.reset();
  Platform::AppModel::DisplayInformation::SetCurrent(nullptr);
  Platform::AppModel::NetworkInformation::SetCurrent(nullptr);
  Platform::AppModel::Launcher::SetCurrent(nullptr);
  Platform::AppModel::PdfRenderer::SetCurrent(nullptr);
  Korvane::App::NavigationHelper::SetImportFilePicker({});
  Korvane::App::ContentDialogConflictException::SetOpenPopupsProvider({});
  SetAssertionReporter(nullptr);
  // Cleared only if it is still this object's dispatcher, so one installed later by someone else
  // stays in place. The line below treats the current App in the same way.
  if (Dispatcher::Current() == _dispatcher) Dispatcher::SetCurrent(nullptr);
  if (g_current == this) g_current = nullptr;
}

App* App::Current() { return g_current; }
bool App::IsCrashReportingEnabled() { return UserPreferences::ShouldUploadCrashes(); }
void App::SetThreadUILanguage(std::uint16_t languageId) { ModelCore::Localization::SetUILanguage(languageId); }
Platform::UI::Window* App::MainWindow() const { return _window.get(); }
// Null until HandleLaunched has put a frame into the window, and also when the content is
// something other than a Frame. The window itself must exist.
Platform::UI::Frame* App::RootFrame() const { return qobject_cast<Frame*>(_window->Content()); }
// The handler set in the constructor only queues the exit, so this returns at once and the
// caller's remaining code still runs.
void App::ExitApplication(int status) {
  if (_exitApplication) _exitApplication(status);
}

namespace {
// Guards g_restart, which may be replaced on one thread while another asks for a restart.
std::mutex g_restartMutex;
// Empty means that the ordinary restart is used.
std::function<bool(const std::string&)> g_restart;
}  // namespace

#if KORVANE_INTERNAL_BUILD
// Passing an empty handler brings the ordinary restart back.
void App::SetRestartHandlerForTesting(std::function<bool(const std::string&)> handler) {
  std::lock_guard lock(g_restartMutex);
  g_restart = std::move(handler);
}
#endif

// Takes one of three routes: an installed handler, followed by an exit; Relaunch on the living
// App, which exits by itself; or, with no App, a detached start of the executable and a direct
// exit of Qt's event loop. The process is asked to end on each route, even if the new one failed
// to start.
void App::RestartApplication(const std::string& arguments) {
  std::function<bool(const std::string&)> restart;
  {
    std::lock_guard lock(g_restartMutex);
    // Copied under the lock and called after it is released, so a handler that itself sets a new
    // handler doesn't deadlock on the mutex.
    restart = g_restart;
  }
  if (!restart) {
    // Our own executable, with fixed arguments, once this process gave up the running instance.
    if (auto* app = Current()) {
      app->Relaunch(arguments);
      return;
    }
    restart = [](const std::string& a) {
      return QProcess::startDetached(QCoreApplication::applicationFilePath(), {QString::fromStdString(a)});
    };
  }
  restart(arguments);
  if (auto* app = Current())
    app->ExitApplication();
  else
    QCoreApplication::exit(0);
}

// Frees the running instance, starts the executable again and asks this process to exit, in that
// order. The result tells whether the new process started; the exit is requested either way.
bool App::Relaunch(const std::string& arguments) {
  // The new process must find the instance free, or it hands its launch to this dying one.
  if (_releaseInstance) _releaseInstance();
  // Emptied after use, so a second call doesn't release the instance twice.
  _releaseInstance = nullptr;
  // The list has a single element, so the whole string arrives as one argument and is not split at
  // spaces.
  const bool started = QProcess::startDetached(QCoreApplication::applicationFilePath(), {QString::fromStdString(arguments)});
  ExitApplication();
  return started;
}

// Chooses between activation and launch. The tokens are joined with single spaces, so {"-x", "5"}
// becomes "-x 5". One token beginning with '-' is enough to make it a launch: {"-x", "part.3mf"}
// doesn't open the file as an activation.
void App::StartFromCommandLine(const std::vector<std::string>& tokens) {
  std::string arguments;
  bool hasLaunchOptions = false;
  for (const auto& token : tokens) {
    arguments += (arguments.empty() ? "" : " ") + token;
    hasLaunchOptions = hasLaunchOptions || token.starts_with('-');
  }
  using Platform::AppModel::ActivationKind;
  // Launch options take their values as plain words, so only a launch without options is an activation.
  auto activation = hasLaunchOptions ? Korvane::App::ActivationArguments{} : Korvane::App::ClassifyActivationArguments(tokens);
  // A link wins over files. With neither, the classification is empty and the ordinary launch
  // below follows.
  if (activation.uri)
    OnActivated({ActivationKind::Protocol, ApplicationExecutionState::NotRunning, *activation.uri, {}});
  else if (!activation.files.empty())
    OnFileActivated({ActivationKind::File, ApplicationExecutionState::NotRunning, {}, activation.files});
  else
    WatchStartup(OnLaunched({ApplicationExecutionState::NotRunning, false, arguments}));
}

// Drives the start-up task to its end, since nobody else awaits it; an exception that left it
// unobserved would be lost or end the process. The task is taken by value and therefore lives in
// this coroutine's frame.
FireAndForget App::WatchStartup(Task<void> starting) {
  std::exception_ptr error;
  try {
    co_await starting;
  } catch (...) {
    error = std::current_exception();
  }
  // The application may have been destroyed while the start was suspended. The comparison uses
  // only the pointer's value, so it is valid even then.
  if (error && App::Current() == this) ReportStartupFailure(error);
}

// Splits on whether the user can see a window. With a visible one the error takes the ordinary
// route for unhandled exceptions and the process goes on; otherwise it is written to stderr,
// reported if possible, and the process exits with a failure status.
void App::ReportStartupFailure(std::exception_ptr error) {
  if (_window && _window->isVisible()) {
    ReportUnhandledException(error);
    return;
  }
  // No window yet: a process nobody can see must not stay behind.
  const auto [type, message] = Korvane::Diagnostics::ErrorReporter::Describe(error);
  std::fprintf(stderr, "korvane: start-up failed: %s (%s)\n", message.c_str(), type.c_str());
  // The reporter is initialized partway through HandleLaunched, and only if the user allows crash
  // uploads, so an earlier failure leaves just the line on stderr.
  if (Korvane::Diagnostics::ErrorReporter::IsInitialized()) Korvane::Diagnostics::ErrorReporter::OnCrash(error, {});
  ExitApplication(EXIT_FAILURE);
}

bool App::ShouldStayOnWelcomeScreen() const { return NextStep(OnboardingFlowStepSource::Welcome).has_value(); }

// Applies the launch options to the preferences, then hands over to HandleLaunched, which reads
// them from there. A launch of an application that is already running does nothing.
Task<void> App::OnLaunched(LaunchActivatedEventArgs e) {
  if (e.PreviousExecutionState == ApplicationExecutionState::Running) co_return;

  // Parsed first because the debugger wait right below depends on it. That wait blocks this thread
  // and checks ten times a second, so nothing further in the start-up runs until a debugger is
  // attached.
  auto options = Korvane::App::LaunchOptions::Parse(e.Arguments, kInternalBuild);

  while (options.WaitForDebugger && !IsDebuggerAttached()) std::this_thread::sleep_for(std::chrono::milliseconds(100));

#if KORVANE_INTERNAL_BUILD
  // Test launches start from wiped settings; a release build has no such branch.
  if (options.IsUITesting) {
    // The reset comes before the setters, so the values chosen for the test are not wiped along
    // with the old ones.
    co_await UserPreferences::ResetLocalUserSettings();
    // Makes the next start clean up after the test: if that one is no UI test itself, it takes the
    // branch below, resets the settings once more and clears the mark.
    UserPreferences::SetShouldWipeDocumentsOnNextAppLaunch(true);
    UserPreferences::SetShouldUploadCrashes(false);
    UserPreferences::SetHasSeenConstraintsMenuTeachingTip(true);
    UserPreferences::SetShouldAllowRequestMocking(true);
    UserPreferences::SetSkipOnboarding(true);
    // Makes HandleLaunched start the remote configuration with the fake endpoint.
    _isRemoteConfigurationEnabled = false;
  } else if (UserPreferences::ShouldWipeDocumentsOnNextAppLaunch()) {
    co_await UserPreferences::ResetLocalUserSettings();
    UserPreferences::SetShouldWipeDocumentsOnNextAppLaunch(false);
  }
#endif

#if KORVANE_INTERNAL_BUILD
  UserPreferences::SetTelemetryTestApiUrl(options.LoggerAPIBaseURLValue);
#endif
  // Only ever set: without the flag the user's own answer stays.
  if (options.HasSeen3MFDialog) UserPreferences::SetHasSeen3MFIsBetterThanSTLDialog(true);
  // An explicit step switches onboarding back on, even after the UI testing branch above has set
  // it to be skipped.
  if (options.OnboardingStepIndex) {
    UserPreferences::SetOnboardingStepIndex(*options.OnboardingStepIndex);
    UserPreferences::SetSkipOnboarding(false);
  }
  // Unlike the dialog flag above, these two are written at every launch, so a value from an
  // earlier launch doesn't linger.
  UserPreferences::SetAutoLogin(options.AutoLogin);
  UserPreferences::SetSkipSurvey(options.SkipSurvey);

#if KORVANE_INTERNAL_BUILD
  if (options.StartInAppTests) {
    co_await UserPreferences::ResetLocalUserSettings();
    UserPreferences::SetShouldWipeDocumentsOnNextAppLaunch(true);
    UserPreferences::SetShouldUploadCrashes(false);
    UserPreferences::SetHasSeenConstraintsMenuTeachingTip(true);
    UserPreferences::SetShouldAllowRequestMocking(true);
    _isRemoteConfigurationEnabled = false;
  }
#endif

  Korvane::App::BrowserHandler::ShouldOpenURLs = true;
  co_await HandleLaunched(e.PrelaunchActivated, e.Arguments);

#if KORVANE_INTERNAL_BUILD
  if (options.StartInAppTests) {
    auto tokens = Korvane::App::LaunchOptions::Tokens(e.Arguments);
    // Takes the place of the program name, so the launch tokens begin at index 1 as they do in a C
    // argv.
    tokens.insert(tokens.begin(), "dummy");
    ModelCore::MTInAppTests::StartWithArgumentsAndDelegate(std::move(tokens), std::make_shared<AppAccess>());
  }
#endif
}

// Brings the services up in order, puts the frame into the window and opens the first page. A
// prelaunch goes through the same services but gets no input hooks, no activated window and no
// page. The arguments are taken by value, so they stay valid in the coroutine's frame across the
// awaits.
Task<void> App::HandleLaunched(bool prelaunchActivated, std::string arguments) {
  using namespace ModelCore;
  auto& services = StartupServices::Current();
  // The start-up's own bookkeeping reaches the settings database in one transaction for each
  // stretch between awaits that suspend, not one per value.
  std::optional<Platform::AppModel::SettingsStore::Batch> settingsWrites;
  // Does nothing while a batch is open, so it can follow every await without checking whether the
  // batch was ended there.
  auto holdSettingsWrites = [&settingsWrites] {
    if (!settingsWrites) settingsWrites.emplace(Platform::AppModel::ApplicationData::Current()->BatchSettingsWrites());
  };
  // A batch never spans a suspension; a task already finished is awaited without one, so the
  // stretches on both sides of it share one transaction.
  auto endSettingsWritesBefore = [&settingsWrites](const auto& awaited) {
    // A task that already finished leaves the batch open, and the later holdSettingsWrites changes
    // nothing. A pending one commits the batch here, and a new batch begins after resumption.
    if (!awaited.IsCompleted()) settingsWrites.reset();
  };
  holdSettingsWrites();

  // The counter is raised further down, so it still reads 0 throughout this part of the very first
  // start. Later starts leave the language override alone and just read it below.
  if (UserPreferences::NumberOfAppStarts() == 0) {
    Korvane::Foundation::ApplicationLanguages::SetPrimaryLanguageOverride(Korvane::Foundation::ApplicationLanguages::PreferredLanguages().front());
  }
  const auto uiLanguage = MTLocalizationOption::FromLanguageTag(Korvane::Foundation::ApplicationLanguages::PrimaryLanguageOverride());
  SetThreadUILanguage(MTLocalizationOption::ToLanguageCode(uiLanguage));
  // Qt's own texts and number formats follow the same language.
  QLocale::setDefault(QLocale(QString::fromStdString(MTLocalizationOption::ToLanguageTag(uiLanguage))));

  Account::UserManagementConfig::Initialize();
  Preferences::AppVersionHandler::Initialize();
  Localization::LoadLocalizedStrings(UserPreferences::LocalizationAdminOption());

  // Kept in a variable rather than awaited directly, because endSettingsWritesBefore has to see
  // whether it has already finished. The storage and dashboard tasks follow the same pattern.
  Task<void> accountStarting = Account::AccountManager::Initialize();
  endSettingsWritesBefore(accountStarting);
  co_await accountStarting;
  holdSettingsWrites();

  Korvane::Foundation::NetworkReachabilityChecker::Init(std::make_shared<Korvane::Foundation::CoreDispatcherTrampoline>(_dispatcher));

  auto userService = Account::UserManagementConfig::Instance();
  // Without a user service the analytics use the Beta environment. The object is made before the
  // crash reporter, which needs its tracking ID.
  _analytics = std::make_shared<Analytics::KorvaAnalytics>(std::make_shared<Analytics::TelemetryAnalytics>(
      userService ? userService->ServiceEnvironment() : ModelCore::ServiceEnvironment::Beta));

  if (UserPreferences::ShouldUploadCrashes()) {
    Korvane::Diagnostics::ErrorReporter::Init(_analytics->TrackingID());
    InstallCrashReportingHooks();
  }

  Account::AccountManager::Instance()->Start();
#if KORVANE_INTERNAL_BUILD
  // Screenshots and process tests of the signed-in pages, without the user service.
  if (auto user = Korvane::App::LaunchOptions::Parse(arguments, kInternalBuild).LocalLoginUser)
    Account::AccountManager::Instance()->ForceLocalLoginUser(std::make_shared<Account::LoginUser>(*user, *user + "@localhost"));
#endif
  _analytics->Setup(Account::AccountManager::Instance().get());

  MTDebugLogger::ConfigureLogger(UserPreferences::IsVerboseDebugLoggingEnabled());
  MTTelemetrySink::ConfigureSink(UserPreferences::IsVerboseDebugLoggingEnabled());

  // The callback holds its own shared reference to the analytics, so it doesn't depend on this App
  // staying alive.
  Preferences::ApplicationPreferences::SetInstallAttributionData(
      [analytics = _analytics](const Korvane::Foundation::UtmCampaignData& data) { analytics->TrackInstallAttributionDataReceived(data); },
      nullptr);

  if (services.OnboardingFlow) {
    services.OnboardingFlow->Initialize();
  }

  MTKorvaAppConfig::Init();
  MTAsyncQueue::InitUIDispatcher();

  _window->SetPreferredMinSize(QSize(500, 500));
  // Registered in two global places as well as in the member; the destructor has to clear all
  // three before it lets go of the window.
  _themeManager = std::make_shared<Korvane::App::ThemeManager>(_window);
  UI::Controls::TitleBarControl::SetThemeManager(_themeManager);
  Korvane::App::ThemeManager::SetCurrent(_themeManager);
  _themeManager->RefreshTitleBar();
  _spaceMouseHandler = std::make_shared<MTSpaceMouseHandler>();

  if (services.DashboardContent) {
    Task<void> contentLoading = services.DashboardContent->Initialize();
    endSettingsWritesBefore(contentLoading);
    co_await contentLoading;
    holdSettingsWrites();
    services.DashboardContent->Setup(Preferences::AppVersionHandler::Instance()->IsUpdatedUser());
  }

  // Applies to new users only; for everyone else the setting stays as it is.
  if (Preferences::AppVersionHandler::Instance()->IsNewUser())
    MTKorvaAppConfig::GetInstance()->GetCommandStore()->SetShouldSingleKeysTriggerHotkeys(true);

  auto* rootFrame = RootFrame();
  if (!rootFrame) {
    rootFrame = new Frame();
    // Subscribed only when the frame is made, so a frame found in the window doesn't get a second
    // failure handler here.
    _subscriptions.push_back(
        rootFrame->NavigationFailed.Subscribe([this](Platform::UI::NavigationFailedEventArgs& args) { OnNavigationFailed(args); }));
    rootFrame->SetIsNavigationStackEnabled(false);
    _window->SetContent(rootFrame);
  }
  // Hooked up before the first navigation below, so the first page leaves a breadcrumb too.
  _subscriptions.push_back(rootFrame->Navigating.Subscribe([rootFrame](Platform::UI::NavigatingCancelEventArgs& args) {
    Korvane::Diagnostics::BreadCrumbCollector::Instance()->AddNavigationBreadCrumb("rootFrame", rootFrame->CurrentSourcePageType(),
                                                                   args.SourcePageType);
  }));
  _subscriptions.push_back(rootFrame->Navigated.Subscribe([this](const Platform::UI::NavigationEventArgs&) { UpdateTutorialMode(); }));

  if (!prelaunchActivated) {
    // Window input only for a start the user sees; a prelaunch gets them at its real start.
    CreateGlobalInputHooks();
    HookWindowActivation();
    HookFirstInputForSideMenuLabels();
    _window->Activate();

    // Cleared as soon as it is reported, so one crash is counted once.
    if (UserPreferences::CrashedLastTime()) {
      _analytics->TrackAppCrashed();
      UserPreferences::SetCrashedLastTime(false);
    }

    // Only the very first start looks for another edition; later starts never ask.
    if (UserPreferences::NumberOfAppStarts() == 0 && Korvane::Foundation::PackageInfo::DetectConflictingInstallations()) {
      // The dialog may stay open for long, and a batch must not span that suspension.
      settingsWrites.reset();
      co_await ShowConflictDialog();
      // Leaves before the start counter is raised. The next start therefore still reads 0 and
      // looks for the other edition again.
      co_return;
    }
  }

  // Must stay below both checks for 0 above: on the first start they see 0 and the counter becomes
  // 1 only here.
  UserPreferences::IncrementNumberOfAppStarts();

  // Before the awaits below, so that a change of the login state meanwhile is not lost.
  HookLoginStateChanges();

  MTKorvaAppEntryPoint::Run();

  const auto& versions = *Preferences::AppVersionHandler::Instance();
  const std::string current = versions.CurrentVersion().ToString();
  // An empty string stands for a first opened version that isn't known.
  const std::string first = versions.FirstOpenedVersion() ? versions.FirstOpenedVersion()->ToString() : std::string();
  if (_isRemoteConfigurationEnabled) {
    MTRemoteConfigurationHandler::Init(true, current, first);
  } else {
    MTRemoteConfigurationHandler::InitWithFakeEndpoint(current, first);
  }

  if (services.WorkspaceStorage) {
    // The outcome isn't checked here; NavigateToNextPage asks the storage whether it is
    // initialized and shows the error page if not.
    Task<void> storageStarting = services.WorkspaceStorage->Init(false);
    endSettingsWritesBefore(storageStarting);
    co_await storageStarting;
    holdSettingsWrites();
  }
  if (services.SyncController) {
    std::shared_ptr<IMTSync> syncEngine = MTSync::Instance();
    // The stub stands in when there is no engine, so the controller receives a non-null one in
    // either case.
    if (!syncEngine) syncEngine = std::make_shared<Sync::MTSyncStub>();
    services.SyncController->Init(std::move(syncEngine));
  }
  // Comes after the sync controller has been given its engine, though it belongs to the storage
  // started above.
  if (services.WorkspaceStorage) services.WorkspaceStorage->StartObservingSyncNotifications();

  _displayInfoCollector.Initialize();

  RunDimensionPreferenceMigration();

  if (!prelaunchActivated) {
    // Empty arguments become an empty std::any, so a page can tell "no parameter" from a string.
    // The call runs while the batch is still open, so settings written on its synchronous path
    // join the same transaction.
    HandleNavigation(*rootFrame, arguments.empty() ? std::any() : std::any(arguments));
    CommitAfterFirstPaint(*_window, settingsWrites);
  }
}

// Runs once per installation and turns ShowRadiusOnly off where needed. An existing user with
// nothing stored is migrated, and so is anyone who has it stored as on. A new user with nothing
// stored, or anyone who has it stored as off, keeps what they have.
void App::RunDimensionPreferenceMigration() {
  using Preferences::KernelPreferences;
  using ModelCore::Preference;
  if (UserPreferences::HasSetRadiusDiameterPreference()) return;
  const bool isNewUser = Preferences::AppVersionHandler::Instance()->IsNewUser();
  const bool radiusOnlyStored = KernelPreferences::HasBeenSerialized(Preference::ShowRadiusOnly);
  // The value is read only if it was stored, so a mere default of "on" doesn't count as the user's
  // choice.
  const bool radiusOnlyOn = radiusOnlyStored && KernelPreferences::IsPreferenceEnabled(Preference::ShowRadiusOnly);
  if ((!isNewUser && !radiusOnlyStored) || radiusOnlyOn) {
    KernelPreferences::SetPreference(Preference::ShowRadiusOnly, false);
    KernelPreferences::Apply();
    _analytics->TrackDiameterDimensioningPreferenceMigrated();
  }
  // Set even when nothing was changed, so the decision is made once and a later choice by the user
  // isn't overturned.
  UserPreferences::SetHasSetRadiusDiameterPreference(true);
}

// Tells the user that another edition is installed and ends the application once the dialog
// closes, whichever way that happens.
Task<void> App::ShowConflictDialog() {
  using Platform::UI::Tr;
  const QString store = Tr("Installation.Conflict.Dialog.Source.MSStore.Win");
  const QString standalone = Tr("Installation.Conflict.Dialog.Source.Standalone.Win");
  const bool fromStore = Korvane::Foundation::PackageInfo::IsInstalledFromStore();
  QString message = Tr("Installation.Conflict.Dialog.Message.Win");
  // {0} names the other edition's source, {1} this one's.
  auto replace = [&message](const QString& placeholder, const QString& text) {
    // Replaces the first occurrence only; a translation without the placeholder is left unchanged.
    if (auto at = message.indexOf(placeholder); at >= 0) message.replace(at, placeholder.size(), text);
  };
  // For a store installation {0} becomes the standalone text and {1} the store text; for a
  // standalone one it is the other way round.
  replace("{0}", fromStore ? standalone : store);
  replace("{1}", fromStore ? store : standalone);

  auto dialog = Platform::UI::MakeDialog<UI::Controls::ConfirmDialog>(
      Tr("Installation.Conflict.Dialog.Title.Win"), message);
  dialog->AddAction(Tr("Installation.Conflict.Dialog.LearnMore.Win"),
                    [] { Korvane::App::BrowserHandler::OpenURL(std::string(kConflictingInstallationsHelpUrl)); }, true);
  dialog->AddAction(Tr("General.close"), nullptr, false);
  // The exit hangs on the dialog's closing and not on a button, so no action has to ask for it.
  _subscriptions.push_back(dialog->Closed.Subscribe([this](Korvane::App::ContentDialogResult) { ExitApplication(); }));
  co_await Korvane::App::DialogManager::ShowAsync(dialog, Korvane::App::DialogMode::Replace);
}

void App::OnNavigationFailed(Platform::UI::NavigationFailedEventArgs& args) {
  // Pages of areas not built yet are skipped; a page that fails to build ends the process.
  try {
    // Rethrown because a stored exception pointer can't be asked for its type directly; the catch
    // clauses do the sorting.
    std::rethrow_exception(args.Exception);
  } catch (const Platform::UI::PageTypeNotRegisteredError&) {
    args.Handled = true;
    return;
  } catch (...) {
  }
  // Rethrown a second time so that it is the exception being handled when throw_with_nested runs.
  // That nests the original cause inside the new error, which adds the page's name.
  try {
    std::rethrow_exception(args.Exception);
  } catch (...) {
    std::throw_with_nested(std::runtime_error("Failed to load Page " + args.SourcePageType));
  }
}

// Opens the first page and starts a sync of the account's properties beside it. A frame that
// already has content is left alone, so a repeated call neither navigates nor syncs again.
void App::HandleNavigation(Frame& rootFrame, std::any arguments) {
  if (rootFrame.Content()) return;
  auto& services = StartupServices::Current();
  // Noted before the sync starts, so its result can be compared with the state afterwards.
  const bool hadEditorStep = NextStep(OnboardingFlowStepSource::Overlay).has_value();

  if (auto account = Account::AccountManager::Instance()) {
    // The lambda captures nothing and takes its state as parameters. Parameters are copied into
    // the coroutine's frame, whereas captures would live in the lambda object, which is gone when
    // this block ends while the sync may still be suspended.
    auto sync = [](std::weak_ptr<Account::AccountManager> account, QPointer<Frame> frame, bool hadEditorStep,
                   App* app) -> FireAndForget {
      auto manager = account.lock();
      if (!manager) co_return;
      // Not awaited by anyone: a failed sync is reported, never left to end the process.
      try {
        Task<std::optional<Account::AppProperties>> syncing = manager->SyncAppProperties();
        co_await syncing;
      } catch (...) {
        Korvane::Diagnostics::ErrorReporter::CaptureException(std::current_exception());
        co_return;
      }
      // The frame or the application may have gone while the sync was suspended. The application
      // is compared by pointer before it is used below.
      if (!frame || App::Current() != app) co_return;
      // A step that was due before and isn't any more means onboarding was finished in the
      // meantime, so the user is moved on to the dashboard. If none was due at the start, the page
      // stays as it is.
      if (hadEditorStep && !NextStep(OnboardingFlowStepSource::Overlay)) {
        Korvane::App::NavigationHelper::NavigateToDashboardTab(*frame, Dashboard::DashboardTab::Recents);
        app->NavigatedToNextPage.Raise();
      }
    };
    sync(account, QPointer<Frame>(&rootFrame), hadEditorStep, this);
  }

  // Marks the onboarding steps as done, so they don't come up later, and goes straight to the
  // dashboard. The survey is completed only if it is to be skipped as well. This route doesn't
  // raise NavigatedToNextPage.
  if (UserPreferences::SkipOnboarding()) {
    if (!services.OnboardingFlow) {
      if (auto remote = Account::RemoteProperties::Current(); remote && remote->OnboardingData())
        remote->OnboardingData()->SetDidCompleteWinPencilTutorial(true);
    } else {
      services.OnboardingFlow->CompleteTutorial(ModelCore::ModelingSetupEnum::Pencil);
      if (UserPreferences::SkipSurvey()) services.OnboardingFlow->CompleteWorkSurvey();
      services.OnboardingFlow->CompleteGetStartedDialog();
    }
    rootFrame.Navigate(Korvane::App::kDashboardPage, std::move(arguments));
    return;
  }
  NavigateToNextPage(rootFrame, std::move(arguments));
}

// Picks the page from the steps still due: a welcome step wins over an editor step, and with
// neither it is the dashboard. A storage that failed to initialize overrides all of that and shows
// the welcome page with the error.
void App::NavigateToNextPage(Frame& rootFrame, std::any arguments) {
  const auto editorStep = NextStep(OnboardingFlowStepSource::Overlay);
  const auto welcomeStep = NextStep(OnboardingFlowStepSource::Welcome);
  const char* target = welcomeStep ? Korvane::App::kWelcomePage : editorStep ? Korvane::App::kEditorPage : Korvane::App::kDashboardPage;

  if (!IsStorageInitialized()) {
    rootFrame.Navigate(Korvane::App::kWelcomePage, Korvane::WelcomePage::StorageInitError{IsStorageDiskFull()});
  } else if (target == Korvane::App::kEditorPage) {
    if (rootFrame.CurrentSourcePageType() == Korvane::App::kEditorPage) {
      // A sign-up in the editor leads on from there (to the survey).
      if (auto* editor = dynamic_cast<Editor::EditorPage*>(rootFrame.Content())) editor->DoNextOnboardingStep();
    } else if (editorStep == OnboardingFlowStep::WorkSurvey) {
      rootFrame.Navigate(Korvane::App::kEditorPage, std::make_shared<Onboarding::OnboardingDialogViewModel>(
                                              Onboarding::OnboardingPageType::Survey, ModelCore::OnboardingTypeEnum::Initial,
                                              StartupServices::Current().OnboardingFlow));
    } else {
      // An editor step other than the survey leads to the dashboard's Designs tab and not to the
      // editor page itself.
      Korvane::App::NavigationHelper::NavigateToDashboardTab(rootFrame, Dashboard::DashboardTab::Designs);
    }
  } else if (rootFrame.CurrentSourcePageType() != target) {
    // Skipped when the target is already showing, so calling this again doesn't rebuild the page.
    rootFrame.Navigate(target, std::move(arguments));
  }
  // Raised on every path through this method, even when the page didn't change, so listeners can't
  // take it as proof of a navigation.
  NavigatedToNextPage.Raise();
}

}  // namespace Korvane::Shell
