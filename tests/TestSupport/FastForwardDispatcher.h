#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Core/Dispatcher.h"

namespace Korvane::Testing {

// The running application's dispatcher with a clock the test may move on: posted work and timers
// still run on the application's loop, and AdvanceBy runs at once (on that loop) the timers the
// moved clock makes due. For whole-application tests that would otherwise wait out a page's timer.
class FastForwardDispatcher : public IDispatcher, public std::enable_shared_from_this<FastForwardDispatcher> {
public:
  explicit FastForwardDispatcher(std::shared_ptr<IDispatcher> inner) : _inner(std::move(inner)) {}

  void Post(std::function<void()> work) override { _inner->Post(std::move(work)); }

  TimerId PostDelayed(std::int64_t delayMs, std::function<void()> work) override {
    std::lock_guard lock(_mutex);
    const TimerId id = ++_lastTimer;
    auto& pending = _pending[id];
    pending.due = Now() + std::chrono::milliseconds(delayMs);
    pending.work = std::move(work);
    if (!_holding) pending.inner = Schedule(id, delayMs);
    return id;
  }

  void Cancel(TimerId timer) override {
    std::lock_guard lock(_mutex);
    auto found = _pending.find(timer);
    if (found == _pending.end()) return;
    if (found->second.inner) _inner->Cancel(found->second.inner);
    _pending.erase(found);
  }

  std::chrono::milliseconds Now() const override { return _inner->Now() + std::chrono::milliseconds(_offsetMs.load()); }
  bool HasThreadAccess() const override { return _inner->HasThreadAccess(); }

  // Moves the clock on by `ms`; every timer then due runs on the loop's next turns, in due order.
  void AdvanceBy(std::int64_t ms) {
    std::vector<TimerId> due;
    {
      std::lock_guard lock(_mutex);
      _offsetMs += ms;
      std::multimap<std::chrono::milliseconds, TimerId> byDue;
      for (const auto& [id, pending] : _pending)
        if (pending.due <= Now()) byDue.emplace(pending.due, id);
      for (const auto& [when, id] : byDue) {
        if (auto& inner = _pending[id].inner) _inner->Cancel(std::exchange(inner, 0));
        due.push_back(id);
      }
    }
    for (TimerId id : due)
      _inner->Post([weak = weak_from_this(), id] {
        if (auto self = weak.lock()) self->Run(id);
      });
  }

  // While holding, timers started run only as AdvanceBy makes them due; let go, the rest run on
  // the loop's time again.
  void Hold(bool holding) {
    std::lock_guard lock(_mutex);
    _holding = holding;
    if (holding) return;
    for (auto& [id, pending] : _pending)
      if (!pending.inner) pending.inner = Schedule(id, std::max<std::int64_t>(0, (pending.due - Now()).count()));
  }

  // Timers started and neither run nor cancelled.
  std::size_t PendingTimerCount() const {
    std::lock_guard lock(_mutex);
    return _pending.size();
  }

  const std::shared_ptr<IDispatcher>& Inner() const { return _inner; }

private:
  struct Pending {
    std::chrono::milliseconds due{};
    std::function<void()> work;
    TimerId inner = 0;
  };

  TimerId Schedule(TimerId id, std::int64_t delayMs) {
    return _inner->PostDelayed(delayMs, [weak = weak_from_this(), id] {
      if (auto self = weak.lock()) self->Run(id);
    });
  }

  void Run(TimerId id) {
    std::function<void()> work;
    {
      std::lock_guard lock(_mutex);
      auto found = _pending.find(id);
      if (found == _pending.end()) return;  // cancelled, or already run
      work = std::move(found->second.work);
      _pending.erase(found);
    }
    if (work) work();
  }

  std::shared_ptr<IDispatcher> _inner;
  mutable std::mutex _mutex;
  std::map<TimerId, Pending> _pending;
  TimerId _lastTimer = 0;
  bool _holding = false;
  std::atomic<std::int64_t> _offsetMs{0};
};

}  // namespace Korvane::Testing
