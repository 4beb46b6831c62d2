/*
 * Draws a circular track with an accent arc over it, either a determinate share of the circle or a
 * turning segment. The setters and the show and hide events feed UpdateTimer, which decides
 * whether the animation runs. Each timer tick moves the shared angle on and requests a repaint,
 * and paintEvent reads the state without changing it.
 */
#include "Platform.UI/ProgressRing.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "Platform.UI/ApplicationStyle.h"

namespace Korvane::Platform::UI {

ProgressRing::ProgressRing(QWidget* parent) : QWidget(parent) {
  setObjectName("ProgressRing");
  _timer.setInterval(16);
  connect(&_timer, &QTimer::timeout, this, [this] {
    // Six degrees every 16 ms makes 60 ticks a turn, so about one second; the modulo keeps the
    // angle within 0 to 359.
    _angle = (_angle + 6) % 360;
    update();
  });
}

void ProgressRing::SetIsActive(bool value) {
  _isActive = value;
  UpdateTimer();
  update();
}

void ProgressRing::SetValue(double value) {
  // NaN is handled first because clamp would let it through to the arc computation.
  _value = std::isnan(value) ? 0 : std::clamp(value, 0.0, 100.0);
  update();
}

void ProgressRing::SetIsIndeterminate(bool value) {
  _isIndeterminate = value;
  UpdateTimer();
  update();
}

void ProgressRing::UpdateTimer() {
  // Only an indeterminate ring moves by itself; a determinate one shows its value.
  bool run = _isActive && _isIndeterminate && isVisible();
  // A running timer is left alone, since starting it again would restart its interval.
  if (run && !_timer.isActive()) _timer.start();
  if (!run) _timer.stop();
}

void ProgressRing::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  UpdateTimer();
}

void ProgressRing::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  UpdateTimer();
}

void ProgressRing::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The 6 pixels taken off leave 3 on each side, enough for the half of the 4-pixel pen that falls
  // outside the ellipse.
  int side = std::min(width(), height()) - 6;
  QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  QColor track = palette().color(QPalette::Mid);
  track.setAlpha(90);
  painter.setPen(QPen(track, 4));
  painter.drawEllipse(ring);
  painter.setPen(QPen(ApplicationStyle::Accent(), 4, Qt::SolidLine, Qt::RoundCap));
  if (_isIndeterminate) {
    if (_isActive) painter.drawArc(ring, (90 - _angle) * 16, -100 * 16);
  } else {
    // Qt measures arcs in sixteenths of a degree, counterclockwise from three o'clock, so 90 * 16
    // is the top and a negative span runs clockwise. A value of 25 gives -1440, a quarter turn.
    painter.drawArc(ring, 90 * 16, int(-_value / 100.0 * 360 * 16));
  }
}

}  // namespace Korvane::Platform::UI
