#pragma once

#include <string>
#include <vector>

#include <QAbstractAnimation>
#include <QAnimationDriver>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"

namespace Korvane::Testing {

// While it lives, animations move only when a test sets their time.
class FrozenAnimationClock {
public:
  FrozenAnimationClock() { _driver.install(); }
  ~FrozenAnimationClock() { _driver.uninstall(); }

private:
  QAnimationDriver _driver;
};

// Animations tick only when the test advances this clock, so none can end while the test settles.
class ManualAnimationDriver : public QAnimationDriver {
public:
  qint64 elapsed() const override { return _ms; }
  void Advance(qint64 ms) {
    _ms += ms;
    advance();
  }

private:
  qint64 _ms = 0;
};

struct PopupBreadCrumbs : Diagnostics::NullBreadCrumbCollector {
  void AddPopupBreadCrumb(const std::string& name) override { popups.push_back(name); }
  void AddPopoverBreadCrumb(const std::string& name) override { popovers.push_back(name); }
  std::vector<std::string> popups;
  std::vector<std::string> popovers;
};

// A left-button mouse event at a point of the screen, sent to `target`.
inline void SendMouseAtGlobal(QWidget* target, QEvent::Type type, QPointF global) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  const QPointF at = target->mapFromGlobal(global);
  QMouseEvent event(type, at, at, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// The same at a point of `target`.
inline void SendMouse(QWidget* target, QEvent::Type type, QPointF at) {
  SendMouseAtGlobal(target, type, target->mapToGlobal(at));
}

}  // namespace Korvane::Testing
