#pragma once

#include <memory>
#include <vector>

#include "AppLogic/Input/AdminMenuGestures.h"
#include "Core/Event.h"
#include "Platform/AppModel/InputEvents.h"

namespace Korvane::Platform::UI {
class GlobalInputHooks;
}

namespace Korvane::Shell {

// The application's handlers of every pointer and key event of the window, handled ones included:
// they feed input-device detection, remember the pointer devices used, and recognise the two
// hidden admin-menu gestures (Alt+Shift+A on release and auto-repeat; three three-finger taps).
class AppInputHooks {
public:
  // Installs the global hooks on the application.
  AppInputHooks();
  ~AppInputHooks();
  AppInputHooks(const AppInputHooks&) = delete;
  AppInputHooks& operator=(const AppInputHooks&) = delete;

  Platform::UI::GlobalInputHooks& Hooks() const { return *_hooks; }

  Event<> AdminMenuRequested;

private:
  void OnPointerPressed(const Platform::AppModel::PointerEvent& e);
  void OnPointerMoved(const Platform::AppModel::PointerEvent& e);
  void OnKeyDown(const Platform::AppModel::KeyEvent& e);
  void OnKeyUp(const Platform::AppModel::KeyEvent& e);
  void OnDispatcherAcceleratorKeyActivated(const Platform::AppModel::KeyEvent& e);
  void OnCoreWindowPointerPressed(const Platform::AppModel::PointerEvent& e);

  std::unique_ptr<Platform::UI::GlobalInputHooks> _hooks;
  Input::TripleTapRecognizer _tripleTap;
  std::vector<Subscription> _subscriptions;
};

}  // namespace Korvane::Shell
