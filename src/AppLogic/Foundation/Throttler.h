#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Core/Dispatcher.h"

namespace Korvane::Foundation {

// Runs an expensive refresh at most once per period: at once on the first trigger of a burst,
// and once more at the end of the period when further triggers came meanwhile.
// Used on the UI thread only.
class Throttler {
public:
  Throttler(int periodMillisec, std::function<void()> action);
  ~Throttler();
  Throttler(const Throttler&) = delete;
  Throttler& operator=(const Throttler&) = delete;

  void Trigger();
  void Dispose();

private:
  struct State {
    int _periodMillisec = 0;
    std::function<void()> _action;
    bool _hasThrottledTrigger = false;
    std::optional<TimerId> _timer;
    std::shared_ptr<IDispatcher> _dispatcher;
  };
  static void Trigger(const std::shared_ptr<State>& state);
  std::shared_ptr<State> _state;
};

}  // namespace Korvane::Foundation
