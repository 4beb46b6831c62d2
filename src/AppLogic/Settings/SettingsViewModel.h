/*
 * Holds what the settings dialog shows, for views that bind to getters, setters and announced
 * property changes. The option lists are built in the constructor and handed out by reference, so
 * a view may use them only while the view model lives. Work that belongs to the dialog's host,
 * such as hiding the dialog, showing the presets or restarting, leaves as events. A missing engine
 * object turns its settings into defaults or into calls without effect.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Account/LoginUser.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Preferences/PreferenceEnums.h"
#include "AppLogic/Settings/SettingsTab.h"
#include "AppLogic/Sync/ISyncController.h"
#include "AppLogic/Sync/SyncMenuViewModel.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/AntiAliasingQuality.h"
#include "ModelCore/IMTEditorSettings.h"
#include "ModelCore/IMTRenderPanelSettings.h"
#include "ModelCore/LanguageID.h"
#include "ModelCore/SideMenuLabelVisibilityMode.h"
#include "ModelCore/ViewNavigation.h"

namespace Korvane::Settings {

// The settings dialog's values and actions, shared by its three tabs; one per opening.
class SettingsViewModel : public Foundation::BindableBase, public std::enable_shared_from_this<SettingsViewModel> {
public:
  using ElementTheme = Preferences::ElementTheme;

  // A theme with its display title. Equality covers both fields, so a changed title makes a
  // different item.
  struct ThemeOptionComboboxItem {
    ElementTheme Theme = ElementTheme::Default;
    std::string Title;
    friend bool operator==(const ThemeOptionComboboxItem&, const ThemeOptionComboboxItem&) = default;
  };
  // A label visibility mode with its display title; the mode alone is written to the editor
  // settings.
  struct SideMenuLabelVisibilityComboboxItem {
    ModelCore::SideMenuLabelVisibilityMode Mode = ModelCore::SideMenuLabelVisibilityMode::Always;
    std::string Title;
    friend bool operator==(const SideMenuLabelVisibilityComboboxItem&, const SideMenuLabelVisibilityComboboxItem&) = default;
  };
  // Gives the enum a display text and an equality, so that lists can show it and a change can be
  // told from a repeat.
  struct AntiAliasingQualityWrapper {
    // The field shares its type's name, so the type is written with its namespace here.
    ModelCore::AntiAliasingQuality AntiAliasingQuality = ModelCore::AntiAliasingQuality::kNone;
    // "2x MSAA", "4x MSAA", the localized "disabled" for none.
    std::string ToString() const;
    friend bool operator==(const AntiAliasingQualityWrapper&, const AntiAliasingQualityWrapper&) = default;
  };

  // `renderPanel` and `syncController` may be none (opened from the dashboard; no sync yet).
  SettingsViewModel(std::shared_ptr<ModelCore::IMTRenderPanelSettings> renderPanel,
                    std::shared_ptr<Sync::ISyncController> syncController,
                    std::shared_ptr<Sync::SyncMenuViewModel> syncMenuViewModel,
                    std::shared_ptr<ModelCore::IMTViewNavigation> viewNavigation,
                    std::shared_ptr<ModelCore::IMTEditorSettings> editorSettings, SettingsPlacement placement);
  ~SettingsViewModel() override;

  const std::string& BuildInfo() const { return _buildInfo; }
  SettingsPlacement Placement() const { return _placement; }
  const std::vector<ModelCore::LanguageID>& SupportedLanguages() const { return _supportedLanguages; }
  const std::vector<ThemeOptionComboboxItem>& ThemeOptions() const { return _themeOptions; }
  // Holds the same items as ThemeOptions, keyed by theme for direct lookup.
  const std::map<ElementTheme, ThemeOptionComboboxItem>& ThemeOptionsDictionary() const { return _themeOptionsDictionary; }
  const std::vector<SideMenuLabelVisibilityComboboxItem>& SideMenuLabelVisibilityOptions() const { return _sideMenuLabelOptions; }
  // Returns the same list as SideMenuLabelVisibilityOptions, under a second name.
  const std::vector<SideMenuLabelVisibilityComboboxItem>& SideMenuLabelVisibilities() const { return _sideMenuLabelOptions; }
  // Empty without a render panel, otherwise limited to the qualities the panel supports.
  const std::vector<AntiAliasingQualityWrapper>& AvailableAntiAliasingQualities() const { return _availableAntiAliasingQualities; }
  // Null once Dispose has run, so a view should not keep the reference past the dialog's closing.
  const std::shared_ptr<Sync::SyncMenuViewModel>& SyncMenuViewModel() const { return _syncMenuViewModel; }
  // The sync controller's visibility when read; none without a controller.
  bool IsSyncTabVisible() const;

  // General tab.
  bool HasRenderPanel() const { return _renderPanel != nullptr; }
  // None without a panel, when the panel's quality is not among the supported ones, or after an
  // empty choice.
  const std::optional<AntiAliasingQualityWrapper>& CurrentAntiAliasingQuality() const { return _currentAntiAliasingQuality; }
  void SetCurrentAntiAliasingQuality(std::optional<AntiAliasingQualityWrapper> value);
  double ResolutionScale() const;
  void SetResolutionScale(double value);
  bool ReverseZoomScrollDirection() const { return _reverseZoomScrollDirection; }
  void SetReverseZoomScrollDirection(bool value);
  bool DisplayPointerInput() const;
  void SetDisplayPointerInput(bool value);
  bool DisplayKeyPresses() const;
  void SetDisplayKeyPresses(bool value);
  ModelCore::LanguageID SelectedLanguage() const;
  void SetSelectedLanguage(ModelCore::LanguageID value);
  // None if the stored theme has no matching option.
  std::optional<ThemeOptionComboboxItem> SelectedTheme() const;
  void SetSelectedTheme(const ThemeOptionComboboxItem& item);
  bool IsRestartRequiredThemeWarningVisible() const { return _isRestartRequiredThemeWarningVisible; }
  void SetIsRestartRequiredThemeWarningVisible(bool value);
  bool IsRestartRequiredLanguageWarningVisible() const { return _isRestartRequiredLanguageWarningVisible; }
  void SetIsRestartRequiredLanguageWarningVisible(bool value);
  // None without editor settings or when no option has the mode in use.
  std::optional<SideMenuLabelVisibilityComboboxItem> SelectedSideMenuLabelVisibility() const;
  void SetSelectedSideMenuLabelVisibility(const SideMenuLabelVisibilityComboboxItem& item);
  bool HotkeysEnabled() const;
  void SetHotkeysEnabled(bool value);
  void ShowNavigationPresetsDialog();
  // The language note's Restart now: asks the dialog's host to restart the application.
  void RestartForLanguageChange();

  // Account tab.
  std::optional<std::string> UserEmail() const;
  Task<void> OpenAccountPage();
  // Hides the dialog, then logs out; nothing of the view model is used after that (closing
  // the dialog disposes it).
  Task<void> Logout();

  // Ends the login registration and the sync menu's view model. Calling it again has no effect,
  // and the destructor calls it for a dialog that did not.
  void Dispose();

  // Raised before the presets dialog is shown and before logging out.
  Event<> SettingsDialogHidden;
  Event<> NavigationPresetsDialogShown;
  Event<> RestartRequested;

private:
  // Raises the event only when someone listens.
  void RaiseIfHeard(Event<>& e);

  std::shared_ptr<ModelCore::IMTRenderPanelSettings> _renderPanel;
  std::shared_ptr<Sync::ISyncController> _syncController;
  std::shared_ptr<Sync::SyncMenuViewModel> _syncMenuViewModel;
  // If null, the direction starts as false and its setter changes only the copy held here.
  std::shared_ptr<ModelCore::IMTViewNavigation> _viewNavigation;
  std::shared_ptr<ModelCore::IMTEditorSettings> _editorSettings;
  SettingsPlacement _placement;
  std::string _buildInfo;
  // Read from the navigation at construction and afterwards changed only by the setter.
  bool _reverseZoomScrollDirection = false;
  std::vector<AntiAliasingQualityWrapper> _availableAntiAliasingQualities;
  std::optional<AntiAliasingQualityWrapper> _currentAntiAliasingQuality;
  // Choosing a theme does not set this, because the theme is applied to the running application.
  bool _isRestartRequiredThemeWarningVisible = false;
  // Set by SetSelectedLanguage when the language changes.
  bool _isRestartRequiredLanguageWarningVisible = false;
  // Replaced by the login callback whenever the account manager reports a change; null while
  // nobody is logged in.
  std::shared_ptr<const Account::LoginUser> _currentLoginUser;
  // Empty means there is no registration for Dispose to remove.
  std::optional<EventToken> _loginUserToken;
  std::vector<ModelCore::LanguageID> _supportedLanguages;
  // In display order; the map below holds copies of the same items for SelectedTheme.
  std::vector<ThemeOptionComboboxItem> _themeOptions;
  std::map<ElementTheme, ThemeOptionComboboxItem> _themeOptionsDictionary;
  std::vector<SideMenuLabelVisibilityComboboxItem> _sideMenuLabelOptions;
  // Makes Dispose take effect only once.
  bool _disposed = false;
};

}  // namespace Korvane::Settings
