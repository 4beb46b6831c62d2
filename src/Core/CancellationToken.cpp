/*
 * Runs the registered callbacks once when a source is cancelled. Registration, removal and
 * cancellation work on one shared state under its mutex, while the callbacks themselves run
 * outside it.
 */
#include "Core/CancellationToken.h"

#include <vector>

namespace Korvane {

void CancellationRegistration::Reset() {
  if (auto state = _state.lock(); state && _id != 0) {
    // Declared before the lock, so it is destroyed after the unlock: the callable's captures may
    // own registrations whose Reset takes the same non-recursive mutex.
    std::function<void()> dropped;
    std::lock_guard lock(state->mutex);
    if (auto found = state->callbacks.find(_id); found != state->callbacks.end()) {
      dropped = std::move(found->second);
      state->callbacks.erase(found);
    }
  }
  _state.reset();
  _id = 0;
}

bool CancellationToken::IsCancellationRequested() const {
  if (!_state) return false;
  std::lock_guard lock(_state->mutex);
  return _state->cancelled;
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
  if (!_state) return {};
  {
    std::lock_guard lock(_state->mutex);
    if (!_state->cancelled) {
      auto id = ++_state->lastId;
      _state->callbacks.emplace(id, std::move(callback));
      return CancellationRegistration(_state, id);
    }
  }
  callback();
  return {};
}

void CancellationTokenSource::Cancel() {
  std::map<std::uint64_t, std::function<void()>> callbacks;
  {
    std::lock_guard lock(_state->mutex);
    if (_state->cancelled) return;
    _state->cancelled = true;
    // Swapped out under the lock and run after it, so a callback may use the token again;
    // ascending ids give registration order.
    callbacks.swap(_state->callbacks);
  }
  for (auto& [id, callback] : callbacks) callback();
}

}  // namespace Korvane
