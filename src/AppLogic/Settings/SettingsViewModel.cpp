/*
 * Backs the settings dialog, copying some values once at construction and reading others from
 * their owner on each call. The zoom direction, anti-aliasing quality, user and option lists are
 * copies; theme, language, input display, hotkeys, resolution scale and label visibility are read
 * through. The setters for language, theme and input display compare first, then write, then
 * announce, so a bound control that sends the same value back starts no second round. Dispose ends
 * the login registration made in the constructor, and the destructor calls it too.
 */
#include "AppLogic/Settings/SettingsViewModel.h"

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/AppEvents.h"
#include "AppLogic/App/AppHelper.h"
#include "AppLogic/App/BrowserHandler.h"
#include "AppLogic/App/ThemeManager.h"
#include "AppLogic/Foundation/ApplicationLanguages.h"
#include "AppLogic/Preferences/AppVersionHandler.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTLocalizationOption.h"

namespace Korvane::Settings {

using ModelCore::AntiAliasingQuality;
using ModelCore::Localization;
using ModelCore::SideMenuLabelVisibilityMode;
using Preferences::UserPreferences;

std::string SettingsViewModel::AntiAliasingQualityWrapper::ToString() const {
  // The switch reads the member, while before "::" the same name is looked up as a type and means
  // the enum.
  switch (AntiAliasingQuality) {
    case AntiAliasingQuality::kNone: return Localization::LocalizedString("Settings.AntiAliasing.quality.disabled.Win");
    case AntiAliasingQuality::kMSAA2x: return "2x MSAA";
    case AntiAliasingQuality::kMSAA4x: return "4x MSAA";
  }
  // Reached only by a value outside the three cases, which then shows as an empty text.
  return {};
}

SettingsViewModel::SettingsViewModel(std::shared_ptr<ModelCore::IMTRenderPanelSettings> renderPanel,
                                     std::shared_ptr<Sync::ISyncController> syncController,
                                     std::shared_ptr<Sync::SyncMenuViewModel> syncMenuViewModel,
                                     std::shared_ptr<ModelCore::IMTViewNavigation> viewNavigation,
                                     std::shared_ptr<ModelCore::IMTEditorSettings> editorSettings, SettingsPlacement placement)
    : _renderPanel(std::move(renderPanel)),
      _syncController(std::move(syncController)),
      _syncMenuViewModel(std::move(syncMenuViewModel)),
      _viewNavigation(std::move(viewNavigation)),
      _editorSettings(std::move(editorSettings)),
      _placement(placement) {
  std::string version;
  if (auto handler = Preferences::AppVersionHandler::Instance()) version = handler->CurrentVersion().ToString();
  // Without a version handler the version is empty and the text starts with " #".
  _buildInfo = version + " #" + App::AppHelper::GetAppCommitHash();

  if (_viewNavigation) _reverseZoomScrollDirection = _viewNavigation->GetReverseZoomScrollDirection();

  if (_renderPanel) {
    const auto current = _renderPanel->GetAntiAliasingQuality();
    for (const auto& member : EnumInfo<AntiAliasingQuality>::Members) {
      // Unsupported qualities are not offered. If the panel's current one is unsupported, nothing
      // is selected.
      if (!_renderPanel->SupportsAntiAliasingQuality(member.value)) continue;
      _availableAntiAliasingQualities.push_back({member.value});
      if (member.value == current) _currentAntiAliasingQuality = AntiAliasingQualityWrapper{member.value};
    }
  }

  if (auto account = Account::AccountManager::Instance()) {
    EventToken token = 0;
    // Registering returns the user to start with and fills in the token; later changes arrive
    // through the callback. The callback captures this without owning it, so the registration has
    // to end before the object does.
    _currentLoginUser = account->RegisterForLoggedInUserChanges(
        token, [this](std::shared_ptr<const Account::LoginUser> user) { _currentLoginUser = std::move(user); });
    _loginUserToken = token;
  }

  // The list keeps this order for display, while the map sorts by the theme's enum value.
  for (auto [theme, key] : {std::pair{ElementTheme::Light, "Dashboard.Settings.Theme.light"},
                            std::pair{ElementTheme::Dark, "Dashboard.Settings.Theme.dark"},
                            std::pair{ElementTheme::Default, "Dashboard.Settings.Theme.unspecified"}}) {
    ThemeOptionComboboxItem item{theme, Localization::LocalizedString(key)};
    // Copied here before the move below, since the map and the list each keep an item of their
    // own.
    _themeOptionsDictionary.emplace(theme, item);
    _themeOptions.push_back(std::move(item));
  }

  for (const auto& member : EnumInfo<ModelCore::LanguageID>::Members) _supportedLanguages.push_back(member.value);

  // The titles are looked up once, at construction, and kept for as long as this view model lives.
  for (auto [mode, key] : {std::pair{SideMenuLabelVisibilityMode::Always, "Dashboard.Settings.sideMenuItemsVisibility.always"},
                           std::pair{SideMenuLabelVisibilityMode::Hovered, "Dashboard.Settings.sideMenuItemsVisibility.onHoverOnAllButtons"},
                           std::pair{SideMenuLabelVisibilityMode::HoveredItemOnly,
                                     "Dashboard.Settings.sideMenuItemsVisibility.onlyForHoveredButtons"}})
    _sideMenuLabelOptions.push_back({mode, Localization::LocalizedString(key)});
}

// Dispose returns at once if it has already been called.
SettingsViewModel::~SettingsViewModel() { Dispose(); }

bool SettingsViewModel::IsSyncTabVisible() const { return _syncController && _syncController->IsVisible(); }

// An empty value clears the stored choice but leaves the panel at the quality it had.
void SettingsViewModel::SetCurrentAntiAliasingQuality(std::optional<AntiAliasingQualityWrapper> value) {
  if (!SetProperty(_currentAntiAliasingQuality, value, "CurrentAntiAliasingQuality")) return;
  if (_renderPanel && value) _renderPanel->SetAntiAliasingQuality(value->AntiAliasingQuality);
}

double SettingsViewModel::ResolutionScale() const {
  // Without a panel the scale reads 1.0, which the tooltip calls high.
  return _renderPanel ? static_cast<double>(_renderPanel->GetResolutionScale()) : 1.0;
}

void SettingsViewModel::SetResolutionScale(double value) {
  // The panel takes a float, so a scale such as 0.7 loses digits on the way, while 0.75 passes
  // exactly.
  if (_renderPanel) _renderPanel->SetResolutionScale(static_cast<float>(value));
}

void SettingsViewModel::SetReverseZoomScrollDirection(bool value) {
  // Compares with the copy held here, not with the direction the navigation has at this moment.
  if (!SetProperty(_reverseZoomScrollDirection, value, "ReverseZoomScrollDirection")) return;
  if (_viewNavigation) _viewNavigation->SetReverseZoomScrollDirection(value);
}

bool SettingsViewModel::DisplayPointerInput() const { return UserPreferences::DisplayPointerInputs(); }

void SettingsViewModel::SetDisplayPointerInput(bool value) {
  // The preference is the only store and there is no field for SetProperty to compare, so the
  // check is made by hand.
  if (value == UserPreferences::DisplayPointerInputs()) return;
  UserPreferences::SetDisplayPointerInputs(value);
  OnPropertyChanged("DisplayPointerInput");
}

bool SettingsViewModel::DisplayKeyPresses() const { return UserPreferences::DisplayKeyPresses(); }

void SettingsViewModel::SetDisplayKeyPresses(bool value) {
  // An equal value neither writes the preference nor announces a change.
  if (value == UserPreferences::DisplayKeyPresses()) return;
  UserPreferences::SetDisplayKeyPresses(value);
  OnPropertyChanged("DisplayKeyPresses");
}

ModelCore::LanguageID SettingsViewModel::SelectedLanguage() const {
  // Derived from the stored override, so a new choice reads back at once, before the restart.
  return ModelCore::MTLocalizationOption::FromLanguageTag(Foundation::ApplicationLanguages::PrimaryLanguageOverride());
}

void SettingsViewModel::SetSelectedLanguage(ModelCore::LanguageID value) {
  // Picking the language already selected must not bring up the restart note.
  if (value == SelectedLanguage()) return;
  Foundation::ApplicationLanguages::SetPrimaryLanguageOverride(ModelCore::MTLocalizationOption::ToLanguageTag(value));
  OnPropertyChanged("SelectedLanguage");
  SetIsRestartRequiredLanguageWarningVisible(true);
}

std::optional<SettingsViewModel::ThemeOptionComboboxItem> SettingsViewModel::SelectedTheme() const {
  auto found = _themeOptionsDictionary.find(UserPreferences::RequestedTheme());
  // A stored theme that has no option gives no selection instead of a substitute.
  if (found == _themeOptionsDictionary.end()) return std::nullopt;
  return found->second;
}

void SettingsViewModel::SetSelectedTheme(const ThemeOptionComboboxItem& item) {
  // Only the theme is compared, so an item with another title still counts as the same choice.
  if (item.Theme == UserPreferences::RequestedTheme()) return;
  UserPreferences::SetRequestedTheme(item.Theme);
  OnPropertyChanged("SelectedTheme");
  using Theme = Analytics::Schema::ThemePreferenceUpdated::Theme;
  // Default is tracked as Auto, as is any value other than dark or light.
  const Theme tracked = item.Theme == ElementTheme::Dark ? Theme::Dark : item.Theme == ElementTheme::Light ? Theme::Light : Theme::Auto;
  Analytics::AnalyticsHelper::TrackEvent(Analytics::ThemePreferenceUpdated(tracked));
  // The running application follows at once, so no restart note is needed.
  if (auto themes = App::ThemeManager::Current()) themes->ApplyRequestedTheme(item.Theme);
}

void SettingsViewModel::SetIsRestartRequiredThemeWarningVisible(bool value) {
  SetProperty(_isRestartRequiredThemeWarningVisible, value, "IsRestartRequiredThemeWarningVisible");
}

void SettingsViewModel::SetIsRestartRequiredLanguageWarningVisible(bool value) {
  SetProperty(_isRestartRequiredLanguageWarningVisible, value, "IsRestartRequiredLanguageWarningVisible");
}

std::optional<SettingsViewModel::SideMenuLabelVisibilityComboboxItem> SettingsViewModel::SelectedSideMenuLabelVisibility() const {
  // Without editor settings there is no mode to match, so nothing is selected.
  if (!_editorSettings) return std::nullopt;
  const auto mode = _editorSettings->GetSideMenuLabelVisibilityMode();
  for (const auto& item : _sideMenuLabelOptions)
    if (item.Mode == mode) return item;
  return std::nullopt;
}

// Writes straight through and announces nothing; the next read asks the editor settings again.
void SettingsViewModel::SetSelectedSideMenuLabelVisibility(const SideMenuLabelVisibilityComboboxItem& item) {
  if (_editorSettings) _editorSettings->SetSideMenuLabelVisibilityMode(item.Mode);
}

bool SettingsViewModel::HotkeysEnabled() const {
  return ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore()->GetShouldSingleKeysTriggerHotkeys();
}

void SettingsViewModel::SetHotkeysEnabled(bool value) {
  // Tracked on each call, even when the value equals the one already set.
  Analytics::AnalyticsHelper::TrackEvent(
      Analytics::EnableHotkeysToggled(Analytics::Schema::EnableHotkeysToggled::ChangedFrom::Settings, value));
  ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore()->SetShouldSingleKeysTriggerHotkeys(value);
}

void SettingsViewModel::RaiseIfHeard(Event<>& e) {
  if (e.HasHandlers()) e.Raise();
}

void SettingsViewModel::ShowNavigationPresetsDialog() {
  // Hiding is asked for first, so the two dialogs are not both called for at the same time.
  RaiseIfHeard(SettingsDialogHidden);
  RaiseIfHeard(NavigationPresetsDialogShown);
}

void SettingsViewModel::RestartForLanguageChange() { RaiseIfHeard(RestartRequested); }

std::optional<std::string> SettingsViewModel::UserEmail() const {
  // No user means no address, which differs from a user whose address is an empty text.
  if (!_currentLoginUser) return std::nullopt;
  return _currentLoginUser->UserEmail;
}

Task<void> SettingsViewModel::OpenAccountPage() {
  auto account = Account::AccountManager::Instance();
  // Without an account manager the call ends quietly and no page is opened.
  if (!account) co_return;
  // From here on only locals are used, so the view model may go away during the wait.
  auto address = co_await account->GetAccountPage();
  co_await App::BrowserHandler::OpenURL(address);
}

Task<void> SettingsViewModel::Logout() {
  // Fetched before the dialog is hidden, so that the code after the event has this local to work
  // with.
  auto account = Account::AccountManager::Instance();
  RaiseIfHeard(SettingsDialogHidden);
  if (account) co_await account->LogOutCurrentUser();
}

void SettingsViewModel::Dispose() {
  if (_disposed) return;
  // Set before the work starts, so that a repeated call does nothing.
  _disposed = true;
  // A token exists only if there was an account manager at construction. The manager is asked for
  // again, since it may be gone by now.
  if (_loginUserToken)
    if (auto account = Account::AccountManager::Instance()) account->RemoveRegistrationForLoggedInUser(*_loginUserToken);
  _loginUserToken.reset();
  // The sync menu's view model ends together with this one, although it was passed in from
  // outside, so its other holders must not count on it afterwards.
  if (_syncMenuViewModel) _syncMenuViewModel->Dispose();
  _syncMenuViewModel.reset();
}

}  // namespace Korvane::Settings
