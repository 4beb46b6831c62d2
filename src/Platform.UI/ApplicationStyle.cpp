/*
 * Turns the requested light or dark theme into the look of the whole Qt application.
 * SetRequestedTheme drives it: the first call notes the system's theme and installs a Fusion-based
 * style, and each call then builds a palette and a style sheet for the theme. Both draw on the
 * same colour functions, which widgets can also ask directly. Until a theme is requested, the
 * system's theme, judged from the palette's window colour, stands in for it.
 */
#include "Platform.UI/ApplicationStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

#include <optional>

#include "Core/Assert.h"

namespace Korvane::Platform::UI {

namespace {

// Empty until the first SetRequestedTheme, which uses that to recognize itself as the first call.
std::optional<App::ApplicationTheme> g_requested;
std::optional<App::ApplicationTheme> g_system;  // read before our first palette

// Fusion with flat disabled text: its etched look (a light copy under the text) shows as an emboss
// on dark menus and combo lists.
class FlatDisabledTextStyle : public QProxyStyle {
public:
  // The proxy takes ownership of the Fusion style it wraps.
  FlatDisabledTextStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // Only this hint is answered here; the others go on to Fusion.
    if (hint == SH_EtchDisabledText) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QPalette PaletteFor(App::ApplicationTheme theme) {
  const bool dark = theme == App::ApplicationTheme::Dark;
  QPalette palette;
  const QColor window = ApplicationStyle::Background(theme);
  const QColor text = ApplicationStyle::Foreground(theme);
  const QColor base = dark ? QColor(0x2B, 0x2B, 0x2B) : QColor(0xFF, 0xFF, 0xFF);
  const QColor button = dark ? QColor(0x3A, 0x3A, 0x3A) : QColor(0xF3, 0xF3, 0xF3);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, button);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, button);
  // Fusion's bevels (a combo box's drop-down button) and hover fills take these. The start-up
  // palette's are a light theme's (a white edge on dark), and a palette made later starts from the
  // one set last, so both themes set them.
  static const QPalette startup = QGuiApplication::palette();
  // In the dark theme both shades come from the button's grey, 58 of 255: lighter(130) gives about
  // 75 and lighter(115) about 67, so the bevels stand out only a little.
  palette.setColor(QPalette::Light, dark ? button.lighter(130) : startup.color(QPalette::Light));
  palette.setColor(QPalette::Midlight, dark ? button.lighter(115) : startup.color(QPalette::Midlight));
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::ToolTipBase, base);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::PlaceholderText, dark ? QColor(0x9A, 0x9A, 0x9A) : QColor(0x70, 0x70, 0x70));
  palette.setColor(QPalette::Highlight, ApplicationStyle::Accent());
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Link, ApplicationStyle::LinkColor(theme));
  // The two-argument setColor fills every colour group, disabled included, so these three lines
  // have to come after the ones above or their grey would be overwritten.
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  return palette;
}

