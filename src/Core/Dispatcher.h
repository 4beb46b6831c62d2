#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace Korvane {

using TimerId = std::uint64_t;

// Runs work on the one UI thread. Post and PostDelayed may be called from any thread.
class IDispatcher {
public:
  virtual ~IDispatcher() = default;

  virtual void Post(std::function<void()> work) = 0;
  // Runs `work` once after `delayMs`; the answer cancels it through Cancel.
  virtual TimerId PostDelayed(std::int64_t delayMs, std::function<void()> work) = 0;
  // Cancels a delayed work item that has not run yet; its callable is dropped.
  virtual void Cancel(TimerId timer) = 0;
  // The dispatcher's clock: milliseconds since an arbitrary start.
  virtual std::chrono::milliseconds Now() const = 0;
  virtual bool HasThreadAccess() const = 0;
};

// The process-wide UI dispatcher. Installed once at start-up; tests install a ManualDispatcher.
class Dispatcher {
public:
  static std::shared_ptr<IDispatcher> Current();
  static void SetCurrent(std::shared_ptr<IDispatcher> dispatcher);
};

}  // namespace Korvane
