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
// remove handlers (itself included) while it runs. Its state is made by the first handler added:
// an event nobody listens to (most of a large tree's rows' events) costs a pointer to make, raise
// and destroy.
template <typename... Args>
class Event {
public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  EventToken Add(Handler handler) {
    State& state = EnsureState();
    std::lock_guard lock(state.mutex);
    auto next = state.handlers ? std::make_shared<List>(*state.handlers) : std::make_shared<List>();
    EventToken token = ++state.lastToken;
    next->push_back({token, std::make_shared<Handler>(std::move(handler))});
    state.handlers = std::move(next);
    state.version.fetch_add(1, std::memory_order_release);
    return token;
  }

  void Remove(EventToken token) {
    if (State* state = _state.load(std::memory_order_acquire)) state->Remove(token);
  }

  [[nodiscard]] Subscription Subscribe(Handler handler) {
    EventToken token = Add(std::move(handler));
    std::weak_ptr<State> weak = _state.load(std::memory_order_acquire)->weak_from_this();
    return Subscription([weak, token] {
      if (auto state = weak.lock()) state->Remove(token);
    });
  }

  bool HasHandlers() const { return HandlerCount() != 0; }

  std::size_t HandlerCount() const {
    State* state = _state.load(std::memory_order_acquire);
    if (!state) return 0;
    std::lock_guard lock(state->mutex);
    return state->handlers ? state->handlers->size() : 0;
  }

  void Raise(Args... args) const {
    State* state = _state.load(std::memory_order_acquire);
    if (!state) return;
    std::shared_ptr<const List> snapshot;
    {
      std::lock_guard lock(state->mutex);
      snapshot = state->handlers;
    }
    if (!snapshot) return;
    for (const auto& entry : *snapshot) (*entry.handler)(args...);
  }

  void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

  // Raises `count` times, the i-th with the arguments argsAt(i) returns as a tuple: the same as
  // that many Raise calls (a handler added or removed meanwhile hears the rest or not), with one
  // lock for the whole burst while the handlers stay as they are. argsAt is not called for a
  // raise that no handler hears.
  template <typename ArgsAt>
  void RaiseEach(std::size_t count, ArgsAt&& argsAt) const {
    State* state = nullptr;
    std::shared_ptr<const List> snapshot;
    std::uint64_t version = 0;
    bool taken = false;
    for (std::size_t i = 0; i < count; ++i) {
      if (!state) state = _state.load(std::memory_order_acquire);
      if (!state) continue;
      if (!taken || state->version.load(std::memory_order_acquire) != version) {
        std::lock_guard lock(state->mutex);
        snapshot = state->handlers;
        version = state->version.load(std::memory_order_relaxed);
        taken = true;
      }
      if (!snapshot || snapshot->empty()) continue;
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
  struct State : std::enable_shared_from_this<State> {
    mutable std::mutex mutex;
    std::shared_ptr<const List> handlers;  // none: no handler yet
    EventToken lastToken = 0;
    std::atomic<std::uint64_t> version = 0;  // counts changes of the handler list

    void Remove(EventToken token) {
      std::lock_guard lock(mutex);
      if (!handlers) return;
      auto next = std::make_shared<List>();
      next->reserve(handlers->size());
      for (const auto& entry : *handlers)
        if (entry.token != token) next->push_back(entry);
      handlers = std::move(next);
      version.fetch_add(1, std::memory_order_release);
    }
  };

  // The first handler's adders may race: one state wins, the others' go.
  State& EnsureState() {
    if (State* state = _state.load(std::memory_order_acquire)) return *state;
    auto made = std::make_shared<State>();
    State* expected = nullptr;
    if (!_state.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel, std::memory_order_acquire))
      return *expected;
    // Only the winner writes the owner; the others reach the state through _state alone.
    _owner = std::move(made);
    return *_owner;
  }

  std::atomic<State*> _state = nullptr;
  std::shared_ptr<State> _owner;
};

}  // namespace Korvane
