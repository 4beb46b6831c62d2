#pragma once

#include <memory>

#include "AppLogic/Foundation/ICoreDispatcherTrampoline.h"
#include "Core/Dispatcher.h"

namespace Korvane::Foundation {

// Runs actions on the UI dispatcher it was made for, one at a time in queue order.
class CoreDispatcherTrampoline : public ICoreDispatcherTrampoline {
public:
  explicit CoreDispatcherTrampoline(std::shared_ptr<IDispatcher> dispatcher);
  Task<void> RunAsync(std::function<void()> action) override;

private:
  const std::shared_ptr<IDispatcher> _coreDispatcher;
};

}  // namespace Korvane::Foundation
