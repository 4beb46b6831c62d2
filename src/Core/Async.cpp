/*
 * Provides a delay on the UI dispatcher's timer that a token can cut short, and an asynchronous
 * lock with a queue. In Delay the timer and the token's callback compete to complete one shared
 * task. In the lock, a release either clears the flag or passes ownership to the oldest waiter.
 */
#include "Core/Async.h"

#include <stdexcept>

namespace Korvane {

Task<void> Delay(std::int64_t ms, CancellationToken token) {
  // Checked before the dispatcher, so an already cancelled token gives a failed task even where no
  // dispatcher is installed.
  if (token.IsCancellationRequested())
    return Task<void>::FromException(std::make_exception_ptr(OperationCanceledException()));
  auto dispatcher = Dispatcher::Current();
  if (!dispatcher) throw std::logic_error("Delay needs a UI dispatcher");

  // The pending timer owns the completion: when the dispatcher drops the timer unrun, the
  // delay is abandoned and its awaiters are released with it.
  struct Pending {
    TaskCompletionSource<void> completion;
    CancellationRegistration registration;
  };
  auto pending = std::make_shared<Pending>();
  auto task = pending->completion.Task();
  TimerId timer = dispatcher->PostDelayed(ms, [pending]() mutable {
    pending->registration.Reset();
    pending->completion.TrySetResult();
  });
  // Weak, because a strong reference in the token's callback would keep the completion alive after
  // the dispatcher dropped the timer.
  std::weak_ptr<Pending> weak = pending;
  std::weak_ptr<IDispatcher> weakDispatcher = dispatcher;
  pending->registration = token.Register([weak, weakDispatcher, timer] {
    auto alive = weak.lock();
    if (!alive) return;
    auto completion = alive->completion;
    if (auto d = weakDispatcher.lock()) d->Cancel(timer);
    completion.TrySetException(std::make_exception_ptr(OperationCanceledException()));
  });
  return task;
}

void AsyncLock::Releaser::Release() {
  // Emptied first, so a second Release or the destructor does nothing.
  auto state = std::move(_state);
  if (!state) return;
  std::optional<TaskCompletionSource<Releaser>> next;
  {
    std::lock_guard lock(state->mutex);
    if (state->waiters.empty()) {
      state->locked = false;
      return;
    }
    // The locked flag stays true while ownership passes, so a LockAsync call made before the
    // waiter resumes has to queue.
    next = std::move(state->waiters.front());
    state->waiters.pop_front();
  }
  auto handOver = [next = *next, state]() mutable { next.TrySetResult(Releaser(state)); };
  if (auto dispatcher = Dispatcher::Current())
    dispatcher->Post(std::move(handOver));
  else
    handOver();
}

Task<AsyncLock::Releaser> AsyncLock::LockAsync() {
  std::lock_guard lock(_state->mutex);
  if (!_state->locked) {
    _state->locked = true;
    return Task<Releaser>::FromResult(Releaser(_state));
  }
  _state->waiters.emplace_back();
  return _state->waiters.back().Task();
}

bool AsyncLock::IsLocked() const {
  std::lock_guard lock(_state->mutex);
  return _state->locked;
}

std::size_t AsyncLock::WaiterCount() const {
  std::lock_guard lock(_state->mutex);
  return _state->waiters.size();
}

}  // namespace Korvane
