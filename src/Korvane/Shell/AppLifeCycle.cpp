// The window and process life cycle of the application object: window activation, suspension
// and resumption, login-state changes, the admin-menu gestures and the crash-reporting hooks.
#include <QGuiApplication>
#include <QSessionManager>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Analytics/KorvaAnalytics.h"
#include "AppLogic/App/DialogManager.h"
#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Dashboard/DashboardCardFactory.h"
#include "AppLogic/Dashboard/DashboardContentStore.h"
#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Diagnostics/CrashContext.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Foundation/EnumExtensions.h"
#include "AppLogic/Foundation/FeatureFlags.h"
#include "AppLogic/Foundation/TypeName.h"
#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "Korvane/Account/AuthDialog.h"
#include "Korvane/Dashboard/DashboardPage.h"
#include "Korvane/Shell/App.h"
#include "Korvane/Sync/SyncResolveConflictDialogs.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/Sentry.h"
#include "Platform.UI/ContentDialog.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Window.h"
#include "Platform/AppModel/Package.h"

namespace Korvane::Shell {

using Account::AuthSource;
using Account::AuthState;
using Korvane::Diagnostics::BreadCrumbCollector;
using Korvane::Foundation::EnumExtensions;

namespace {

// The sign-in dialog as the pages ask for it.
class LoginDialogService : public Korvane::App::ILoginDialogService {
public:
  // The call passes straight through to App, so pages depend only on the service interface. The
  // caller gets App's own task and decides whether to await it.
  Task<void> ShowLoginDialogIfNeeded(AuthSource source, AuthState state, bool isClosable) override {
    return App::ShowLoginDialogIfNeeded(source, state, isClosable);
  }
};

// The return after the switch covers a value outside the listed kinds, such as one cast from an
// integer, and reports it as "None".
const char* SignatureKindName(Platform::AppModel::PackageSignatureKind kind) {
  using K = Platform::AppModel::PackageSignatureKind;
  switch (kind) {
    case K::None: return "None";
    case K::Developer: return "Developer";
    case K::Enterprise: return "Enterprise";
    case K::Store: return "Store";
    case K::System: return "System";
  }
  return "None";
}

// The name goes straight into the activation breadcrumb, so a value outside the enum gives an
// empty string and leaves just "OnWindowActivated " there. HookWindowActivation passes only
// CodeActivated and Deactivated.
const char* ActivationStateName(CoreWindowActivationState state) {
  switch (state) {
    case CoreWindowActivationState::CodeActivated: return "CodeActivated";
    case CoreWindowActivationState::Deactivated: return "Deactivated";
    case CoreWindowActivationState::PointerActivated: return "PointerActivated";
  }
  return "";
}

// Not awaited by anyone: what its awaits throw is reported, never left to end the process.
FireAndForget RefreshProfile(std::weak_ptr<Account::AccountManager> account) {
  try {
    // The strong reference stays in the coroutine frame while the request runs, so the manager
    // cannot be destroyed in the middle of it. An empty or expired pointer ends the refresh at
    // once.
    auto manager = account.lock();
    if (!manager) co_return;
    Task<std::optional<AuthState>> refreshing = manager->GetProfile();
    // An empty optional compares unequal to LoggedIn, so a missing answer and every other state
    // both stop below, before the properties are synced.
    std::optional<AuthState> result = co_await refreshing;
    // A transient failure changes nothing on screen; a refused session arrives as LoginStateChanged.
    if (result != AuthState::LoggedIn) co_return;
  } catch (...) {
    Korvane::Diagnostics::ErrorReporter::CaptureException(std::current_exception());
    co_return;
  }
  // The application (and its dispatcher) may have ended while the profile was on its way.
  auto dispatcher = Dispatcher::Current();
  if (!dispatcher) co_return;
  // The posted work holds just the weak pointer: a manager released before the dispatcher gets to
  // it stays released, and the lock inside then ends the sync quietly.
  dispatcher->Post([account] {
    // The coroutine lambda captures nothing and takes the pointer by value, because the parameter
    // is copied into the coroutine frame. A capture would live in the closure, which is gone once
    // the posted function returns, while the sync may still be waiting.
    auto sync = [](std::weak_ptr<Account::AccountManager> weak) -> FireAndForget {
      try {
        auto manager = weak.lock();
        if (!manager) co_return;
        Task<std::optional<Account::AppProperties>> syncing = manager->SyncAppProperties();
        co_await syncing;
      } catch (...) {
        Korvane::Diagnostics::ErrorReporter::CaptureException(std::current_exception());
      }
    };
    sync(account);
  });
}

}  // namespace

// Connects the desktop's notifications and registers the services that other code finds through
// StartupServices; UnhookLifeCycle is its counterpart. Under a plain QCoreApplication the cast
// gives null, so no notifications are connected but the services are still registered.
void App::HookLifeCycle() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (application) {
    // Hidden counts as suspended just like Suspended, while Inactive counts as running: losing the
    // focus alone suspends nothing and is handled by OnWindowActivated.
    connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      OnApplicationStateChanged(state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden);
    });
    // The end of the desktop session, or of the process, suspends it for good.
    connect(application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { OnApplicationStateChanged(true); });
    connect(application, &QCoreApplication::aboutToQuit, this, [this] { OnApplicationStateChanged(true); });
  }
  auto& services = Korvane::App::StartupServices::Current();
  services.LoginDialog = std::make_shared<LoginDialogService>();
  // A service registered before the application (a test's) stays.
  if (!services.DashboardContent) services.DashboardContent = std::make_shared<Korvane::Dashboard::DashboardContentService>();
  Korvane::Dashboard::InstallCardFactory();
  Korvane::Sync::InstallSyncResolveConflictDialogs();
}

// The casts make sure that only services of the application's own types are removed, so one of
// another type, such as a test's, stays registered. The crash context provider and the exit
// function must be cleared because both hold this object's pointer and would otherwise be called
// after it is gone.
void App::UnhookLifeCycle() {
  auto& services = Korvane::App::StartupServices::Current();
  if (std::dynamic_pointer_cast<LoginDialogService>(services.LoginDialog)) services.LoginDialog.reset();
  if (std::dynamic_pointer_cast<Korvane::Dashboard::DashboardContentService>(services.DashboardContent)) services.DashboardContent.reset();
  Korvane::Diagnostics::ErrorReporter::SetCrashContextProvider({});
  Korvane::Diagnostics::ErrorReporter::SetExitApplication({});
  ForgetLoginDialog();
}

// Nothing is read here: each source is a function that is evaluated when a report asks for it, so
// the report describes the state at that moment. Most of them use this object, so they must not
// outlive it; UnhookLifeCycle takes them back.
void App::InstallCrashReportingHooks() {
  using Korvane::Diagnostics::CrashContextSources;
  CrashContextSources sources;
  sources.isTabletMode = [] { return false; };  // no tablet interaction mode on this desktop
  sources.currentTheme = [this]() -> std::optional<std::string> {
    if (!_themeManager) return std::nullopt;
    return std::string(EnumExtensions::NameOf(_themeManager->CurrentTheme()));
  };
  sources.packageSignatureKind = [] { return std::string(SignatureKindName(Platform::AppModel::Package::Current().SignatureKind())); };
  // The page sources below (selectedTabInfo, showsEditorPage, popoverType) use the root frame
  // without checking it, and two of them its content as well. They may be called only when this
  // one has answered true.
  sources.showsPage = [this] { return RootFrame() && RootFrame()->Content(); };
  sources.selectedTabInfo = [this] {
    // The dashboard names its tab; other pages their type.
    if (auto* dashboard = qobject_cast<Korvane::Dashboard::DashboardPage*>(RootFrame()->Content()))
      return dashboard->GetActiveTabDebugName();
    // Applied to the dereferenced page, typeid gives its actual class rather than the type the
    // pointer is declared with.
    return Korvane::Foundation::QualifiedTypeName(typeid(*RootFrame()->Content()));
  };
  sources.showsEditorPage = [this] { return RootFrame()->CurrentSourcePageType() == Korvane::App::kEditorPage; };
  // The presenter is searched for by object name at any depth of the page, but only its direct
  // child counts as the popover. A page without a presenter, or with an empty one, gives no type.
  sources.popoverType = [this]() -> std::optional<std::string> {
    auto* presenter = RootFrame()->Content()->findChild<QWidget*>("PopoverContentPresenter");
    auto* content = presenter ? presenter->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!content) return std::nullopt;
    return Korvane::Foundation::QualifiedTypeName(typeid(*content));
  };
  sources.openDialogTypes = [this] {
    std::vector<std::string> types;
    if (auto* dialog = Platform::UI::ContentDialog::OpenDialogIn(_window.get())) types.push_back(dialog->QualifiedName());
    return types;
  };
  sources.windowSize = [this] {
    return std::to_string(_window->width()) + "," + std::to_string(_window->height());
  };
  // The sources are copied into the provider, since the local variable ends with this function.
  Korvane::Diagnostics::ErrorReporter::SetCrashContextProvider([sources] { return Korvane::Diagnostics::GatherCrashContext(sources); });
  Korvane::Diagnostics::ErrorReporter::SetExitApplication([this] { ExitApplication(EXIT_FAILURE); });
  // The component's non-fatal errors go out as handled ones: ErrorReporter::Init hooks them.
}

