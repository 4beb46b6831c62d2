#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "Core/Task.h"

namespace Korvane::App {

// Opens web pages in the user's browser.
class BrowserHandler {
public:
  // False until the launch allows it (test launches open nothing).
  static inline std::atomic<bool> ShouldOpenURLs = false;

  // False for no address; true without opening anything while ShouldOpenURLs is false;
  // otherwise whether the system launcher took the address.
  static Task<bool> OpenURL(std::optional<std::string> url);
};

}  // namespace Korvane::App
