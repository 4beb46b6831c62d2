#pragma once

#include <string_view>

#include <QColor>
#include <QString>

#include "AppLogic/App/ThemeManager.h"
#include "Core/Event.h"

class QApplication;

class QWidget;

namespace Korvane::Platform::UI {

// The one shared look of the application: a light and a dark palette with the accent colour and
// one style sheet. The requested theme applies to every window of the process.
class ApplicationStyle {
public:
  static constexpr QRgb kAccent = 0xFF3B6FE0;

  // The theme the system uses (from its palette, as it was before ours was first set).
  static App::ApplicationTheme SystemTheme();
  static App::ApplicationTheme RequestedTheme();
  static void SetRequestedTheme(App::ApplicationTheme theme);
  // Raised after SetRequestedTheme changed the theme in force.
  static Event<> RequestedThemeChanged;

  static QColor Accent();
  // Text of links and link buttons in that theme.
  static QColor LinkColor(App::ApplicationTheme theme);
  // Shows `widget`'s text as secondary text: its palette's text colour at 70 %.
  static void MuteText(QWidget* widget);
  static QColor Foreground(App::ApplicationTheme theme);
  static QColor Background(App::ApplicationTheme theme);
  // The style's "SymbolThemeFontFamily": the installed family that draws arrows, dingbats and
  // symbols; empty when none is installed.
  static QString SymbolThemeFontFamily();

  // The theme's named colours ("Blue10", "Purple", "Red10", "SystemAccentColor",
  // "TextFillColorPrimaryBrush", "TextFillColorTertiaryBrush") in the requested theme or the one
  // given. An unknown name is a broken invariant: the foreground.
  static QColor Resource(std::string_view key);
  static QColor Resource(std::string_view key, App::ApplicationTheme theme);
  // The theme's "GenericCornerRadius".
  static constexpr int kGenericCornerRadius = 8;
};

}  // namespace Korvane::Platform::UI
