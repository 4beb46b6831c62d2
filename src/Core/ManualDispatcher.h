#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "Core/Dispatcher.h"

namespace Korvane {

// A dispatcher for tests: work runs only when the test asks, on the test's thread, with
// virtual time. Other threads may post (the thread pool completes back here).
class ManualDispatcher : public IDispatcher {
public:
  ManualDispatcher();
  ~ManualDispatcher() override;

  void Post(std::function<void()> work) override;
  TimerId PostDelayed(std::int64_t delayMs, std::function<void()> work) override;
  void Cancel(TimerId timer) override;
  std::chrono::milliseconds Now() const override;
  bool HasThreadAccess() const override;

  // Runs posted work, and timers due at the current virtual time, until none is left.
  // Answers how many items ran.
  std::size_t RunUntilIdle();
  // Moves virtual time forward by `ms`, running every timer in due order on the way.
  std::size_t AdvanceBy(std::int64_t ms);
  // Runs work until `done` answers true, waiting for work posted from other threads for at
  // most `realTimeout` of wall time. Answers whether `done` became true.
  bool RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds realTimeout = std::chrono::seconds(30));

  std::size_t PendingCount() const;  // immediate work plus timers
  std::size_t PendingTimerCount() const;
  // Time until the next timer is due, if one is pending.
  std::optional<std::chrono::milliseconds> NextDueIn() const;

  // Drops every pending item without running it.
  void Clear();

private:
  bool RunOne(bool allowTimers);

  mutable std::mutex _mutex;
  std::condition_variable _posted;
  std::deque<std::function<void()>> _queue;
  std::map<std::pair<std::chrono::milliseconds, TimerId>, std::function<void()>> _timers;
  std::map<TimerId, std::chrono::milliseconds> _timerDue;
  std::chrono::milliseconds _now{0};
  TimerId _lastTimer = 0;
  std::thread::id _owner;
};

}  // namespace Korvane
