#pragma once

#include <functional>

namespace ModelCore {

// Where the component delivers its events and completion callbacks.
class MTAsyncQueue {
public:
  // Takes the current UI dispatcher; from here on events and completions arrive through it.
  static void InitUIDispatcher();
  static bool HasUIDispatcher();

  // Runs `work` through the UI dispatcher once it is known; before that, at once on the caller's thread.
  static void RunOnUIThread(std::function<void()> work);

  // Forgets the UI dispatcher (tests).
  static void Reset();
};

}  // namespace ModelCore
