#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace Korvane {

using EventToken = std::uint64_t;

// Removes one handler from an event when destroyed. Safe to outlive the event.
class Subscription {
public:
  Subscription() = default;
  explicit Subscription(std::function<void()> remove) : _remove(std::move(remove)) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& other) noexcept : _remove(std::exchange(other._remove, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      _remove = std::exchange(other._remove, nullptr);
    }
    return *this;
  }
  ~Subscription() { Reset(); }

  void Reset() {
    if (auto remove = std::exchange(_remove, nullptr)) remove();
  }
  explicit operator bool() const { return static_cast<bool>(_remove); }

private:
  std::function<void()> _remove;
};

// A multicast event. Adding and removing are safe from any thread; raising runs the handlers
// synchronously on the caller's thread over a snapshot of the list, so a handler may add or
// remove handlers (itself included) while it runs.
template <typename... Args>
class Event {
public:
  using Handler = std::function<void(Args...)>;

  Event() : _state(std::make_shared<State>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  EventToken Add(Handler handler) {
    std::lock_guard lock(_state->mutex);
    auto next = std::make_shared<List>(*_state->handlers);
    EventToken token = ++_state->lastToken;
    next->push_back({token, std::make_shared<Handler>(std::move(handler))});
    _state->handlers = std::move(next);
    _state->version.fetch_add(1, std::memory_order_release);
    return token;
  }

  void Remove(EventToken token) { _state->Remove(token); }

  [[nodiscard]] Subscription Subscribe(Handler handler) {
    EventToken token = Add(std::move(handler));
    std::weak_ptr<State> weak = _state;
    return Subscription([weak, token] {
      if (auto state = weak.lock()) state->Remove(token);
    });
  }

  bool HasHandlers() const {
    std::lock_guard lock(_state->mutex);
    return !_state->handlers->empty();
  }

  std::size_t HandlerCount() const {
    std::lock_guard lock(_state->mutex);
    return _state->handlers->size();
  }

  void Raise(Args... args) const {
    std::shared_ptr<const List> snapshot;
    {
      std::lock_guard lock(_state->mutex);
      snapshot = _state->handlers;
    }
    for (const auto& entry : *snapshot) (*entry.handler)(args...);
  }

  void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

  // Raises `count` times, the i-th with the arguments argsAt(i) returns as a tuple: the same as
  // that many Raise calls (a handler added or removed meanwhile hears the rest or not), with one
  // lock for the whole burst while the handlers stay as they are.
  template <typename ArgsAt>
  void RaiseEach(std::size_t count, ArgsAt&& argsAt) const {
    std::shared_ptr<const List> snapshot;
    std::uint64_t version = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!snapshot || _state->version.load(std::memory_order_acquire) != version) {
        std::lock_guard lock(_state->mutex);
        snapshot = _state->handlers;
        version = _state->version.load(std::memory_order_relaxed);
      }
      auto args = argsAt(i);
      for (const auto& entry : *snapshot) std::apply(*entry.handler, args);
    }
  }

private:
  struct Entry {
    EventToken token;
    std::shared_ptr<Handler> handler;
  };
  using List = std::vector<Entry>;
  struct State {
    mutable std::mutex mutex;
    std::shared_ptr<const List> handlers = std::make_shared<List>();
    EventToken lastToken = 0;
    std::atomic<std::uint64_t> version = 0;  // counts changes of the handler list

    void Remove(EventToken token) {
      std::lock_guard lock(mutex);
      auto next = std::make_shared<List>();
      next->reserve(handlers->size());
      for (const auto& entry : *handlers)
        if (entry.token != token) next->push_back(entry);
      handlers = std::move(next);
      version.fetch_add(1, std::memory_order_release);
    }
  };
  std::shared_ptr<State> _state;
};

}  // namespace Korvane
