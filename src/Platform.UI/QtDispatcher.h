#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <QElapsedTimer>
#include <QPointer>

#include "Core/Dispatcher.h"

class QObject;
class QTimer;

namespace Korvane::Platform::UI {

// The UI dispatcher on the Qt event loop of the thread that creates it. Post, PostDelayed and
// Cancel may be called from any thread; work and timers always run on the UI thread.
class QtDispatcher : public IDispatcher {
public:
  QtDispatcher();
  ~QtDispatcher() override;
  QtDispatcher(const QtDispatcher&) = delete;
  QtDispatcher& operator=(const QtDispatcher&) = delete;

  void Post(std::function<void()> work) override;
  TimerId PostDelayed(std::int64_t delayMs, std::function<void()> work) override;
  void Cancel(TimerId timer) override;
  std::chrono::milliseconds Now() const override;
  bool HasThreadAccess() const override;

  // Timers started and not yet run or cancelled (UI thread).
  std::size_t PendingTimerCount() const;

private:
  void StartTimer(TimerId id, std::int64_t delayMs, std::function<void()> work);
  void StopTimer(TimerId id);

  struct PendingTimer {
    QTimer* timer = nullptr;
    std::function<void()> work;
  };

  // Owns the timers; queued work is delivered to it, so work posted after it is gone is dropped.
  QObject* _context;
  QElapsedTimer _clock;
  std::atomic<TimerId> _lastTimer{0};
  std::map<TimerId, PendingTimer> _timers;  // UI thread only
};

}  // namespace Korvane::Platform::UI
