#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

#include "Core/CancellationToken.h"
#include "Core/Dispatcher.h"
#include "Core/Task.h"
#include "Core/ThreadPool.h"

namespace Korvane {

// Completes after `ms` on the UI dispatcher's clock; a cancelled token ends it with
// OperationCanceledException.
Task<void> Delay(std::int64_t ms, CancellationToken token = {});

// Runs `work` on the shared thread pool and completes back on the UI dispatcher (on the
// worker when no dispatcher is installed).
template <typename F, typename R = std::invoke_result_t<F>>
Task<R> RunOnThreadPool(F work) {
  TaskCompletionSource<R> completion;
  auto dispatcher = Dispatcher::Current();
  ThreadPool::Shared().Submit([completion, dispatcher, work = std::move(work)]() mutable {
    auto finish = [completion, dispatcher](auto complete) mutable {
      if (dispatcher)
        dispatcher->Post([complete = std::move(complete)]() mutable { complete(); });
      else
        complete();
    };
    try {
      if constexpr (std::is_void_v<R>) {
        work();
        finish([completion]() mutable { completion.TrySetResult(); });
      } else {
        auto result = work();
        finish([completion, result = std::move(result)]() mutable { completion.TrySetResult(std::move(result)); });
      }
    } catch (...) {
      finish([completion, error = std::current_exception()]() mutable { completion.TrySetException(error); });
    }
  });
  return completion.Task();
}

// An asynchronous mutual exclusion with first-come, first-served waiters. The holder keeps the
// Releaser; dropping it hands the lock to the next waiter, which resumes through the UI
// dispatcher (never inside the releasing code).
class AsyncLock {
  struct State;

public:
  class Releaser {
  public:
    Releaser() = default;
    explicit Releaser(std::shared_ptr<State> state) : _state(std::move(state)) {}
    Releaser(Releaser&& other) noexcept = default;
    Releaser& operator=(Releaser&& other) noexcept {
      if (this != &other) {
        Release();
        _state = std::move(other._state);
      }
      return *this;
    }
    Releaser(const Releaser&) = delete;
    Releaser& operator=(const Releaser&) = delete;
    ~Releaser() { Release(); }
    void Release();

  private:
    std::shared_ptr<State> _state;
  };

  AsyncLock() : _state(std::make_shared<State>()) {}

  Task<Releaser> LockAsync();
  bool IsLocked() const;
  std::size_t WaiterCount() const;

private:
  struct State {
    mutable std::mutex mutex;
    bool locked = false;
    std::deque<TaskCompletionSource<Releaser>> waiters;
  };
  std::shared_ptr<State> _state;
};

}  // namespace Korvane
