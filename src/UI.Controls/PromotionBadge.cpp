/*
 * Draws a pill-shaped badge whose size follows its text. Measuring and painting both go through
 * BadgeFont, so the text is drawn in the font its space was reckoned for.
 */
#include "UI.Controls/PromotionBadge.h"

#include <QPainter>

#include <cmath>

namespace Korvane::UI::Controls {

namespace {
QFont BadgeFont(QFont font) {
  // A font sized in pixels reports a point size of -1, hence the fallback to 8; 10 points become
  // 8.5.
  font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 0.85 : 8);
  font.setWeight(QFont::DemiBold);
  return font;
}
}  // namespace

PromotionBadge::PromotionBadge(QWidget* parent) : QWidget(parent) {
  setObjectName("PromotionBadge");
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PromotionBadge::SetText(std::optional<std::string> value) {
  _text = std::move(value);
  // The size policy is fixed, so the parent layout must be told that the hint changed.
  updateGeometry();
  update();
}

void PromotionBadge::SetColor(QColor value) {
  _color = value;
  update();
}

QColor PromotionBadge::TextColor() const {
  // Below half opacity, what lies behind the badge dominates, so the window's text colour is used.
  if (_color.alpha() < 128) return palette().color(QPalette::WindowText);
  // Relative luminance as for contrast: a light badge takes black text.
  auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  double l = 0.2126 * channel(_color.redF()) + 0.7152 * channel(_color.greenF()) + 0.0722 * channel(_color.blueF());
  // Takes the higher contrast ratio. Pure red has l = 0.2126, giving black 5.25 against 4.0 for
  // white; pure blue has 0.0722, giving 2.4 against 8.6, so white.
  return (l + 0.05) / 0.05 > 1.05 / (l + 0.05) ? QColor(Qt::black) : QColor(Qt::white);
}

QSize PromotionBadge::sizeHint() const {
  QFontMetrics metrics(BadgeFont(font()));
  QString text = QString::fromStdString(_text.value_or(""));
  return {metrics.horizontalAdvance(text) + 14, metrics.height() + 4};
}

void PromotionBadge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(_color);
  // The half-pixel inset keeps the smoothed edge inside the widget.
  QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  painter.setFont(BadgeFont(font()));
  painter.setPen(TextColor());
  painter.drawText(rect(), Qt::AlignCenter, QString::fromStdString(_text.value_or("")));
}

}  // namespace Korvane::UI::Controls