// The early return keeps a second call from subscribing again, which would run ShowAdminMenu twice
// for one gesture.
void App::CreateGlobalInputHooks() {
  if (_inputHooks) return;
  _inputHooks = std::make_unique<AppInputHooks>();
  _subscriptions.push_back(_inputHooks->AdminMenuRequested.Subscribe([this] { ShowAdminMenu(); }));
}

// The window reports only whether it is active, so an activation by mouse click is also recorded
// as CodeActivated.
void App::HookWindowActivation() {
  _subscriptions.push_back(_window->Activated.Subscribe([this](bool active) {
    OnWindowActivated(active ? CoreWindowActivationState::CodeActivated : CoreWindowActivationState::Deactivated);
  }));
}

// The first pointer input of a user who has never chosen a side-menu label mode picks one: labels
// on hover for a mouse, always shown for pen and touch. A mode the user chose is never overwritten.
void App::HookFirstInputForSideMenuLabels() {
  // Without settings, or with a mode already set, nothing is subscribed and later input changes no
  // label mode.
  auto settings = ModelCore::MTKorvaAppConfig::GetInstance()->GetEditorSettings();
  if (!settings || settings->SideMenuLabelVisibilityModeHasBeenSet()) return;
  _firstInputSubscription = Korvane::Input::KeyboardAndPointerInputDetector::Instance().LastUsedInputTypeChanged.Subscribe(
      [this](ModelCore::InputType inputType) { OnLastUsedInputTypeChanged(inputType); });
}

// Keyboard input leaves the subscription in place and goes on waiting. For example, a key press
// followed by a mouse move sets Hovered on the move, and a pen used afterwards changes nothing,
// because the subscription has been dropped by then. It is dropped even if the settings are
// missing.
void App::OnLastUsedInputTypeChanged(ModelCore::InputType inputType) {
  using ModelCore::InputType;
  using ModelCore::SideMenuLabelVisibilityMode;
  if (inputType == InputType::Keyboard) return;
  if (auto settings = ModelCore::MTKorvaAppConfig::GetInstance()->GetEditorSettings())
    settings->SetSideMenuLabelVisibilityMode(inputType == InputType::Mouse ? SideMenuLabelVisibilityMode::Hovered
                                                                           : SideMenuLabelVisibilityMode::Always);
  _firstInputSubscription.Reset();
}

// The account manager must exist before this runs; without one nothing is subscribed, and later
// sign-outs do not lead back to the welcome page.
void App::HookLoginStateChanges() {
  if (auto manager = Account::AccountManager::Instance())
    _subscriptions.push_back(manager->LoginStateChanged.Subscribe([this](AuthState state) { OnLoginStateChanged(state); }));
}

// Every activation starts a profile refresh in the background, which is how a session that ended
// while the user was elsewhere gets noticed. Deactivation only leaves its breadcrumb and tells the
// space mouse handler.
void App::OnWindowActivated(CoreWindowActivationState state) {
  BreadCrumbCollector::Instance()->AddAppLifeCycleBreadcrumb(std::string("OnWindowActivated ") + ActivationStateName(state));
  if (state != CoreWindowActivationState::Deactivated) RefreshProfile(Account::AccountManager::Instance());
  if (_spaceMouseHandler) {
    if (state == CoreWindowActivationState::Deactivated)
      _spaceMouseHandler->OnDeactivated();
    else
      _spaceMouseHandler->OnActivated();
  }
}

