/*
 * Runs posted work and virtual-time timers on whichever thread calls the run methods, one item at
 * a time. Posting and cancelling only edit the containers under the mutex; RunOne takes an item
 * out under the lock and calls it after releasing it, so work may itself post or cancel. Virtual
 * time moves only in AdvanceBy, which steps from one due time to the next. Each timer sits in two
 * maps, one ordered by due time and one looked up by id, which must change together.
 */
#include "Core/ManualDispatcher.h"

namespace Korvane {

ManualDispatcher::ManualDispatcher() : _owner(std::this_thread::get_id()) {}

ManualDispatcher::~ManualDispatcher() { Clear(); }

void ManualDispatcher::Post(std::function<void()> work) {
  {
    std::lock_guard lock(_mutex);
    _queue.push_back(std::move(work));
  }
  _posted.notify_all();
}

TimerId ManualDispatcher::PostDelayed(std::int64_t delayMs, std::function<void()> work) {
  TimerId id;
  {
    std::lock_guard lock(_mutex);
    id = ++_lastTimer;
    // A negative delay counts as zero. The map key pairs the due time with the rising id, so
    // timers due together run in the order they were posted.
    auto due = _now + std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs);
    _timers.emplace(std::make_pair(due, id), std::move(work));
    _timerDue.emplace(id, due);
  }
  _posted.notify_all();
  return id;
}

void ManualDispatcher::Cancel(TimerId timer) {
  std::function<void()> dropped;
  std::lock_guard lock(_mutex);
  auto found = _timerDue.find(timer);
  if (found == _timerDue.end()) return;
  auto entry = _timers.find({found->second, timer});
  dropped = std::move(entry->second);
  _timers.erase(entry);
  _timerDue.erase(found);
  // `dropped` is destroyed after the lock is released (declared first, destroyed last).
}

std::chrono::milliseconds ManualDispatcher::Now() const {
  std::lock_guard lock(_mutex);
  return _now;
}

bool ManualDispatcher::HasThreadAccess() const { return std::this_thread::get_id() == _owner; }

bool ManualDispatcher::RunOne(bool allowTimers) {
  std::function<void()> work;
  {
    std::lock_guard lock(_mutex);
    // Posted work goes first: a due timer waits until the queue is empty.
    if (!_queue.empty()) {
      work = std::move(_queue.front());
      _queue.pop_front();
    } else if (allowTimers && !_timers.empty() && _timers.begin()->first.first <= _now) {
      auto first = _timers.begin();
      work = std::move(first->second);
      _timerDue.erase(first->first.second);
      _timers.erase(first);
    } else {
      return false;
    }
  }
  work();
  return true;
}

std::size_t ManualDispatcher::RunUntilIdle() {
  std::size_t ran = 0;
  while (RunOne(true)) ++ran;
  return ran;
}

std::size_t ManualDispatcher::AdvanceBy(std::int64_t ms) {
  std::chrono::milliseconds target;
  {
    std::lock_guard lock(_mutex);
    target = _now + std::chrono::milliseconds(ms);
  }
  std::size_t ran = RunUntilIdle();
  for (;;) {
    {
      std::lock_guard lock(_mutex);
      if (_timers.empty() || _timers.begin()->first.first > target) {
        _now = target;
        break;
      }
      // Stopping at each due time lets a callback see that time in Now(), and lets timers it adds
      // run in the same call: from 0, AdvanceBy(100) with a timer at 30 that posts another 50
      // later runs them at 30 and 80, then ends at 100.
      _now = _timers.begin()->first.first;
    }
    ran += RunUntilIdle();
  }
  ran += RunUntilIdle();
  return ran;
}

bool ManualDispatcher::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeout) {
  auto deadline = std::chrono::steady_clock::now() + realTimeout;
  for (;;) {
    RunUntilIdle();
    if (done()) return true;
    std::unique_lock lock(_mutex);
    // Virtual time stands still during this wait, so a timer due later does not end it.
    bool ready = _posted.wait_until(lock, deadline, [this] {
      return !_queue.empty() || (!_timers.empty() && _timers.begin()->first.first <= _now);
    });
    if (!ready) {
      // RunUntilIdle takes the same non-recursive mutex, so it must be free here.
      lock.unlock();
      RunUntilIdle();
      return done();
    }
  }
}

std::size_t ManualDispatcher::PendingCount() const {
  std::lock_guard lock(_mutex);
  return _queue.size() + _timers.size();
}

std::size_t ManualDispatcher::PendingTimerCount() const {
  std::lock_guard lock(_mutex);
  return _timers.size();
}

std::optional<std::chrono::milliseconds> ManualDispatcher::NextDueIn() const {
  std::lock_guard lock(_mutex);
  if (_timers.empty()) return std::nullopt;
  auto due = _timers.begin()->first.first;
  return due > _now ? due - _now : std::chrono::milliseconds(0);
}

void ManualDispatcher::Clear() {
  std::deque<std::function<void()>> queue;
  decltype(_timers) timers;
  {
    std::lock_guard lock(_mutex);
    queue.swap(_queue);
    timers.swap(_timers);
    _timerDue.clear();
  }
  // Destroyed outside the lock: dropping a pending resumption may post or cancel.
}

}  // namespace Korvane
