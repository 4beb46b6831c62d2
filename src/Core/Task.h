#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Korvane {

// Where an exception that escapes fire-and-forget work goes (crash reporting installs itself
// here at start-up). The default writes the exception to standard error and terminates.
using UnhandledExceptionHandler = std::function<void(std::exception_ptr)>;
// Installs `handler` (none restores the default) and answers the one it replaces.
UnhandledExceptionHandler SetUnhandledExceptionHandler(UnhandledExceptionHandler handler);
void ReportUnhandledException(std::exception_ptr error);

template <typename T>
class Task;
template <typename T>
class TaskCompletionSource;

namespace detail {

template <typename T>
using StoredType = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// Shared by a task, its producer (a coroutine or a completion source) and its awaiters.
// When every producer is gone without completing it, the task is abandoned: the coroutines
// that await it can never resume, so they are destroyed (which abandons their own tasks in turn).
template <typename T>
class TaskState {
public:
  using Value = StoredType<T>;

  bool IsCompleted() const {
    std::lock_guard lock(_mutex);
    return _completed;
  }
  bool IsAbandoned() const {
    std::lock_guard lock(_mutex);
    return _abandoned;
  }

  // Registers `waiter`; answers false when the task is already complete (resume at once).
  bool AddWaiter(std::coroutine_handle<> waiter) {
    std::unique_lock lock(_mutex);
    if (_completed) return false;
    if (_abandoned) {
      lock.unlock();
      waiter.destroy();
      return true;
    }
    _waiters.push_back(waiter);
    return true;
  }

  using Result = std::variant<std::monostate, Value, std::exception_ptr>;
  static Result ErrorResult(std::exception_ptr error) { return Result(std::in_place_index<2>, error); }

  bool TryComplete(Result result) {
    std::vector<std::coroutine_handle<>> waiters;
    {
      std::lock_guard lock(_mutex);
      if (_completed || _abandoned) return false;
      _completed = true;
      _result = std::move(result);
      waiters.swap(_waiters);
    }
    for (auto waiter : waiters) waiter.resume();
    return true;
  }

  void Abandon() {
    std::vector<std::coroutine_handle<>> waiters;
    {
      std::lock_guard lock(_mutex);
      if (_completed || _abandoned) return;
      _abandoned = true;
      waiters.swap(_waiters);
    }
    for (auto waiter : waiters) waiter.destroy();
  }

  std::exception_ptr Error() const {
    std::lock_guard lock(_mutex);
    if (auto* error = std::get_if<2>(&_result)) return *error;
    return nullptr;
  }

  // The result for one awaiter: a copy when T can be copied, else moved out (one awaiter only).
  Value TakeValue() {
    std::lock_guard lock(_mutex);
    if (auto* error = std::get_if<2>(&_result)) std::rethrow_exception(*error);
    auto* value = std::get_if<1>(&_result);
    if (!value) throw std::logic_error("Task has no result yet");
    if constexpr (std::is_copy_constructible_v<Value>)
      return *value;
    else
      return std::move(*value);
  }

private:
  mutable std::mutex _mutex;
  bool _completed = false;
  bool _abandoned = false;
  std::variant<std::monostate, Value, std::exception_ptr> _result;
  std::vector<std::coroutine_handle<>> _waiters;
};

template <typename T>
class PromiseBase {
public:
  PromiseBase() : _state(std::make_shared<TaskState<T>>()) {}
  PromiseBase(const PromiseBase&) = delete;
  ~PromiseBase() {
    // Destroyed before finishing: an abandoned coroutine (see TaskState).
    if (_state) _state->Abandon();
  }

  std::suspend_never initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> self) noexcept {
      auto& promise = self.promise();
      auto state = std::move(promise._state);
      auto result = std::move(promise._result);
      self.destroy();
      state->TryComplete(std::move(result));
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }

  void unhandled_exception() { _result.template emplace<2>(std::current_exception()); }

protected:
  std::shared_ptr<TaskState<T>> _state;
  std::variant<std::monostate, StoredType<T>, std::exception_ptr> _result;
};

}  // namespace detail

// An asynchronous operation that starts at once (like a C# task). It carries a value or an
// exception, may be awaited by several coroutines, and keeps running when the Task object is dropped.
template <typename T = void>
class Task {
public:
  using State = detail::TaskState<T>;

  struct promise_type : detail::PromiseBase<T> {
    Task get_return_object() { return Task(this->_state); }
    template <typename U>
    void return_value(U&& value) {
      this->_result.template emplace<1>(std::forward<U>(value));
    }
  };

