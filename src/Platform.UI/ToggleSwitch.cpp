/*
 * Draws a fixed-size switch by hand over QAbstractButton, which keeps the checked state and
 * handles mouse and keyboard. Its toggled signal is passed on as the Toggled event, and paintEvent
 * holds no state of its own, reading IsOn, the enabled flag and the focus each time.
 */
#include "Platform.UI/ToggleSwitch.h"

#include <QPainter>

#include "Platform.UI/ApplicationStyle.h"

namespace Korvane::Platform::UI {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setObjectName("ToggleSwitch");
  connect(this, &QAbstractButton::toggled, this, [this](bool on) { Toggled(on); });
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QSizeF track(40, 20);
  QRectF r((width() - track.width()) / 2.0, (height() - track.height()) / 2.0, track.width(), track.height());
  const bool on = IsOn();
  const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
  const QColor ink = palette().color(group, QPalette::WindowText);
  if (on) {
    QColor accent = ApplicationStyle::Accent();
    if (!isEnabled()) accent.setAlpha(110);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
  } else {
    painter.setPen(QPen(ink, 1.2));
    painter.setBrush(Qt::NoBrush);
  }
  // The 1.2 wide pen straddles the outline, so an inset of half that, 0.6, keeps the whole stroke
  // inside the track.
  painter.drawRoundedRect(r.adjusted(0.6, 0.6, -0.6, -0.6), r.height() / 2, r.height() / 2);
  const double knob = r.height() - 8;
  // In a 44 by 22 widget the track starts at (2, 1) and the knob is 12 across, so its centre is x
  // = 32 when on and x = 12 when off, 4 from the track's end.
  QPointF centre(on ? r.right() - 4 - knob / 2 : r.left() + 4 + knob / 2, r.center().y());
  painter.setPen(Qt::NoPen);
  painter.setBrush(on ? QColor(Qt::white) : ink);
  painter.drawEllipse(centre, knob / 2, knob / 2);
  if (hasFocus()) {
    painter.setPen(QPen(ink, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(r.adjusted(-2, -2, 2, 2), r.height() / 2 + 2, r.height() / 2 + 2);
  }
}

}  // namespace Korvane::Platform::UI
