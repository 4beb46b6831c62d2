/*
 * Tracks which scopes hold the keyboard, in one process-wide state that is built on first use. A
 * focus event can open a scope for a text field, a scope for an open popup, or both, through
 * whichever controller is set at that moment. The text-field scope ends with the matching
 * lost-focus event, the flyout scope with the popup's Closed event.
 */
#include "AppLogic/App/FocusManager.h"

#include <algorithm>

namespace Korvane::App {

namespace {

struct FocusState {
  // Must stay declared before keyboardController, whose initializer copies it.
  std::shared_ptr<IKeyboardController> nullKeyboardController = std::make_shared<NullKeyboardController>();
  KeyboardCaptureScope keyboardCaptureScope;
  KeyboardCaptureScope flyoutScope;
  std::shared_ptr<IKeyboardController> keyboardController = nullKeyboardController;
  struct WatchedPopup {
    // Weak, so that watching a popup does not keep it alive.
    std::weak_ptr<IFlyoutPopup> popup;
    Subscription closed;
  };
  std::vector<WatchedPopup> watchedPopups;
};

FocusState& State() {
  static FocusState state;
  return state;
}

void OnPopupClosed(IFlyoutPopup* popup) {
  auto& state = State();
  // Popups that died without closing are dropped here too. A popup that got the focus twice has
  // two entries, and both go.
  std::erase_if(state.watchedPopups, [popup](const FocusState::WatchedPopup& watched) {
    auto alive = watched.popup.lock();
    return !alive || alive.get() == popup;
  });
  state.flyoutScope.reset();
}

void HandleFlyoutFocus(const FocusedElement& element) {
  auto popup = element.FlyoutPopup;
  if (!popup || !popup->IsOpen()) return;
  auto& state = State();
  // The new scope opens before the old one closes, so the view never gets the keyboard between.
  KeyboardCaptureScope old = std::move(state.flyoutScope);
  state.flyoutScope = state.keyboardController->CreateCaptureScope();
  old.reset();
  IFlyoutPopup* raw = popup.get();
  // The raw pointer serves only to compare addresses in OnPopupClosed and is never dereferenced.
  state.watchedPopups.push_back({popup, popup->Closed.Subscribe([raw] { OnPopupClosed(raw); })});
}

}  // namespace

void FocusManager::SetKeyboardController(std::shared_ptr<IKeyboardController> controller) {
  auto& state = State();
  // The controller is never null, so scopes are created without a check. Scopes already held stay
  // with the controller that made them.
  state.keyboardController = controller ? std::move(controller) : state.nullKeyboardController;
}

void FocusManager::OnGotFocus(const FocusedElement& newFocusedElement) {
  auto& state = State();
  if (newFocusedElement.IsFocusCapturing) {
    // A scope still held (its lost-focus never came) is given back first, or it would keep the
    // keyboard from the modelling view for good.
    state.keyboardCaptureScope.reset();
    state.keyboardCaptureScope = state.keyboardController->CreateCaptureScope();
  }
  HandleFlyoutFocus(newFocusedElement);
}

void FocusManager::OnLostFocus(const FocusedElement& oldFocusedElement) {
  if (oldFocusedElement.IsFocusCapturing) State().keyboardCaptureScope.reset();
}

bool FocusManager::HoldsKeyboardCaptureScope() { return State().keyboardCaptureScope != nullptr; }
bool FocusManager::HoldsFlyoutScope() { return State().flyoutScope != nullptr; }

#if KORVANE_INTERNAL_BUILD
void FocusManager::ResetForTesting() {
  auto& state = State();
  state.watchedPopups.clear();
  state.keyboardCaptureScope.reset();
  state.flyoutScope.reset();
  state.keyboardController = state.nullKeyboardController;
}
#endif

}  // namespace Korvane::App
