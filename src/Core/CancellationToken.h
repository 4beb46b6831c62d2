/*
 * Lets one side ask for an operation to stop while the other polls, throws or is called back. A
 * source and its tokens share one CancellationState; Register stores a callback there and returns
 * a registration that can remove it. Cancellation is final, as the flag is never cleared.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <mutex>
#include <stdexcept>

namespace Korvane {

class OperationCanceledException : public std::runtime_error {
public:
  OperationCanceledException() : std::runtime_error("The operation was canceled.") {}
};

namespace detail {
struct CancellationState {
  std::mutex mutex;
  bool cancelled = false;
  // Incremented before use, so the first id is 1 and 0 can mean no registration.
  std::uint64_t lastId = 0;
  std::map<std::uint64_t, std::function<void()>> callbacks;
};
}  // namespace detail

// Unregisters a cancellation callback when destroyed.
class CancellationRegistration {
public:
  CancellationRegistration() = default;
  CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
      : _state(std::move(state)), _id(id) {}
  CancellationRegistration(CancellationRegistration&& other) noexcept
      : _state(std::move(other._state)), _id(other._id) {
    // The moved-from object gives up its id, so its destructor unregisters nothing.
    other._id = 0;
  }
  CancellationRegistration& operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
      // The callback held so far is unregistered before the new one is taken over.
      Reset();
      _state = std::move(other._state);
      _id = std::exchange(other._id, 0);
    }
    return *this;
  }
  ~CancellationRegistration() { Reset(); }
  void Reset();

private:
  // Weak, so a registration that outlives the source and its tokens does not keep the state and
  // its callbacks alive.
  std::weak_ptr<detail::CancellationState> _state;
  std::uint64_t _id = 0;
};

class CancellationToken {
public:
  CancellationToken() = default;  // never cancelled
  explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : _state(std::move(state)) {}

  // True for a token made by a source, whether or not it has been cancelled.
  bool CanBeCanceled() const { return static_cast<bool>(_state); }
  bool IsCancellationRequested() const;
  void ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException();
  }
  // Runs `callback` when cancellation is requested (at once when it already was).
  [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

private:
  std::shared_ptr<detail::CancellationState> _state;
};

class CancellationTokenSource {
public:
  CancellationTokenSource() : _state(std::make_shared<detail::CancellationState>()) {}
  CancellationToken Token() const { return CancellationToken(_state); }
  bool IsCancellationRequested() const { return Token().IsCancellationRequested(); }
  void Cancel();

private:
  std::shared_ptr<detail::CancellationState> _state;
};

}  // namespace Korvane
