#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/Preferences/PreferenceEnums.h"
#include "Core/Event.h"
#include "ModelCore/Color.h"
#include "ModelCore/IKorvaAppInterface.h"

namespace Korvane::App {

using Color = ModelCore::Color;

// The theme an element asks for; Default follows the application.
using ElementTheme = Preferences::ElementTheme;
enum class ApplicationTheme : std::int32_t { Light = 0, Dark = 1 };

namespace Colors {
inline constexpr Color Transparent{0x00, 0xFF, 0xFF, 0xFF};
inline constexpr Color White{0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr Color Black{0xFF, 0x00, 0x00, 0x00};
inline constexpr Color Gray{0xFF, 0x80, 0x80, 0x80};
inline constexpr Color DimGray{0xFF, 0x69, 0x69, 0x69};
inline constexpr Color LightGray{0xFF, 0xD3, 0xD3, 0xD3};
}  // namespace Colors

// The colours of the window's caption area and its minimise, maximise and close buttons.
struct ApplicationViewTitleBar {
  Color BackgroundColor;
  Color ButtonBackgroundColor;
  Color InactiveBackgroundColor;
  Color ButtonInactiveBackgroundColor;
  Color ButtonHoverBackgroundColor;
  Color ButtonPressedBackgroundColor;
  Color InactiveForegroundColor;
  Color ForegroundColor;
  Color ButtonPressedForegroundColor;
  Color ButtonInactiveForegroundColor;
  Color ButtonHoverForegroundColor;
  Color ButtonForegroundColor;

  friend bool operator==(const ApplicationViewTitleBar&, const ApplicationViewTitleBar&) = default;
};

// The application's own title bar control.
class ITitleBarControl {
public:
  virtual ~ITitleBarControl() = default;
  virtual void SetForeground(Color color) = 0;
};

// The application window as the theme manager drives it; the view layer implements it.
class IApplicationView {
public:
  virtual ~IApplicationView() = default;
  virtual ApplicationTheme RequestedTheme() const = 0;
  virtual void SetPreferredLaunchWindowingModeAuto() = 0;
  virtual void ExitFullScreenMode() = 0;
  virtual void SetExtendViewIntoTitleBar(bool extend) = 0;
  virtual void SetTitleBarColors(const ApplicationViewTitleBar& colors) = 0;
  // The control's draggable area becomes the window's drag region.
  virtual void SetTitleBar(ITitleBarControl& titleBar) = 0;
  // Puts the theme in force now; Default follows the system's.
  virtual void SetRequestedTheme(ElementTheme theme) = 0;

  // Raised when the window is activated (true) or deactivated (false).
  Korvane::Event<bool> Activated;
  // Raised after RequestedTheme changed.
  Korvane::Event<> RequestedThemeChanged;
};

// Colours the caption buttons for the theme and the window's activation, and tells the native
// component which theme is in force, again whenever the application's theme changes. One
// instance, made at start-up.
class ThemeManager {
public:
  explicit ThemeManager(std::shared_ptr<IApplicationView> view);

  // The application's instance; none before start-up made it.
  static std::shared_ptr<ThemeManager> Current();
  static void SetCurrent(std::weak_ptr<ThemeManager> manager);

  // Dark when the application's theme is dark, otherwise Light; never Default.
  ElementTheme CurrentTheme() const;
  void SetTitleBar(std::shared_ptr<ITitleBarControl> titleBar);
  void SetAppInterface(std::shared_ptr<ModelCore::IKorvaAppInterface> app);
  void RefreshTitleBar();
  // Fixes the caption-button theme regardless of the application's; Default follows it again.
  void SetTitleBarButtonColors(ElementTheme theme);
  // A theme the user chose, in force at once: the window, its caption and the component follow.
  void ApplyRequestedTheme(ElementTheme theme);

  // The caption colours for a theme and the window's activation.
  static ApplicationViewTitleBar CaptionColors(ApplicationTheme theme, bool isActive);
  static Color CaptionForeground(ApplicationTheme theme, bool isActive);

private:
  void OnWindowActivationStateChanged(bool isActive);
  void OnRequestedThemeChanged();
  ApplicationTheme TitleBarTheme() const;
  void HideSystemTitleBarAndApplyColors();

  bool _isActive = true;
  std::shared_ptr<ModelCore::IKorvaAppInterface> _app;
  std::shared_ptr<ITitleBarControl> _titleBar;
  ElementTheme _titleBarTheme = ElementTheme::Default;
  std::shared_ptr<IApplicationView> _applicationView;
  Subscription _activated;
  Subscription _themeChanged;
};

}  // namespace Korvane::App
