#pragma once

#include <functional>

#include "Core/Task.h"

namespace Korvane::Foundation {

// Gets an action run on the UI thread, from any thread.
class ICoreDispatcherTrampoline {
public:
  virtual ~ICoreDispatcherTrampoline() = default;
  // Queues `action` on the UI thread; the task completes once it has run (faulted when it threw).
  virtual Task<void> RunAsync(std::function<void()> action) = 0;
};

}  // namespace Korvane::Foundation