// Fills a numbered template. Colours go in through name(), which writes #rrggbb and drops the
// alpha.
QString StyleSheetFor(App::ApplicationTheme theme) {
  const bool dark = theme == App::ApplicationTheme::Dark;
  const QString accent = ApplicationStyle::Accent().name();
  const QString border = dark ? "#4A4A4A" : "#D0D0D0";
  const QString panel = dark ? "#2B2B2B" : "#FFFFFF";
  // The places follow the order of the arguments at the end: %1 accent, %2 border, %3 panel, %4
  // error text, %5 foreground, %6 radio outline, %7 centre of a checked radio, %8 link, %9 scroll
  // handle, %10 the handle hovered or pressed. A radio button keeps its outer size when checked:
  // 14 + 2 x 1 and 6 + 2 x 5 both make 16 px, and the 8 px radius makes that a circle. The double
  // hyphens in the ContentDialog selector stand for the :: of its C++ name.
  return QString(R"(
    QPushButton { border: 1px solid %2; border-radius: 4px; padding: 6px 16px; min-height: 20px; }
    QPushButton:hover { border-color: %1; }
    QPushButton[accent="true"] { background: %1; color: white; border-color: %1; }
    QPushButton[accent="true"]:disabled { background: #808080; border-color: #808080; }
    QPushButton:flat { border: none; background: transparent; color: %8; padding: 2px 0px; min-height: 0px; }
    QPushButton:flat:hover { text-decoration: underline; }
    QComboBox { border: 1px solid %2; border-radius: 4px; padding: 4px 8px; min-height: 20px; background: %3; }
    QComboBox:hover { border-color: %1; }
    QComboBox QAbstractItemView { background: %3; color: %5; border: 1px solid %2; selection-background-color: %1; selection-color: white; outline: none; }
    QRadioButton[style="RadioButtonStyle"] { spacing: 8px; }
    QRadioButton[style="RadioButtonStyle"]::indicator { width: 14px; height: 14px; border: 1px solid %6; border-radius: 8px; background: transparent; }
    QRadioButton[style="RadioButtonStyle"]::indicator:hover { border-color: %1; }
    QRadioButton[style="RadioButtonStyle"]::indicator:checked { width: 6px; height: 6px; border: 5px solid %1; background: %7; }
    Korvane--Platform--UI--ContentDialog { background: %3; border: 1px solid %2; border-radius: 8px; }
    QWidget#ContentDialogBackdrop { background: rgba(0, 0, 0, 110); }
    QWidget#FlyoutPresenter { background: %3; border: 1px solid %2; border-radius: 6px; }
    QWidget#FloatingSurface { background: %3; border: 1px solid %2; border-radius: 8px; }
    QLabel[textRole="title"] { font-size: 20pt; font-weight: 600; }
    QLabel[textRole="dialogTitle"] { font-size: 14pt; font-weight: 600; }
    QLabel[textRole="sectionTitle"] { font-weight: 600; }
    QLabel[textRole="badge"] { background: white; color: %1; border: 1px solid %1; border-radius: 7px; padding: 0px 6px; font-size: 8pt; font-weight: 600; }
    QLabel[textRole="tag"] { font-size: 8pt; font-weight: 600; }
    QLabel[textRole="caption"] { font-size: 8pt; }
    QLabel[textRole="accentMark"] { font-weight: 600; }
    QLabel[textRole="error"] { color: %4; }
    QWidget#Expander { border: 1px solid %2; border-radius: 6px; }
    QWidget#SharingOverlayScrim { background: rgba(0, 0, 0, 110); }
    QWidget#sharingOverlay { background: %3; border: 1px solid %2; border-radius: 8px; }
    QScrollBar:vertical { background: transparent; width: 12px; margin: 0px; }
    QScrollBar:horizontal { background: transparent; height: 12px; margin: 0px; }
    QScrollBar::handle { background: %9; border-radius: 4px; margin: 2px; }
    QScrollBar::handle:vertical { min-height: 24px; }
    QScrollBar::handle:horizontal { min-width: 24px; }
    QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %10; }
    QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
    QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
  )")
      .arg(accent, border, panel, dark ? "#FF99A4" : "#C42B1C", ApplicationStyle::Foreground(theme).name(),
           dark ? "#C8C8C8" : "#5C5C5C", dark ? "#1A1A1A" : "#FFFFFF", ApplicationStyle::LinkColor(theme).name(),
           dark ? "#6E6E6E" : "#A8A8A8", dark ? "#9A9A9A" : "#7A7A7A");
}

}  // namespace

Event<> ApplicationStyle::RequestedThemeChanged;

App::ApplicationTheme ApplicationStyle::SystemTheme() {
  // Once ours is set the palette is ours: the system's is the one read before.
  if (g_system) return *g_system;
  // Lightness runs from 0 to 255, so a window of #202020 (32) counts as dark and one of #F7F7F7
  // (247) as light.
  const QColor window = QGuiApplication::palette().color(QPalette::Window);
  return window.lightness() < 128 ? App::ApplicationTheme::Dark : App::ApplicationTheme::Light;
}

App::ApplicationTheme ApplicationStyle::RequestedTheme() { return g_requested.value_or(SystemTheme()); }

