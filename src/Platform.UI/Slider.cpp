/*
 * Turns presses, drags and keys on a horizontal track into a double value and paints the result.
 * Input enters through event(), which routes it to OnPointer or OnKeyDown; both change the value
 * through SetValue, which clamps it, snaps it to the step grid, repaints and raises ValueChanged.
 * ValueAt maps a position to a value, and ThumbFraction maps the value back to a position for
 * painting.
 */
#include "Platform.UI/Slider.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QPainter>
#include <QToolTip>

#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/InputAdaptor.h"

namespace Korvane::Platform::UI {

using AppModel::PointerAction;
using AppModel::VirtualKey;

Slider::Slider(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMinimumHeight(32);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A minimum above the maximum shrinks the range to the maximum alone (80 and 50 give 50 to 50), so
// std::clamp never gets a low bound above its high one.
double Slider::Lower() const { return std::min(_minimum, _maximum); }

// Passing the held value through SetValue again can move it and raise ValueChanged. On 0 to 100
// with the value 50, SetMinimum(200) moves it to 100, and SetMaximum(300) after that moves it to
// 200.
void Slider::SetMinimum(double value) {
  _minimum = value;
  SetValue(_value);
  update();
}

void Slider::SetMaximum(double value) {
  _maximum = value;
  SetValue(_value);
  update();
}

void Slider::SetStepFrequency(double value) { _stepFrequency = value; }

void Slider::SetTickFrequency(double value) {
  _tickFrequency = value;
  update();
}

void Slider::SetTickPlacement(Platform::UI::TickPlacement value) {
  _tickPlacement = value;
  update();
}

void Slider::SetValue(double value) {
  if (std::isnan(value)) return;
  double lower = Lower();
  double v = std::clamp(value, lower, Upper());
  double range = Upper() - lower;
  // Steps count from the lower end, not from zero. On 0 to 10 with step 4, the value 10 is 2.5
  // steps, rounds to 3 and gives 12, which std::min brings back to 10. A range that overflows to
  // infinity is clamped but not snapped.
  if (_stepFrequency > 0 && std::isfinite(range) && range > 0) {
    v = std::min(Upper(), lower + std::round((v - lower) / _stepFrequency) * _stepFrequency);
  }
  if (v == _value) return;
  double old = _value;
  _value = v;
  update();
  ValueChanged(old, v);
}

double Slider::ThumbFraction() const {
  double lower = Lower();
  double upper = Upper();
  // Halved so that the difference of the largest doubles stays finite.
  double range = upper / 2 - lower / 2;
  if (!(range > 0)) return 0;
  return std::clamp((_value / 2 - lower / 2) / range, 0.0, 1.0);
}

// At a width of 160 the track starts at 11 and is 138 long, so x = 80 gives the fraction 0.5, or
// 50 on 0 to 100. Positions beyond the track give its ends.
double Slider::ValueAt(double x) const {
  double fraction = std::clamp((x - TrackLeft()) / TrackWidth(), 0.0, 1.0);
  double lower = Lower();
  return 2 * (lower / 2 + fraction * (Upper() / 2 - lower / 2));
}

bool Slider::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
      for (const auto& pointer : InputAdaptor::PointerEventsOf(*event)) OnPointer(pointer);
      event->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (auto key = InputAdaptor::KeyEventOf(*event)) {
        if (key->isPressed) {
          OnKeyDown(*key);
        } else {
          KeyUp(*key);
        }
      }
      event->accept();
      return true;
    case QEvent::Wheel:
      // Left unaccepted, so that Qt offers the wheel to the parent, such as a scroll area.
      event->ignore();
      return true;
    default:
      return QWidget::event(event);
  }
}

void Slider::OnPointer(const AppModel::PointerEvent& pointer) {
  if (pointer.action == PointerAction::Pressed) {
    setFocus(Qt::MouseFocusReason);
    _dragging = true;
    // Raised before the value moves, so a handler can still read the value from before the press.
    PointerPressed(pointer);
    SetValue(ValueAt(pointer.position.x));
  } else if (pointer.action == PointerAction::Moved && _dragging) {
    SetValue(ValueAt(pointer.position.x));
    if (_isThumbToolTipEnabled) QToolTip::showText(mapToGlobal(QPoint(int(pointer.position.x), 0)), QString::number(_value), this);
  } else if (pointer.action == PointerAction::Released) {
    _dragging = false;
    PointerReleased(pointer);
  }
}

void Slider::OnKeyDown(const AppModel::KeyEvent& key) {
  double step = _stepFrequency > 0 ? _stepFrequency : 1;
  switch (key.key) {
    case VirtualKey::Left:
    case VirtualKey::Down:
      SetValue(_value - step);
      break;
    case VirtualKey::Right:
    case VirtualKey::Up:
      SetValue(_value + step);
      break;
    case VirtualKey::Home:
      SetValue(Lower());
      break;
    case VirtualKey::End:
      SetValue(Upper());
      break;
    default:
      break;
  }
}

void Slider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double y = height() / 2.0;
  const double left = TrackLeft();
  const double thumbX = left + ThumbFraction() * TrackWidth();
  QColor rail = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Mid);
  QColor accent = isEnabled() ? ApplicationStyle::Accent() : rail;
  painter.setPen(Qt::NoPen);
  painter.setBrush(rail);
  painter.drawRoundedRect(QRectF(left, y - 2, TrackWidth(), 4), 2, 2);
  painter.setBrush(accent);
  painter.drawRoundedRect(QRectF(left, y - 2, thumbX - left, 4), 2, 2);
  double range = Upper() - Lower();
  if (_tickPlacement != Platform::UI::TickPlacement::None && _tickFrequency > 0 && std::isfinite(range) &&
      range / _tickFrequency <= 200) {
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    // The small allowance keeps the last tick when the sum drifts: three steps of 0.1 add up to
    // slightly more than 0.3.
    for (double t = 0; t <= range + 1e-9; t += _tickFrequency) {
      double x = left + t / range * TrackWidth();
      // Outside and Inline match neither exclusion, so they get ticks on both sides.
      if (_tickPlacement != Platform::UI::TickPlacement::BottomRight) painter.drawLine(QPointF(x, y - 9), QPointF(x, y - 5));
      if (_tickPlacement != Platform::UI::TickPlacement::TopLeft) painter.drawLine(QPointF(x, y + 5), QPointF(x, y + 9));
    }
  }
  painter.setPen(QPen(palette().color(QPalette::Base), 3));
  painter.setBrush(accent);
  painter.drawEllipse(QPointF(thumbX, y), kThumbRadius - 2, kThumbRadius - 2);
  if (hasFocus()) {
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(thumbX, y), kThumbRadius, kThumbRadius);
  }
}

}  // namespace Korvane::Platform::UI