// Several notifications can announce the same suspension, so only a change of state passes. Hidden
// followed by aboutToQuit, for instance, runs OnSuspending once, and a return to Active in between
// would run OnResuming and let the second suspension through.
void App::OnApplicationStateChanged(bool suspended) {
  if (suspended == _isSuspended) return;
  if (suspended)
    OnSuspending();
  else
    OnResuming();
}

void App::OnSuspending() {
  // Set before anything else, so a notification that arrives while the steps below run is dropped
  // as a repeat.
  _isSuspended = true;
  BreadCrumbCollector::Instance()->AddAppLifeCycleBreadcrumb("OnSuspending");
  if (_analytics) _analytics->TrackAppDeactivated();
  if (_window) _window->SetPreferredLaunchWindowingModeAuto();
  if (_spaceMouseHandler) _spaceMouseHandler->OnSuspending();
  // Comes after TrackAppDeactivated, so that the deactivation is tracked before analytics is
  // suspended.
  if (_analytics) _analytics->Suspend();
  // Waits until the pending report went out, for at most the flush time.
  Korvane::Diagnostics::ErrorReporter::OnSuspending();
}

void App::OnResuming() {
  _isSuspended = false;
  BreadCrumbCollector::Instance()->AddAppLifeCycleBreadcrumb("OnResuming");
  if (_analytics) _analytics->TrackAppActivated();
  HandleResuming();
}

void App::HandleResuming() {
  Korvane::Diagnostics::ErrorReporter::OnResuming();
  if (_spaceMouseHandler) _spaceMouseHandler->OnResuming();
}

// A successful sign-in leaves only the breadcrumb. Any other state closes the open dialogs and
// returns to the welcome page; NetworkError then also shows the sign-in dialog. That has to come
// last, or DismissDialogs would be closing the dialog just asked for.
void App::OnLoginStateChanged(AuthState state) {
  BreadCrumbCollector::Instance()->AddAppLifeCycleBreadcrumb("OnLoginStateChanged " +
                                                             std::string(EnumExtensions::NameOf(state)));
  if (state == AuthState::LoggedIn) return;
  Korvane::App::DialogManager::DismissDialogs();
  if (auto* frame = RootFrame()) frame->Navigate(Korvane::App::kWelcomePage);
  if (state == AuthState::NetworkError) {
    // Like the sync lambda in RefreshProfile, this coroutine has no captures and takes the state
    // as a parameter, because the closure ends with this function while the dialog may still be
    // open.
    auto show = [](AuthState s) -> FireAndForget {
      try {
        Task<void> shown = App::ShowLoginDialogIfNeeded(AuthSource::Login, s, true);
        co_await shown;
      } catch (...) {
        Korvane::Diagnostics::ErrorReporter::CaptureException(std::current_exception());
      }
    };
    show(state);
  }
}

// Gives up silently at each condition that is not met. It runs from an event handler with nobody
// awaiting it, so exceptions are reported here.
FireAndForget App::ShowAdminMenu() {
  try {
    using Korvane::Foundation::FeatureFlags;
    if (FeatureFlags::IsEnabled(FeatureFlags::designHistoryEarlyAccess)) co_return;
    // Checked before showing, so the gesture never pushes aside a dialog that is already open,
    // although the mode used below is Replace.
    if (Korvane::App::DialogManager::IsDialogOpen()) co_return;
    BreadCrumbCollector::Instance()->AddAppLifeCycleBreadcrumb("ShowAdminMenu");
    // The developer pages come with the settings area; until then the gestures open nothing.
    auto adminMenu = Korvane::App::StartupServices::Current().AdminMenu;
    if (!adminMenu) co_return;
    auto* frame = RootFrame();
    // A missing frame counts as not being on the editor page.
    auto dialog = adminMenu->CreateAdminMenuDialog(frame && frame->CurrentSourcePageType() == Korvane::App::kEditorPage);
    if (!dialog) co_return;
    Task<Korvane::App::ContentDialogResult> shown = Korvane::App::DialogManager::ShowAsync(dialog, Korvane::App::DialogMode::Replace);
    co_await shown;
  } catch (...) {
    Korvane::Diagnostics::ErrorReporter::CaptureException(std::current_exception());
  }
}

}  // namespace Korvane::Shell
