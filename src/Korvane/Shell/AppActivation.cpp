// Activation of the application object: the "korvane" scheme (browser sign-in return, finished
// survey), design files opened from the desktop, and the sign-in dialog.
#include <filesystem>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Analytics/KorvaAnalytics.h"
#include "AppLogic/App/ActivationUri.h"
#include "AppLogic/App/BrowserHandler.h"
#include "AppLogic/App/DialogManager.h"
#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Foundation/EnumExtensions.h"
#include "AppLogic/ImportExport/IFileImportHandler.h"
#include "AppLogic/Preferences/ApplicationPreferences.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Account/AuthDialog.h"
#include "Korvane/Dashboard/DashboardPage.h"
#include "Korvane/Shell/App.h"
#include "Platform.UI/ContentDialog.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Window.h"

namespace Korvane::Shell {

using Account::AuthDialog;
using Account::AuthSource;
using Account::AuthState;
using Korvane::App::StartupServices;
using Platform::AppModel::ActivationKind;

namespace {

// Until the onboarding flow exists, a signed-in user counts as onboarded, as for the next step.
bool HasCompletedOnboarding() {
  if (auto onboarding = StartupServices::Current().OnboardingFlow) return onboarding->HasCompletedOnboarding();
  auto account = Account::AccountManager::Instance();
  return account && account->CurrentUser();
}

std::shared_ptr<AuthDialog> _loginDialog;
std::optional<Task<Korvane::App::ContentDialogResult>> _loginDialogShowingTask;

const char* KindName(ActivationKind kind) {
  switch (kind) {
    case ActivationKind::Launch: return "Launch";
    case ActivationKind::File: return "File";
    case ActivationKind::Protocol: return "Protocol";
  }
  return "Unknown";
}

// Not awaited by its caller: what it throws is reported, never left to end the process.
FireAndForget StartLoginDialog(AuthSource source, AuthState state, bool isClosable) {
  try {
    Task<void> shown = App::ShowLoginDialogIfNeeded(source, state, isClosable);
    co_await shown;
  } catch (...) {
    Korvane::Diagnostics::ErrorReporter::CaptureException(std::current_exception());
  }
}

}  // namespace

FireAndForget App::OnActivated(ActivatedEventArgs e) {
  Korvane::Diagnostics::BreadCrumbCollector::Instance()->AddAppLifeCycleBreadcrumb(std::string("OnActivated ") + KindName(e.Kind));
  std::exception_ptr error;
  try {
    Task<void> activating = ActivateAsync(std::move(e));
    co_await activating;
  } catch (...) {
    error = std::current_exception();
  }
  // A cold activation runs the start-up sequence: its failure takes the start-up's way out.
  if (error && App::Current() == this) ReportStartupFailure(error);
}

FireAndForget App::OnFileActivated(ActivatedEventArgs e) {
  Korvane::Diagnostics::BreadCrumbCollector::Instance()->AddAppLifeCycleBreadcrumb("OnFileActivated " + e.Verb);
  // A batch still being imported: this activation is ignored as a whole.
  if (_filesToImport) co_return;
  _filesToImport.emplace();
  for (const auto& file : e.Files)
    if (Korvane::App::IsDesignFileName(std::filesystem::path(file).filename().string())) _filesToImport->push_back(file);
  std::exception_ptr error;
  try {
    Task<void> activating = ActivateAsync(std::move(e));
    co_await activating;
  } catch (...) {
    error = std::current_exception();
  }
  if (error && App::Current() == this) ReportStartupFailure(error);
}

void App::OnActivationArgumentsReceived(const std::vector<std::string>& arguments) {
  auto activation = Korvane::App::ClassifyActivationArguments(arguments);
  if (activation.uri) {
    OnActivated({ActivationKind::Protocol, ApplicationExecutionState::Running, *activation.uri, {}});
  } else if (!activation.files.empty()) {
    OnFileActivated({ActivationKind::File, ApplicationExecutionState::Running, {}, std::move(activation.files)});
  } else if (_window) {
    _window->Activate();  // a plain second launch brings the running window forward
  }
}

Task<void> App::ActivateAsync(ActivatedEventArgs e) {
  switch (e.PreviousExecutionState) {
    case ApplicationExecutionState::NotRunning:
    case ApplicationExecutionState::Terminated:
    case ApplicationExecutionState::ClosedByUser: {
      Korvane::App::BrowserHandler::ShouldOpenURLs = true;
      Task<void> launching = HandleLaunched(false, {});
      co_await launching;
      if (App::Current() != this) co_return;
      break;
    }
    case ApplicationExecutionState::Running: break;
    case ApplicationExecutionState::Suspended: HandleResuming(); break;
  }
  // A start-up that failed above ends the process through the unhandled-error report; what
  // fails in handling the activation itself is reported, and the application goes on.
  try {
    Task<void> handling = HandleActivation(std::move(e));
    co_await handling;
  } catch (...) {
    Korvane::Diagnostics::ErrorReporter::CaptureException(std::current_exception());
    _filesToImport.reset();  // else every later file activation would be ignored
  }
}

Task<void> App::HandleActivation(ActivatedEventArgs e) {

  auto args = std::make_shared<const ActivatedEventArgs>(e);
  Preferences::ApplicationPreferences::SetInstallAttributionData(
      [analytics = _analytics](const Korvane::Foundation::UtmCampaignData& data) {
        if (analytics) analytics->TrackInstallAttributionDataReceived(data);
      },
      std::move(args));

  if (e.Kind == ActivationKind::Protocol) {
    Task<void> handling = HandleProtocolActivated(e.Uri);
    co_await handling;
    if (App::Current() != this) co_return;
    std::string userId;
    if (Korvane::App::TryParseProgressiveProfilingSurveyCompletedUri(e.Uri, userId)) {
      HandleProgressiveProfilingSurveyCompleted(userId);
      co_return;
    }
  }

  if (_filesToImport) {
    Task<void> importing = ImportFilesAsync();
    co_await importing;
  }
}

Task<void> App::HandleProtocolActivated(std::string uri) {
  std::int64_t userId = 0;
  std::optional<std::string> code, codeChallenge;
  AuthSource source = AuthSource::Login;
  if (!Korvane::App::TryParseActivationUri(uri, userId, code, codeChallenge, source)) co_return;

  // A sign-in completing while the user is elsewhere in the application is dropped.
  auto* rootFrame = RootFrame();
  if (!rootFrame) co_return;
  if (rootFrame->CurrentSourcePageType() != Korvane::App::kWelcomePage && !_loginDialog) co_return;

  auto manager = Account::AccountManager::Instance();
  if (!manager) co_return;
  if (!_loginDialog) StartLoginDialog(source, AuthState::NormalLogout, ShouldStayOnWelcomeScreen());
  std::shared_ptr<AuthDialog> waiting = _loginDialog;
  if (waiting) waiting->OnRequestingAuthToken();

  // The exchange takes the verifier of this challenge, once: an unknown or used challenge makes no request.
  Task<bool> signingIn = manager->LoginWithOAuth(userId, *code, *codeChallenge, source);
  const bool signedIn = co_await signingIn;
  if (App::Current() != this) co_return;
  if (signedIn) {
    if (auto* frame = RootFrame()) NavigateToNextPage(*frame, {});
  } else if (waiting && _loginDialog == waiting) {
    // A dialog shown anew meanwhile (after a network error) keeps its own state.
    waiting->OnAuthFailed();
  }
}

void App::HandleProgressiveProfilingSurveyCompleted(const std::string& userId) {
  auto onboarding = StartupServices::Current().OnboardingFlow;
  if (!onboarding || !onboarding->CompleteProgressiveProfilingSurvey(userId)) return;
  if (auto* frame = RootFrame())
    if (auto* dashboard = qobject_cast<Korvane::Dashboard::DashboardPage*>(frame->Content()))
      dashboard->SetProgressiveProfilingSurveyBannerVisibleIfNeeded(false);
}

Task<void> App::ImportFilesAsync() {
  auto* rootFrame = RootFrame();
  if (!rootFrame || !rootFrame->Content()) {
    // A cold start still preparing its first page.
    TaskCompletionSource<bool> navigated;
    auto subscription = NavigatedToNextPage.Subscribe([navigated]() mutable { navigated.TrySetResult(true); });
    co_await navigated.Task();
    if (App::Current() != this) co_return;
    rootFrame = RootFrame();
  }
  const bool shouldShowDialog = rootFrame && rootFrame->CurrentSourcePageType() == Korvane::App::kEditorPage;

  while (_filesToImport && !_filesToImport->empty()) {
    std::string file = std::move(_filesToImport->front());
    _filesToImport->pop_front();
    auto* frame = RootFrame();
    auto* handler = frame ? dynamic_cast<ImportExport::IFileImportHandler*>(frame->Content()) : nullptr;
    if (!HasCompletedOnboarding() || !handler) continue;
    Task<void> importing = handler->HandleImportFileAsync(file, shouldShowDialog);
    co_await importing;
    if (App::Current() != this) co_return;
  }
  _filesToImport.reset();
}

Task<void> App::ShowLoginDialogIfNeeded(AuthSource source, AuthState state, bool isClosable) {
  if (!_loginDialog && !_loginDialogShowingTask) {
    auto dialog = Platform::UI::MakeDialog<AuthDialog>(source, state, isClosable);
    _loginDialog = dialog;
    _loginDialogShowingTask = Korvane::App::DialogManager::ShowAsync(dialog, Korvane::App::DialogMode::Replace);
    Task<Korvane::App::ContentDialogResult> showing = *_loginDialogShowingTask;
    co_await showing;
    if (_loginDialog == dialog) {
      _loginDialog.reset();
      _loginDialogShowingTask.reset();
    }
  } else if (_loginDialogShowingTask) {
    Task<Korvane::App::ContentDialogResult> showing = *_loginDialogShowingTask;
    co_await showing;
  }
}

std::shared_ptr<AuthDialog> App::LoginDialog() { return _loginDialog; }

void App::ForgetLoginDialog() {
  _loginDialog.reset();
  _loginDialogShowingTask.reset();
}

}  // namespace Korvane::Shell