void ApplicationStyle::SetRequestedTheme(App::ApplicationTheme theme) {
  // True on the first call only, as g_requested is set below and not cleared again.
  if (!g_requested) {
    // Has to be read before the style and palette are replaced, since SystemTheme would otherwise
    // judge our own colours.
    g_system = SystemTheme();
    // Fusion draws the palette faithfully in both themes on every desktop.
    QApplication::setStyle(new FlatDisabledTextStyle());
  }
  // Compared before g_requested is overwritten. On the first call the comparison is with the
  // system's theme, so requesting that same theme raises no event.
  const bool changed = RequestedTheme() != theme;
  // Set before the palette, so that code run by the palette change already reads the new theme.
  g_requested = theme;
  QApplication::setPalette(PaletteFor(theme));
  // Without a QApplication instance the cast gives null and the sheet is left out.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setStyleSheet(StyleSheetFor(theme));
  // Raised last, when listeners find the theme, palette and sheet all in place.
  if (changed) RequestedThemeChanged.Raise();
}

// The colour is the one for the theme at the time of the call; a caller that keeps it has to ask
// again on RequestedThemeChanged.
QColor ApplicationStyle::Resource(std::string_view key) { return Resource(key, RequestedTheme()); }

QColor ApplicationStyle::Resource(std::string_view key, App::ApplicationTheme theme) {
  struct Entry {
    std::string_view key;
    // Written as 0xAARRGGBB; fromRgba keeps the alpha byte, which fromRgb would ignore.
    QRgb light, dark;
  };
  static constexpr Entry kResources[] = {
      {"Blue10", 0xFF0F6CBD, 0xFF62ABF5},
      {"Grey06", 0xFF707070, 0xFF9E9E9E},
      {"Purple", 0xFF8A3FB8, 0xFFC79BE6},
      {"Red10", 0xFFC42B1C, 0xFFFF99A4},
      {"SystemAccentColor", kAccent, kAccent},
      {"TextFillColorPrimaryBrush", 0xFF1A1A1A, 0xFFFFFFFF},
      {"TextFillColorTertiaryBrush", 0xFF6E6E6E, 0xFFA0A0A0},
      {"White10", 0xFFFFFFFF, 0xFFFFFFFF},
  };
  // Keys are matched exactly, case included, and a theme other than Dark takes the light column.
  const bool dark = theme == App::ApplicationTheme::Dark;
  for (const Entry& entry : kResources)
    if (entry.key == key) return QColor::fromRgba(dark ? entry.dark : entry.light);
  // The negated text is false by definition, so reaching this line means the key is not in the
  // table. The theme's foreground then serves as the colour.
  KORVANE_ASSERT(!"a theme resource of that name", return Foreground(theme));
  return Foreground(theme);
}

QColor ApplicationStyle::Accent() { return QColor::fromRgba(kAccent); }

// The accent is too dark to read as text on a dark panel: links take a lighter blue there.
QColor ApplicationStyle::LinkColor(App::ApplicationTheme theme) {
  return theme == App::ApplicationTheme::Dark ? Resource("Blue10", theme) : Accent();
}

void ApplicationStyle::MuteText(QWidget* widget) {
  QPalette palette = widget->palette();
  QColor colour = palette.color(QPalette::WindowText);
  // Sets the alpha instead of scaling it, so muting a widget twice gives the same 0.7 as muting it
  // once.
  colour.setAlphaF(0.7f);
  palette.setColor(QPalette::WindowText, colour);
  // The changed copy becomes the widget's own palette; the application's is not touched.
  widget->setPalette(palette);
}

// In the dark theme this is a little softer than TextFillColorPrimaryBrush (#F2F2F2 against
// #FFFFFF); in the light theme the two are equal.
QColor ApplicationStyle::Foreground(App::ApplicationTheme theme) {
  return theme == App::ApplicationTheme::Dark ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x1A, 0x1A, 0x1A);
}

QColor ApplicationStyle::Background(App::ApplicationTheme theme) {
  return theme == App::ApplicationTheme::Dark ? QColor(0x20, 0x20, 0x20) : QColor(0xF7, 0xF7, 0xF7);
}

// The first installed family in this order wins. With none of them installed the name is empty,
// which the caller has to allow for.
QString ApplicationStyle::SymbolThemeFontFamily() {
  for (const char* family : {"DejaVu Sans", "Noto Sans Symbols", "Noto Sans Symbols 2"})
    if (QFontDatabase::hasFamily(family)) return family;
  return {};
}

}  // namespace Korvane::Platform::UI
