/*
 * Posts an action to the dispatcher and returns a task that the queued lambda settles. An
 * exception from the action ends up in that task instead of escaping into the dispatcher.
 */
#include "AppLogic/Foundation/CoreDispatcherTrampoline.h"

namespace Korvane::Foundation {

CoreDispatcherTrampoline::CoreDispatcherTrampoline(std::shared_ptr<IDispatcher> dispatcher)
    : _coreDispatcher(std::move(dispatcher)) {}

Task<void> CoreDispatcherTrampoline::RunAsync(std::function<void()> action) {
  TaskCompletionSource<void> completion;
  // The lambda owns the action, since RunAsync does not wait for it.
  _coreDispatcher->Post([completion, action = std::move(action)]() mutable {
    try {
      action();
      completion.TrySetResult();
    } catch (...) {
      completion.TrySetException(std::current_exception());
    }
  });
  return completion.Task();
}

}  // namespace Korvane::Foundation
