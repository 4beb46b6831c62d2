/*
 * Keeps the window's title bar and the modelling side in step with the application theme. Window
 * activation, theme changes and title bar changes each update one piece of state and then
 * recompute all caption colours through HideSystemTitleBarAndApplyColors, so no handler needs to
 * know what another did. The title bar can carry a theme of its own, which affects only the
 * caption colours and not what the modelling side is told.
 */
#include "AppLogic/App/ThemeManager.h"

namespace Korvane::App {

namespace {
// Weak, so the manager's lifetime stays with its owner; Current answers null once it is gone.
std::weak_ptr<ThemeManager> g_current;
}

std::shared_ptr<ThemeManager> ThemeManager::Current() { return g_current.lock(); }
void ThemeManager::SetCurrent(std::weak_ptr<ThemeManager> manager) { g_current = std::move(manager); }

ThemeManager::ThemeManager(std::shared_ptr<IApplicationView> view) : _applicationView(std::move(view)) {
  // Set before the colours are applied at the end of the constructor, which reads it.
  _isActive = true;
  _applicationView->SetPreferredLaunchWindowingModeAuto();
  // Both handlers capture this, so their subscriptions are kept as members and belong to the
  // manager.
  _activated = _applicationView->Activated.Subscribe([this](bool isActive) { OnWindowActivationStateChanged(isActive); });
  _themeChanged = _applicationView->RequestedThemeChanged.Subscribe([this] { OnRequestedThemeChanged(); });
  _applicationView->ExitFullScreenMode();
  HideSystemTitleBarAndApplyColors();
}

ElementTheme ThemeManager::CurrentTheme() const {
  // Never answers Default: whatever is not Dark counts as Light.
  return _applicationView->RequestedTheme() == ApplicationTheme::Dark ? ElementTheme::Dark : ElementTheme::Light;
}

void ThemeManager::SetTitleBar(std::shared_ptr<ITitleBarControl> titleBar) {
  _titleBar = std::move(titleBar);
  // A theme chosen for the previous title bar does not carry over to the new one.
  _titleBarTheme = ElementTheme::Default;
  if (_titleBar) _applicationView->SetTitleBar(*_titleBar);
  HideSystemTitleBarAndApplyColors();
}

void ThemeManager::SetAppInterface(std::shared_ptr<ModelCore::IKorvaAppInterface> app) {
  _app = std::move(app);
  // The interface is told at once, because OnRequestedThemeChanged reports only later changes.
  if (_app) _app->SetTheme(CurrentTheme() == ElementTheme::Dark, [] {});
}

void ThemeManager::RefreshTitleBar() { HideSystemTitleBarAndApplyColors(); }

// Overrides the application theme for the caption only, until Default is passed or another title
// bar is set.
void ThemeManager::SetTitleBarButtonColors(ElementTheme theme) {
  _titleBarTheme = theme;
  HideSystemTitleBarAndApplyColors();
}

// Touches no colours itself; they follow when the view raises RequestedThemeChanged.
void ThemeManager::ApplyRequestedTheme(ElementTheme theme) { _applicationView->SetRequestedTheme(theme); }

void ThemeManager::OnWindowActivationStateChanged(bool isActive) {
  _isActive = isActive;
  HideSystemTitleBarAndApplyColors();
}

void ThemeManager::OnRequestedThemeChanged() {
  HideSystemTitleBarAndApplyColors();
  if (_app) _app->SetTheme(CurrentTheme() == ElementTheme::Dark, [] {});
}

ApplicationTheme ThemeManager::TitleBarTheme() const {
  switch (_titleBarTheme) {
    case ElementTheme::Light: return ApplicationTheme::Light;
    case ElementTheme::Dark: return ApplicationTheme::Dark;
    case ElementTheme::Default: break;
  }
  // Only Default gets here and follows the application theme.
  return _applicationView->RequestedTheme();
}

Color ThemeManager::CaptionForeground(ApplicationTheme theme, bool isActive) {
  if (!isActive) return Colors::Gray;
  return theme == ApplicationTheme::Dark ? Colors::White : Colors::Black;
}

// Backgrounds are transparent so that the content extended into the title bar shows behind the
// buttons, except for hovered and pressed ones. A dark, inactive window gets gray foregrounds, but
// a hovered button there is white on dim gray.
ApplicationViewTitleBar ThemeManager::CaptionColors(ApplicationTheme theme, bool isActive) {
  const bool dark = theme == ApplicationTheme::Dark;
  const Color foreground = CaptionForeground(theme, isActive);
  ApplicationViewTitleBar bar;
  bar.BackgroundColor = Colors::Transparent;
  bar.ButtonBackgroundColor = Colors::Transparent;
  bar.InactiveBackgroundColor = Colors::Transparent;
  bar.ButtonInactiveBackgroundColor = Colors::Transparent;
  bar.ButtonHoverBackgroundColor = dark ? Colors::DimGray : Colors::LightGray;
  bar.ButtonPressedBackgroundColor = Colors::Gray;
  bar.InactiveForegroundColor = foreground;
  bar.ForegroundColor = foreground;
  // Hover and pressed foregrounds stay white or black while the window is inactive.
  bar.ButtonPressedForegroundColor = dark ? Colors::White : Colors::Black;
  bar.ButtonInactiveForegroundColor = foreground;
  bar.ButtonHoverForegroundColor = dark ? Colors::White : Colors::Black;
  bar.ButtonForegroundColor = foreground;
  return bar;
}

void ThemeManager::HideSystemTitleBarAndApplyColors() {
  _applicationView->SetExtendViewIntoTitleBar(true);
  const ApplicationTheme theme = TitleBarTheme();
  // The application's own title bar gets the same foreground as the system buttons, so both gray
  // out together when the window loses activation.
  if (_titleBar) _titleBar->SetForeground(CaptionForeground(theme, _isActive));
  _applicationView->SetTitleBarColors(CaptionColors(theme, _isActive));
}

}  // namespace Korvane::App
