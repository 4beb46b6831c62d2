#pragma once
// Running Qt's events in a test or a benchmark until something happened (no gtest here: the
// benchmarks include it too).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <functional>

namespace Korvane::Testing {

// Runs Qt events until `done` answers true. Waits for events (timers included) rather than
// sleeping; gives up after `limitMs` of events without the condition.
// The bound only ends a test that would hang; a loaded machine may need most of it.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int limitMs = 120000) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done() && elapsed.elapsed() < limitMs) {
    QTimer wake;  // bounds each wait, so a condition met outside Qt's events is seen too
    wake.setSingleShot(true);
    wake.start(20);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return done();
}

// Runs Qt events for `ms` (timers fire, posted work runs).
inline void RunEventsFor(int ms) {
  QElapsedTimer elapsed;
  elapsed.start();
  ProcessEventsUntil([&] { return elapsed.elapsed() >= ms; }, ms + 1000);
}

inline void FlushDeferredDeletes() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace Korvane::Testing
