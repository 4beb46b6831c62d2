#pragma once

#include <memory>
#include <vector>

#include "AppLogic/App/IKeyboardController.h"
#include "Core/Event.h"

namespace Korvane::App {

// A flyout or menu popup that has taken the focus.
class IFlyoutPopup {
public:
  virtual ~IFlyoutPopup() = default;
  virtual bool IsOpen() const = 0;
  Korvane::Event<> Closed;
};

// What the focus moved to or from, as the view layer describes it.
struct FocusedElement {
  // A text field (single or multi line): typing must not reach the modelling view.
  bool IsFocusCapturing = false;
  // Set when the element is a popup presenting a flyout or a menu.
  std::shared_ptr<IFlyoutPopup> FlyoutPopup;
};

// Keeps the keyboard away from the modelling view while a text field has the focus or a flyout
// is open. UI thread only; the view layer reports focus changes.
class FocusManager {
public:
  FocusManager() = delete;

  // None restores the do-nothing controller.
  static void SetKeyboardController(std::shared_ptr<IKeyboardController> controller);
  static void OnGotFocus(const FocusedElement& newFocusedElement);
  static void OnLostFocus(const FocusedElement& oldFocusedElement);

  static bool HoldsKeyboardCaptureScope();
  static bool HoldsFlyoutScope();

#if KORVANE_INTERNAL_BUILD
  static void ResetForTesting();
#endif
};

}  // namespace Korvane::App
