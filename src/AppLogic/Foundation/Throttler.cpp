/*
 * Limits how often an action runs by means of a delayed task on the current dispatcher. A pending
 * timer marks the running period: a trigger during it only sets a flag, and the timer's callback
 * turns that flag into one new trigger. With a period of 100, triggers at 0, 30 and 60 run the
 * action at 0 and about 100, and the second run opens a period of its own.
 */
#include "AppLogic/Foundation/Throttler.h"

namespace Korvane::Foundation {

Throttler::Throttler(int periodMillisec, std::function<void()> action)
    : _state(std::make_shared<State>()) {
  _state->_periodMillisec = periodMillisec;
  _state->_action = std::move(action);
}

Throttler::~Throttler() { Dispose(); }

void Throttler::Trigger() { Trigger(_state); }

void Throttler::Trigger(const std::shared_ptr<State>& state) {
  if (state->_timer) {
    state->_hasThrottledTrigger = true;
    return;
  }
  state->_dispatcher = Dispatcher::Current();
  // No UI dispatcher any more: the application is ending, and there is nothing left to refresh.
  if (!state->_dispatcher) return;
  // The callback holds the state weakly, so a queued timer neither keeps it alive nor touches it
  // after the Throttler is gone.
  std::weak_ptr<State> weak = state;
  state->_timer = state->_dispatcher->PostDelayed(state->_periodMillisec, [weak] {
    auto alive = weak.lock();
    if (!alive) return;
    // Must be cleared before Trigger(alive), which would otherwise see a period still running and
    // only set the flag again.
    alive->_timer.reset();
    if (alive->_hasThrottledTrigger) {
      alive->_hasThrottledTrigger = false;
      Trigger(alive);
    }
  });
  // Runs after the timer is set, so a trigger made by the action itself is deferred instead of
  // recursing.
  if (state->_action) state->_action();
}

void Throttler::Dispose() {
  if (_state->_timer && _state->_dispatcher) _state->_dispatcher->Cancel(*_state->_timer);
  _state->_timer.reset();
}

}  // namespace Korvane::Foundation
