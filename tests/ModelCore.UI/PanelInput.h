/*
 * Builds mouse, touch, pen, key and wheel events and delivers them to a widget for tests. Apart
 * from TouchDrag, which goes through QTest's touch sequences, the helpers make the event on the
 * stack and pass it to sendEvent, so the widget's handlers have run before the call returns. The
 * drag helpers send a press, evenly spaced moves and a release, and call an optional function
 * after each move, where a test can draw frames or advance its clock.
 */
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

#include <functional>

#include "TestSupport/PointerDevices.h"

namespace Korvane::Testing {

// Input sent straight to a widget, as Qt delivers it, for the render panel's tests.
inline void SendMouse(QWidget* to, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
  // `button` is the one that caused the event and `held` the state after it, so a press lists its
  // button in both and a release passes no held button.
  QMouseEvent event(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(to, &event);
}

// A press at `from`, `steps` moves to `to` (calling `between` after each), a release there.
inline void MouseDrag(QWidget* to, QPointF from, QPointF target, Qt::MouseButton button, int steps = 6,
                      const std::function<void()>& between = {}) {
  SendMouse(to, QEvent::MouseButtonPress, from, button, button);
  for (int step = 1; step <= steps; ++step) {
    // With 6 steps from x = 0 to 60 the moves land at 10, 20 and so on to 60. The cast matters:
    // integer division would give 0 until the last step.
    SendMouse(to, QEvent::MouseMove, from + (target - from) * (double(step) / steps), Qt::NoButton, button);
    if (between) between();
  }
  SendMouse(to, QEvent::MouseButtonRelease, target, button, Qt::NoButton);
}

inline void MouseClick(QWidget* to, QPointF at, Qt::MouseButton button) {
  SendMouse(to, QEvent::MouseButtonPress, at, button, button);
  SendMouse(to, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// Straight to the widget: the point's own position stays unset (Qt maps only what it routes).
inline bool SendTouch(QWidget* to, QEvent::Type type, int id, QEventPoint::State state, QPointF at) {
  QEventPoint point(id, state, at, to->mapToGlobal(at));
  QTouchEvent event(type, TestTouchScreen(), Qt::NoModifier, {point});
  QCoreApplication::sendEvent(to, &event);
  return event.isAccepted();
}

// Through the window system, as a touch screen delivers it (positions mapped to the widget).
inline void TouchDrag(QWidget* to, QPoint from, QPoint target, int steps = 6, const std::function<void()>& between = {}) {
  static QPointingDevice* const device = QTest::createTouchDevice();
  // The sequence is a temporary that sends its points when destroyed, so each such statement
  // delivers one touch update.
  QTest::touchEvent(to, device).press(0, from, to);
  for (int step = 1; step <= steps; ++step) {
    // Multiplied before dividing, because QPoint rounds: over 50 pixels in 6 steps the first move
    // is at 8 and the last exactly at 50, not 48.
    QTest::touchEvent(to, device).move(0, from + (target - from) * step / steps, to);
    if (between) between();
  }
  QTest::touchEvent(to, device).release(0, target, to);
}

inline void SendTablet(QWidget* to, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
  // Pressure follows the held buttons: 0.6 while the tip is down, 0 on the release.
  QTabletEvent event(type, TestPen(), at, to->mapToGlobal(at), held ? 0.6 : 0.0, 0.f, 0.f, 0.f, 0.0, 0.f,
                     Qt::NoModifier, Qt::LeftButton, held);
  QCoreApplication::sendEvent(to, &event);
}

inline void PenDrag(QWidget* to, QPointF from, QPointF target, int steps = 6, const std::function<void()>& between = {}) {
  SendTablet(to, QEvent::TabletPress, from, Qt::LeftButton);
  for (int step = 1; step <= steps; ++step) {
    SendTablet(to, QEvent::TabletMove, from + (target - from) * (double(step) / steps), Qt::LeftButton);
    if (between) between();
  }
  SendTablet(to, QEvent::TabletRelease, target, Qt::NoButton);
}

inline void SendKey(QWidget* to, int key, QEvent::Type type = QEvent::KeyPress) {
  QKeyEvent event(type, key, Qt::NoModifier);
  QCoreApplication::sendEvent(to, &event);
}

inline void SendWheel(QWidget* to, QPointF at, int degreesTimesEight) {
  // The angle is in eighths of a degree, so 120 stands for 15 degrees.
  QWheelEvent event(at, to->mapToGlobal(at), QPoint(), QPoint(0, degreesTimesEight), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(to, &event);
}

}  // namespace Korvane::Testing