  Task() = default;
  explicit Task(std::shared_ptr<State> state) : _state(std::move(state)) {}

  static Task FromResult(T value) {
    auto state = std::make_shared<State>();
    state->TryComplete(std::variant<std::monostate, T, std::exception_ptr>(std::in_place_index<1>, std::move(value)));
    return Task(std::move(state));
  }
  static Task FromException(std::exception_ptr error) {
    auto state = std::make_shared<State>();
    state->TryComplete(State::ErrorResult(error));
    return Task(std::move(state));
  }

  bool IsValid() const { return static_cast<bool>(_state); }
  bool IsCompleted() const { return _state && _state->IsCompleted(); }
  bool IsFaulted() const { return IsCompleted() && _state->Error() != nullptr; }
  // The value of a completed task (rethrows its exception). For tests and completed tasks only.
  T Result() const { return _state->TakeValue(); }

  auto operator co_await() const noexcept {
    struct Awaiter {
      std::shared_ptr<State> state;
      bool await_ready() const { return state->IsCompleted(); }
      bool await_suspend(std::coroutine_handle<> waiter) { return state->AddWaiter(waiter); }
      T await_resume() { return state->TakeValue(); }
    };
    return Awaiter{_state};
  }

private:
  std::shared_ptr<State> _state;
};

template <>
class Task<void> {
public:
  using State = detail::TaskState<void>;

  struct promise_type : detail::PromiseBase<void> {
    Task get_return_object() { return Task(this->_state); }
    void return_void() { this->_result.emplace<1>(); }
  };

  Task() = default;
  explicit Task(std::shared_ptr<State> state) : _state(std::move(state)) {}

  static Task CompletedTask() {
    auto state = std::make_shared<State>();
    state->TryComplete(std::variant<std::monostate, std::monostate, std::exception_ptr>(std::in_place_index<1>));
    return Task(std::move(state));
  }
  static Task FromException(std::exception_ptr error) {
    auto state = std::make_shared<State>();
    state->TryComplete(State::ErrorResult(error));
    return Task(std::move(state));
  }

  bool IsValid() const { return static_cast<bool>(_state); }
  bool IsCompleted() const { return _state && _state->IsCompleted(); }
  bool IsFaulted() const { return IsCompleted() && _state->Error() != nullptr; }
  void Result() const { _state->TakeValue(); }

  auto operator co_await() const noexcept {
    struct Awaiter {
      std::shared_ptr<State> state;
      bool await_ready() const { return state->IsCompleted(); }
      bool await_suspend(std::coroutine_handle<> waiter) { return state->AddWaiter(waiter); }
      void await_resume() { state->TakeValue(); }
    };
    return Awaiter{_state};
  }

private:
  std::shared_ptr<State> _state;
};

// Turns a completion callback into a task. Copies share one task; when the last copy goes away
// without a result, the task is abandoned (its awaiters are destroyed, never resumed).
template <typename T = void>
class TaskCompletionSource {
public:
  TaskCompletionSource() : _core(std::make_shared<Core>()) {}

  Korvane::Task<T> Task() const { return Korvane::Task<T>(_core->state); }

  template <typename U = T>
    requires(!std::is_void_v<U>)
  bool TrySetResult(U value) {
    return _core->state->TryComplete(
        std::variant<std::monostate, T, std::exception_ptr>(std::in_place_index<1>, std::move(value)));
  }
  template <typename U = T>
    requires std::is_void_v<U>
  bool TrySetResult() {
    return _core->state->TryComplete(
        std::variant<std::monostate, std::monostate, std::exception_ptr>(std::in_place_index<1>));
  }
  template <typename... A>
  void SetResult(A&&... value) {
    if (!TrySetResult(std::forward<A>(value)...)) throw std::logic_error("Task already completed");
  }
  bool TrySetException(std::exception_ptr error) { return _core->state->TryComplete(detail::TaskState<T>::ErrorResult(error)); }
  void SetException(std::exception_ptr error) {
    if (!TrySetException(error)) throw std::logic_error("Task already completed");
  }

private:
  struct Core {
    std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
    ~Core() { state->Abandon(); }
  };
  std::shared_ptr<Core> _core;
};

// Return type of event handlers that do asynchronous work (C# `async void`). It starts at once;
// an exception that escapes it goes to the unhandled-exception handler.
struct FireAndForget {
  struct promise_type {
    FireAndForget get_return_object() { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { ReportUnhandledException(std::current_exception()); }
  };
};

}  // namespace Korvane
