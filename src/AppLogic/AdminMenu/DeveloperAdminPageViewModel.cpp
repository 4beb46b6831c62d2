/*
 * Keeps a page of developer settings in step with the stored preferences. The constructor copies
 * the stored values into fields; a preference setter hands the new value to SetProperty and writes
 * it through when that reports a change, so choosing the value already shown stores nothing.
 * Changing the service environment takes a longer path: SetServiceEnvironmentOverride filters the
 * request, then LogoutAndExit runs it as a coroutine that asks, closes the design, signs out,
 * stores the override and exits, in that order. The button methods at the end raise test failures
 * for crash reporting.
 */
#include "AppLogic/AdminMenu/DeveloperAdminPageViewModel.h"

#include <stdexcept>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/UserManagementConfig.h"
#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Core/Async.h"
#include "ModelCore/Sentry.h"

namespace Korvane::AdminMenu {

using ModelCore::ServiceEnvironment;
using Preferences::KernelPreferences;
using Preferences::Preference;
using Preferences::UserPreferences;

// Members initialise in the header's declaration order, whatever the order written here. The
// environment list is built with the default argument, so the local-sync flag is sampled at this
// point and the list then stays as it is.
DeveloperAdminPageViewModel::DeveloperAdminPageViewModel(std::shared_ptr<ModelCore::IKorvaAppInterface> app,
                                                         AdminMenuHost host)
    : _modelingEngineModeOptions{ModelCore::ModelingEngineMode::LegacyDirectModeling,
                                 ModelCore::ModelingEngineMode::SingleEngineDirectModeling,
                                 ModelCore::ModelingEngineMode::DesignHistory},
      _app(std::move(app)),
      _shouldUploadCrashes(UserPreferences::ShouldUploadCrashes()),
      _enableAdvancedFillets(UserPreferences::EnableAdvancedFillets()),
      _isVerboseDebugLoggingEnabled(UserPreferences::IsVerboseDebugLoggingEnabled()),
      _isGltfExportEnabled(UserPreferences::GltfExportEnabled()),
      _isUsdzExportEnabled(UserPreferences::UsdzExportEnabled()),
      _isHoverVisualFeedbackDisabled(KernelPreferences::IsPreferenceEnabled(Preference::DisableHoverVisualFeedback)),
      _isNewSideMenuEnabled(UserPreferences::NewSideMenuEnabled()),
      _currentModelingEngineMode(UserPreferences::ModelingEngineMode()),
      _allServiceEnvironments(GetAvailableServiceEnvironments()),
      _host(std::move(host)) {
  // Without a configuration the override stays empty, which selects the "No override" entry.
  if (auto config = Account::UserManagementConfig::Instance()) _serviceEnvironmentOverride = config->ServiceEnvironmentOverride();
  if (_app) _isCapturingUserEvents = _app->IsCapturingUserEvents();
}

// The component only flips its capture: the switch flips it when it shows the other state.
void DeveloperAdminPageViewModel::SetIsCapturingUserEvents(bool value) {
  // Also guards the use of _app below.
  if (!IsCapturingUserEventsAvailable()) return;
  if (!SetProperty(_isCapturingUserEvents, value, "IsCapturingUserEvents")) return;
  // The app is asked for its present state because a toggle can't be told which way to go. If the
  // field holds false while the app is already capturing, setting true updates the field and skips
  // the toggle, which would have stopped the capture.
  if (_app->IsCapturingUserEvents() != value) _app->ToggleCapturingUserEvents();
}

void DeveloperAdminPageViewModel::SetShouldUploadCrashes(bool value) {
  if (SetProperty(_shouldUploadCrashes, value, "ShouldUploadCrashes")) UserPreferences::SetShouldUploadCrashes(value);
}

void DeveloperAdminPageViewModel::SetEnableAdvancedFillets(bool value) {
  if (SetProperty(_enableAdvancedFillets, value, "EnableAdvancedFillets")) UserPreferences::SetEnableAdvancedFillets(value);
}

void DeveloperAdminPageViewModel::SetIsVerboseDebugLoggingEnabled(bool value) {
  if (SetProperty(_isVerboseDebugLoggingEnabled, value, "IsVerboseDebugLoggingEnabled"))
    UserPreferences::SetIsVerboseDebugLoggingEnabled(value);
}

void DeveloperAdminPageViewModel::SetIsGltfExportEnabled(bool value) {
  if (SetProperty(_isGltfExportEnabled, value, "IsGltfExportEnabled")) UserPreferences::SetGltfExportEnabled(value);
}

void DeveloperAdminPageViewModel::SetIsUsdzExportEnabled(bool value) {
  if (SetProperty(_isUsdzExportEnabled, value, "IsUsdzExportEnabled")) UserPreferences::SetUsdzExportEnabled(value);
}

void DeveloperAdminPageViewModel::SetIsHoverVisualFeedbackDisabled(bool value) {
  if (!SetProperty(_isHoverVisualFeedbackDisabled, value, "IsHoverVisualFeedbackDisabled")) return;
  // The value has to be set before Apply is called, so that the new one is applied.
  KernelPreferences::SetPreference(Preference::DisableHoverVisualFeedback, value);
  KernelPreferences::Apply();
}

void DeveloperAdminPageViewModel::SetIsNewSideMenuEnabled(bool value) {
  if (SetProperty(_isNewSideMenuEnabled, value, "IsNewSideMenuEnabled")) UserPreferences::SetNewSideMenuEnabled(value);
}

void DeveloperAdminPageViewModel::SetModelingEngineMode(ModelCore::ModelingEngineMode value) {
  if (SetProperty(_currentModelingEngineMode, value, "ModelingEngineMode")) UserPreferences::SetModelingEngineMode(value);
}

std::vector<ServiceEnvironmentItem> DeveloperAdminPageViewModel::GetAvailableServiceEnvironments(bool localSyncEnv) {
  // Under the flag the list is one text-only entry; otherwise it has five, the text-only "No
  // override" followed by the four environments that can be chosen.
  if (localSyncEnv)
    return {ServiceEnvironmentItem("LocalSyncEnv feature flag is active (" +
                                   ServiceEnvironmentItem::ToLabel(ServiceEnvironment::LocalSyncTest) + ")")};
  auto config = Account::UserManagementConfig::Instance();
  // Beta is the fallback for the label when there is no configuration; it selects nothing.
  const auto inUse = config ? config->ServiceEnvironment() : ServiceEnvironment::Beta;
  return {ServiceEnvironmentItem("No override (" + ServiceEnvironmentItem::ToLabel(inUse) + ")"),
          ServiceEnvironmentItem(ServiceEnvironment::Local), ServiceEnvironmentItem(ServiceEnvironment::Stage),
          ServiceEnvironmentItem(ServiceEnvironment::Beta), ServiceEnvironmentItem(ServiceEnvironment::Prod)};
}

// Finds the entry for the current override. When none matches, such as a stored Stage override
// while the local-sync flag reduced the list to one text entry, the first entry is returned.
// front() needs a list that isn't empty, and both branches of GetAvailableServiceEnvironments give
// at least one entry.
ServiceEnvironmentItem DeveloperAdminPageViewModel::ServiceEnvironmentOverride() const {
  for (const auto& item : _allServiceEnvironments)
    if (item.Environment == _serviceEnvironmentOverride) return item;
  return _allServiceEnvironments.front();
}

void DeveloperAdminPageViewModel::SetServiceEnvironmentOverride(const ServiceEnvironmentItem& item) {
  // Choosing the current entry does nothing, and a second choice is ignored while an earlier one
  // is still being carried out.
  if (item.Environment == _serviceEnvironmentOverride || _changingEnvironment) return;
  // Items that name no environment offer nothing to choose under the local-sync flag.
  if (Foundation::FeatureFlags::IsEnabled(Foundation::FeatureFlags::localSyncEnv)) return;
  LogoutAndExit(item.Environment);
}

// The override is written only once the sign-out has cleared the local tokens, so no token of
// one environment is ever sent to another.
FireAndForget DeveloperAdminPageViewModel::LogoutAndExit(std::optional<ServiceEnvironment> environment) {
  // Holds the object across the awaits below, since the caller doesn't wait for this coroutine. It
  // requires that the page model is owned by a shared_ptr. The environment is a by-value parameter
  // for a similar reason: the coroutine keeps its own copy after the caller's item is gone.
  auto self = shared_from_this();
  // Set before the first await, so a choice made while the question is open is refused. The cancel
  // and failure paths clear it; after success it stays set, as the application is about to end.
  _changingEnvironment = true;
  // Clears the message of an earlier failed attempt before a new one starts.
  SetProperty(_environmentChangeError, std::string(), "EnvironmentChangeError");
  const bool confirmed = co_await _host.Ask("AdminMenu.Developer.environment.confirm.title",
                                            "AdminMenu.Developer.environment.confirm.message",
                                            "AdminMenu.Developer.environment.confirm.action");
  if (!confirmed) {
    _changingEnvironment = false;
    OnPropertyChanged("ServiceEnvironmentOverride");  // the list shows the kept choice again
    co_return;
  }
  // The design is closed before the sign-out, while the user's session still exists. The host may
  // leave this callback empty.
  if (_host.CloseOpenDesign) co_await _host.CloseOpenDesign();
  auto account = Account::AccountManager::Instance();
  if (account) {
    try {
      co_await account->LogOutCurrentUser();
    } catch (const std::exception&) {
      // What counts is whether the user's tokens are gone, below.
    }
  }
  // The account's state decides, not whether the call threw: an exception after the user was
  // cleared still counts as signed out, and a normal return with a user still present does not. A
  // missing account manager counts as not signed out.
  const bool signedOut = account && account->CurrentUser() == nullptr;
  auto config = Account::UserManagementConfig::Instance();
  // Without a configuration there is nowhere to store the override, so that case ends here as
  // well.
  if (!signedOut || !config) {
    _changingEnvironment = false;
    SetProperty(_environmentChangeError, std::string("AdminMenu.Developer.environment.logoutFailed"),
                "EnvironmentChangeError");
    // The override itself has not changed; the notification makes the view read it again and drop
    // the rejected choice.
    OnPropertyChanged("ServiceEnvironmentOverride");
    co_return;
  }
  // Must come before the exit below, because the constructor reads the override back from this
  // configuration on the next run. An empty value stores "no override".
  config->SetServiceEnvironmentOverride(environment);
  _serviceEnvironmentOverride = environment;
  OnPropertyChanged("ServiceEnvironmentOverride");
  if (_host.ExitApplication) _host.ExitApplication();
}

FireAndForget DeveloperAdminPageViewModel::GenerateExceptionButtonClicked() {
  // The wait comes first so that the exception is raised after a suspension rather than directly
  // in the click's own call.
  co_await Delay(10);
  co_await Function1();
}

// Being a coroutine, it passes Function2's exception to its promise, which adds an asynchronous
// step between the throw and the awaiting caller.
Task<void> DeveloperAdminPageViewModel::Function1() {
  Function2();
  co_return;
}

void DeveloperAdminPageViewModel::Function2() {
  try {
    throw std::runtime_error(kInnerExceptionMessage);
  } catch (...) {
    // Has to run inside the handler, where the inner exception is the current one. The thrown
    // object then carries both: the outer message in itself and the inner one as its nested
    // exception.
    std::throw_with_nested(std::runtime_error(kExceptionMessage));
  }
}

// This and the two methods below do nothing outside the editor, where there is no app.
void DeveloperAdminPageViewModel::GenerateNativeCrashButtonClicked() {
  if (IsGenerateNativeCrashAvailable()) ModelCore::Sentry::GenerateCrash();
}

void DeveloperAdminPageViewModel::GenerateFastFailCrashButtonClicked() {
  if (IsGenerateNativeCrashAvailable()) ModelCore::Sentry::GenerateFastFailCrash();
}

void DeveloperAdminPageViewModel::GenerateNonFatalErrorButtonClicked() {
  if (IsGenerateNativeCrashAvailable()) ModelCore::Sentry::GenerateNonFatalError();
}

}  // namespace Korvane::AdminMenu
