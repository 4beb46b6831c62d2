#pragma once

#include <optional>
#include <string>

#include "Core/Task.h"

namespace Korvane::Editor {

// The web pages of the editor's help menu, opened with the system's launcher; its answer is not used.
class HelpLinks {
public:
  HelpLinks() = delete;

  // The help centre's article on keyboard shortcuts.
  static constexpr const char* kKeyboardShortcutsArticle = "/hc/en-us/articles/7874446620060";

  static Task<void> OpenManual();
  static Task<void> OpenKeyboardShortcuts();
  static Task<void> OpenForum();
  // Waits for the address the account service hands out and opens it when it is openable; an
  // address refused leaves a breadcrumb (never the address: it may carry a sign-in token).
  static Task<void> OpenSupportTicketPage(Task<std::optional<std::string>> address);

  // The form the launcher opens: only an absolute https address with a host that parses strictly;
  // anything else is none, so no other scheme (file, a custom protocol) is launched from the
  // service's answer.
  static std::optional<std::string> OpenableSupportAddress(const std::string& address);
};

}  // namespace Korvane::Editor
