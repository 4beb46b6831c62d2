#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AppLogic/App/IContentDialog.h"
#include "AppLogic/App/IKeyboardController.h"
#include "Core/Event.h"
#include "Core/Task.h"

namespace Korvane::App {

// What a request does when a dialog shown by the manager is already open.
enum class DialogMode : std::int32_t {
  Replace = 0,  // close the open dialog, cancel every waiting request, then show this one
  Enqueue = 1,  // wait for the open dialog and every request queued before, then show this one
  Skip = 2,     // do not show this one
};

// The platform refused a second open dialog.
class ContentDialogConflictException : public std::runtime_error {
public:
  ContentDialogConflictException(const IContentDialog& dialog, std::exception_ptr inner);
  // "ShowAsync was called from <dialog> when <popup child> ... was open".
  static std::string CreateMessage(const IContentDialog& dialog);
  std::exception_ptr InnerException() const { return _inner; }

  // The simple type names of the children of the popups open in the window, in their order;
  // the view layer installs it.
  using OpenPopupsProvider = std::function<std::vector<std::string>()>;
  static void SetOpenPopupsProvider(OpenPopupsProvider provider);

private:
  std::exception_ptr _inner;
};

// The one way the application opens a modal dialog: one at a time, serialised behind an
// asynchronous lock, with a breadcrumb for every request. UI thread only.
class DialogManager {
public:
  DialogManager() = delete;

  using ResultCallback = std::function<void(ContentDialogResult)>;

  // The button the user chose; None when the dialog was not shown (skipped or cancelled).
  static Task<ContentDialogResult> ShowAsync(std::shared_ptr<IContentDialog> dialog, DialogMode mode);
  // True when the dialog was shown (after `callback` has run with its result).
  static Task<bool> TryShowAsync(std::shared_ptr<IContentDialog> dialog, DialogMode mode, ResultCallback callback = {});
  // Hides the open dialog; every request still waiting for its turn gives up.
  static void DismissDialogs();
  static bool IsDialogOpen();
  // Completes when the dialog open now has closed; at once when none is open.
  static Task<void> WaitForDialogCloseAsync();
  // None restores the do-nothing controller.
  static void SetKeyboardController(std::shared_ptr<IKeyboardController> controller);

  static Korvane::Event<>& DismissDialogsRequested();

#if KORVANE_INTERNAL_BUILD
  // A fresh manager (tests): no dialog, a free lock, the do-nothing keyboard controller.
  static void ResetForTesting();
#endif
};

}  // namespace Korvane::App
