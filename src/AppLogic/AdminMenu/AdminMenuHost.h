#pragma once

#include <functional>
#include <string>

#include "Core/Task.h"

namespace Korvane::AdminMenu {

// What the pages ask of the application around them. The dialog gives the real ones; each may be
// empty, and an empty Confirm answers no, so nothing that wipes or signs out runs unasked.
struct AdminMenuHost {
  // Asks the user (text keys of the title, the message and the confirming button); true only
  // for that button.
  std::function<Task<bool>(std::string title, std::string message, std::string confirm)> Confirm;
  // Closes an open design the way the editor's back button does.
  std::function<Task<void>()> CloseOpenDesign;
  // Ends the application.
  std::function<void()> ExitApplication;

  Task<bool> Ask(std::string title, std::string message, std::string confirm) const;
};

}  // namespace Korvane::AdminMenu
