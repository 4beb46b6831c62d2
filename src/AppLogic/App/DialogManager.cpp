/*
 * Shows modal dialogs one at a time. TryShowAsync waits for an asynchronous lock, records the
 * dialog as current, awaits it, runs the callback and then frees the lock for the next request;
 * ShowAsync wraps it to return the chosen button and hold the keyboard capture. Dismissal travels
 * through one event, which hides the open dialog and sets a flag in each waiting request.
 */
#include "AppLogic/App/DialogManager.h"

#include <mutex>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "Core/Async.h"

namespace Korvane::App {

using Diagnostics::BreadCrumbCollector;

namespace {

struct DialogManagerState {
  Korvane::Event<> dismissDialogsRequested;
  AsyncLock semaphoreLock;
  std::shared_ptr<IKeyboardController> nullKeyboardController = std::make_shared<NullKeyboardController>();
  std::shared_ptr<IContentDialog> currentDialog;
  // Initialised from nullKeyboardController, so it must stay declared after it.
  std::shared_ptr<IKeyboardController> keyboardController = nullKeyboardController;
  // Declared last and so destroyed first, while the event it subscribes to still exists.
  Subscription hideOnDismiss;

  DialogManagerState() {
    // Subscribed first, so the open dialog is hidden before waiting requests are cancelled.
    hideOnDismiss = dismissDialogsRequested.Subscribe([this] {
      // The local copy keeps the dialog alive through Hide even if currentDialog is cleared
      // meanwhile.
      if (auto dialog = currentDialog) dialog->Hide();
    });
  }
};

// Returns the pointer by reference so that the whole state can be replaced. References taken from
// State() before that dangle, and TryShowAsync holds one across its awaits, so replace it only
// when no request is running.
std::unique_ptr<DialogManagerState>& StatePointer() {
  static std::unique_ptr<DialogManagerState> state = std::make_unique<DialogManagerState>();
  return state;
}
DialogManagerState& State() { return *StatePointer(); }

std::mutex g_popupsMutex;
ContentDialogConflictException::OpenPopupsProvider g_openPopups;

}  // namespace

ContentDialogConflictException::ContentDialogConflictException(const IContentDialog& dialog, std::exception_ptr inner)
    : std::runtime_error(CreateMessage(dialog)), _inner(std::move(inner)) {}

// The provider is copied under the lock but called outside it, so it may itself call
// SetOpenPopupsProvider without a deadlock.
std::string ContentDialogConflictException::CreateMessage(const IContentDialog& dialog) {
  std::string message = "ShowAsync was called from " + dialog.SimpleName() + " when ";
  OpenPopupsProvider provider;
  {
    std::lock_guard lock(g_popupsMutex);
    provider = g_openPopups;
  }
  if (provider)
    for (const auto& popup : provider()) message += popup + " ";
  return message + "was open";
}

void ContentDialogConflictException::SetOpenPopupsProvider(OpenPopupsProvider provider) {
  std::lock_guard lock(g_popupsMutex);
  g_openPopups = std::move(provider);
}

Korvane::Event<>& DialogManager::DismissDialogsRequested() { return State().dismissDialogsRequested; }

bool DialogManager::IsDialogOpen() { return State().currentDialog != nullptr; }

void DialogManager::DismissDialogs() {
  auto& event = State().dismissDialogsRequested;
  if (event.HasHandlers()) event.Raise();
}

void DialogManager::SetKeyboardController(std::shared_ptr<IKeyboardController> controller) {
  auto& state = State();
  state.keyboardController = controller ? std::move(controller) : state.nullKeyboardController;
}

Task<bool> DialogManager::TryShowAsync(std::shared_ptr<IContentDialog> dialog, DialogMode mode, ResultCallback callback) {
  auto& state = State();
  auto dismiss = std::make_shared<bool>(false);
  BreadCrumbCollector::Instance()->AddDialogBreadCrumb(dialog->QualifiedName());

  if (state.currentDialog) {
    if (mode == DialogMode::Skip) co_return false;
    // Raised before this request subscribes below, so it cancels the earlier waiting requests but
    // not this one.
    if (mode == DialogMode::Replace) DismissDialogs();
  }

  auto cancelOnDismiss = state.dismissDialogsRequested.Subscribe([dismiss] { *dismiss = true; });
  AsyncLock::Releaser releaser = co_await state.semaphoreLock.LockAsync();
  // The flag matters only while waiting; from here on a dismissal reaches this request by hiding
  // its dialog.
  cancelOnDismiss.Reset();
  if (*dismiss) co_return false;

  state.currentDialog = dialog;
  // Failures are stored, not thrown at once, because the current dialog and the lock must be reset
  // on every path after showing.
  std::exception_ptr failure;
  ContentDialogResult result = ContentDialogResult::None;
  try {
    result = co_await dialog->ShowAsync();
  } catch (const std::exception& error) {
    // A conflict is recognised only by "ContentDialog" in the error text; other errors are passed
    // on unchanged.
    if (std::string(error.what()).find("ContentDialog") != std::string::npos)
      failure = std::make_exception_ptr(ContentDialogConflictException(*dialog, std::current_exception()));
    else
      failure = std::current_exception();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure && callback) {
    try {
      // The dialog still counts as open here, so a Skip request made from the callback returns
      // false.
      callback(result);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // Cleared before the lock is handed on, so the next dialog is never taken for closed.
  state.currentDialog = nullptr;
  // Released before rethrowing, so a failed dialog does not hold up the queue.
  releaser.Release();
  if (failure) std::rethrow_exception(failure);
  co_return true;
}

Task<ContentDialogResult> DialogManager::ShowAsync(std::shared_ptr<IContentDialog> dialog, DialogMode mode) {
  // The scope also covers the time spent waiting in the queue.
  KeyboardCaptureScope scope = State().keyboardController->CreateCaptureScope();
  // Stays None when the callback never runs, as for a skipped or cancelled request.
  auto result = std::make_shared<ContentDialogResult>(ContentDialogResult::None);
  ResultCallback storeResult = [result](ContentDialogResult r) { *result = r; };
  Task<bool> shown = TryShowAsync(std::move(dialog), mode, std::move(storeResult));
  co_await shown;
  co_return *result;
}

Task<void> DialogManager::WaitForDialogCloseAsync() {
  // This copy keeps the dialog and its Closed event alive during the wait.
  auto dialog = State().currentDialog;
  if (!dialog) co_return;
  TaskCompletionSource<bool> closed;
  auto subscription = dialog->Closed.Subscribe([closed](ContentDialogResult) mutable { closed.TrySetResult(true); });
  co_await closed.Task();
}

#if KORVANE_INTERNAL_BUILD
void DialogManager::ResetForTesting() { StatePointer() = std::make_unique<DialogManagerState>(); }
#endif

}  // namespace Korvane::App
