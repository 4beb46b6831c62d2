/*
 * Draws a back arrow and the tint behind it. Pointer events set the icon state, each change of
 * size or state asks for a repaint, and painting derives colour and position from the state, the
 * compact flag and the palette. Clicks are left to the base button.
 */
#include "UI.Controls/BackButton.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace Korvane::UI::Controls {

BackButton::BackButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_Hover);
  UpdateSize();
}

void BackButton::SetIsCompact(bool value) {
  _isCompact = value;
  UpdateSize();
}

void BackButton::UpdateSize() {
  setFixedHeight(_isCompact ? 34 : 42);
  _iconMargin = _isCompact ? QMargins(0, -21, 0, 21) : QMargins(0, -8, 0, 8);
  update();
}

void BackButton::SetIconState(const char* state) {
  _iconState = state;
  update();
}

bool BackButton::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: SetIconState(kButtonStatePressed); break;
    // A release falls back to Normal even with the pointer still over the button; the tint returns
    // with the next Enter or press.
    case QEvent::MouseButtonRelease:
    case QEvent::Leave: SetIconState(kButtonStateNormal); break;
    case QEvent::Enter: SetIconState(kButtonStatePointerOver); break;
    default: break;
  }
  return QAbstractButton::event(event);
}

void BackButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (_iconState != kButtonStateNormal && isEnabled()) {
    QColor hover = palette().color(QPalette::WindowText);
    hover.setAlpha(_iconState == kButtonStatePressed ? 40 : 22);
    painter.fillRect(rect(), hover);
  }
  QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
  // The arrow sits in the upper part of the compact button, as its icon margin shifts it.
  double cy = height() / 2.0 + (_isCompact ? -4 : 0);
  double cx = width() / 2.0;
  QPainterPath arrow;
  // At height 34 the compact centre is 17 - 4 = 13, so the arrow head spans 7 to 19; at height 42
  // it spans 15 to 27.
  arrow.moveTo(cx + 7, cy);
  arrow.lineTo(cx - 7, cy);
  arrow.moveTo(cx - 1, cy - 6);
  arrow.lineTo(cx - 7, cy);
  arrow.lineTo(cx - 1, cy + 6);
  painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(arrow);
}

}  // namespace Korvane::UI::Controls
