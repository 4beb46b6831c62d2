/*
 * Supplies the parts that bubble controls are built from: a guard for callbacks, a painted
 * background, text labels and an icon button. The background derives its colours from the
 * requested theme, flipped when inverse, and hands them to its labels and icons on construction,
 * on a theme change and when shown. The two label helpers work as a pair: one caps the width, the
 * other raises the minimum to what the current text needs.
 */
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/BubbleChrome.h"

#include <exception>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocumentFragment>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/ThemeShadow.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl {

using Platform::UI::ApplicationStyle;

// An empty callback is skipped. Exceptions stop here because they must not pass through Qt's event
// handling, from which such callbacks are run.
void InvokeGuarded(const std::function<void()>& callback) {
  if (!callback) return;
  try {
    callback();
  } catch (...) {
    Diagnostics::ErrorReporter::CaptureException(std::current_exception());
  }
}

namespace {

App::ApplicationTheme ShownTheme(bool inverse) {
  const bool dark = ApplicationStyle::RequestedTheme() == App::ApplicationTheme::Dark;
  // The comparison acts as an exclusive or: dark and not inverse gives Dark, dark and inverse
  // gives Light, light and inverse gives Dark.
  return dark != inverse ? App::ApplicationTheme::Dark : App::ApplicationTheme::Light;
}

QColor PanelColor(App::ApplicationTheme theme) {
  return theme == App::ApplicationTheme::Dark ? QColor(0x2D, 0x2D, 0x2D) : QColor(0xFF, 0xFF, 0xFF);
}

}  // namespace

BubbleBackground::BubbleBackground(QWidget* parent, bool inverse)
    : QAbstractButton(parent), _inverse(inverse), _cornerRadius(ApplicationStyle::kGenericCornerRadius) {
  // Keeps a click on the bubble from taking the keyboard focus away from the widget that has it.
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TranslucentBackground);
  ApplyTheme();
  _themeChanged = ApplicationStyle::RequestedThemeChanged.Subscribe([this] { ApplyTheme(); });
}

// Repaints through update, which merges requests, so an animation step that changes both scales
// costs one paint.
void BubbleBackground::SetScaleX(double value) {
  _scaleX = value;
  update();
}

void BubbleBackground::SetScaleY(double value) {
  _scaleY = value;
  update();
}

void BubbleBackground::SetCornerRadius(int radius) {
  _cornerRadius = radius;
  update();
}

void BubbleBackground::ApplyTheme() {
  const auto theme = ShownTheme(_inverse);
  // Starts from the current palette, so the roles not set below keep their colours.
  QPalette colors = palette();
  const QColor text = ApplicationStyle::Foreground(theme);
  colors.setColor(QPalette::WindowText, text);
  colors.setColor(QPalette::ButtonText, text);
  colors.setColor(QPalette::Text, text);
  colors.setColor(QPalette::Window, PanelColor(theme));
  setPalette(colors);
  // The application's style sheet colours labels; a bubble's own colour wins below it.
  setStyleSheet(QString("QLabel { color: %1; background: transparent; }").arg(text.name()));
  // Icons pick their variant from their own palette: the bubble's, not the window's.
  for (auto* image : findChildren<UI::Controls::ThemedImage*>()) {
    image->setPalette(colors);
    image->ForceUpdate();
  }
  update();
}

void BubbleBackground::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the one-pixel outline on pixel centres, where it is drawn sharp.
  const QRectF full = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double w = full.width() * _scaleX, h = full.height() * _scaleY;
  // Centred across but fixed at the top. A widget 101 wide has a full width of 100; at a scale of
  // 0.5 the shape is 50 wide and runs from 25.5 to 75.5.
  const QRectF shown(full.center().x() - w / 2, full.top(), w, h);
  QPainterPath path;
  path.addRoundedRect(shown, _cornerRadius, _cornerRadius);
  painter.fillPath(path, PanelColor(ShownTheme(_inverse)));
  const bool dark = ShownTheme(_inverse) == App::ApplicationTheme::Dark;
  painter.setPen(QPen(dark ? QColor(255, 255, 255, 28) : QColor(0, 0, 0, 22), 1));
  painter.drawPath(path);
}

void BubbleBackground::showEvent(QShowEvent* event) {
  QAbstractButton::showEvent(event);
  // Icons added after construction were not there for the first ApplyTheme, so the colours are
  // passed on again.
  ApplyTheme();
  // Setting an effect replaces the current one, so later showings keep the shadow made first.
  if (!graphicsEffect()) setGraphicsEffect(Platform::UI::ThemeShadow::Create(this));
}

QLabel* MakeBubbleText(QWidget* parent, const char* name, bool strong) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setMaximumWidth(kBubbleMaxTextWidth);
  // Lets clicks on the text through to the bubble's background, which treats a tap as a click.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont font = label->font();
  font.setPointSizeF(font.pointSizeF() * (strong ? 1.05 : 1.0));
  if (strong) font.setWeight(QFont::DemiBold);
  label->setFont(font);
  return label;
}

void FitBubbleText(QLabel* label) {
  // Rich text is reduced to its visible characters first, so tags do not count towards the width.
  const QString plain = label->textFormat() == Qt::PlainText ? label->text()
                                                             : QTextDocumentFragment::fromHtml(label->text()).toPlainText();
  int widest = 0;
  for (const QString& line : plain.split('\n')) widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
  // A longest line of 120 pixels gives a minimum of 124, while one of 500 is held at 380. The cap
  // keeps the minimum from exceeding the maximum set in MakeBubbleText.
  label->setMinimumWidth(std::min(widest + 4, kBubbleMaxTextWidth));
}

BubbleIconButton::BubbleIconButton(const std::string& iconName, QWidget* parent, int iconSize) : QToolButton(parent) {
  setAutoRaise(true);
  setCursor(Qt::PointingHandCursor);
  // Adds the layout's margin of 6 on both sides: an icon of 16 makes a button of 28.
  setFixedSize(iconSize + 12, iconSize + 12);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  _icon = new UI::Controls::ThemedImage(this);
  _icon->setFixedSize(iconSize, iconSize);
  _icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(_icon);
  SetIconName(iconName);
}

void BubbleIconButton::SetIconName(const std::string& iconName) {
  _icon->SetImageConfiguration(Foundation::ThemedImageConfiguration(iconName, Foundation::EnumImageType::DarkLight));
}

}  // namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl
