/*
 * Listens to application-wide pointer and key events and passes each to two consumers. One is the
 * input detector, which tracks the devices and keys in use; the other is the pair of admin-menu
 * triggers, a key chord and a tap gesture, which both end in AdminMenuRequested. The constructor
 * also makes the hooks' key states the source for KeyboardHelper, and the destructor withdraws
 * them.
 */
#include "Korvane/Shell/AppInputHooks.h"

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/UI.Controls/KeyboardHelper.h"
#include "Platform.UI/GlobalInputHooks.h"

namespace Korvane::Shell {

using Korvane::Input::KeyboardAndPointerInputDetector;
using Platform::AppModel::KeyEvent;
using Platform::AppModel::PointerDeviceType;
using Platform::AppModel::PointerEvent;

namespace {

ModelCore::InputType InputTypeOf(PointerDeviceType type) {
  switch (type) {
    case PointerDeviceType::Touch: return ModelCore::InputType::Touch;
    case PointerDeviceType::Pen: return ModelCore::InputType::Pencil;
    case PointerDeviceType::Mouse: break;
  }
  // Shared by Mouse and by a value outside the enumeration.
  return ModelCore::InputType::Mouse;
}

}  // namespace

AppInputHooks::AppInputHooks() : _hooks(std::make_unique<Platform::UI::GlobalInputHooks>()) {
  Korvane::UI::Controls::KeyboardHelper::SetKeyStateSource(_hooks->KeyStates());
  _subscriptions.push_back(_hooks->PointerPressed.Subscribe([this](const PointerEvent& e) {
    OnPointerPressed(e);
    OnCoreWindowPointerPressed(e);
  }));
  _subscriptions.push_back(_hooks->PointerMoved.Subscribe([this](const PointerEvent& e) { OnPointerMoved(e); }));
  // The chord is tested first, so AdminMenuRequested handlers run before the detector learns of
  // this key.
  _subscriptions.push_back(_hooks->KeyDown.Subscribe([this](const KeyEvent& e) {
    OnDispatcherAcceleratorKeyActivated(e);
    OnKeyDown(e);
  }));
  _subscriptions.push_back(_hooks->KeyUp.Subscribe([this](const KeyEvent& e) {
    OnDispatcherAcceleratorKeyActivated(e);
    OnKeyUp(e);
  }));
}

// The body runs before the members are destroyed, so KeyboardHelper drops the key states while
// _hooks still exists. The source is static: destroying one instance clears it for the whole
// process.
AppInputHooks::~AppInputHooks() { Korvane::UI::Controls::KeyboardHelper::SetKeyStateSource(nullptr); }

void AppInputHooks::OnPointerPressed(const PointerEvent& e) {
  KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(InputTypeOf(e.device));
  Preferences::UserPreferences::AddUsedPointerDevice(e.device);
}

// Movement only registers the device; the input type and the stored preference wait for a press.
void AppInputHooks::OnPointerMoved(const PointerEvent& e) {
  KeyboardAndPointerInputDetector::Instance().RegisterPointerDeviceUsed(e.device);
}

void AppInputHooks::OnKeyDown(const KeyEvent& e) { KeyboardAndPointerInputDetector::Instance().OnKeyChanged(e.key, true); }

void AppInputHooks::OnKeyUp(const KeyEvent& e) { KeyboardAndPointerInputDetector::Instance().OnKeyChanged(e.key, false); }

void AppInputHooks::OnDispatcherAcceleratorKeyActivated(const KeyEvent& e) {
  if (Input::IsAdminMenuChord(e.key, e.WasKeyDown(), static_cast<std::uint32_t>(e.modifiers))) AdminMenuRequested.Raise();
}

// Uses global positions, so presses landing on different widgets stay comparable. A timestamp of
// 250 is handed on as 250000. The gesture keeps state between calls, so it has to see every press.
void AppInputHooks::OnCoreWindowPointerPressed(const PointerEvent& e) {
  // Pointer timestamps are microseconds to the gesture.
  const Input::PointerPoint point{static_cast<float>(e.globalPosition.x), static_cast<float>(e.globalPosition.y),
                                e.timestamp * 1000};
  if (_tripleTap.OnPointerPressed(point)) AdminMenuRequested.Raise();
}

}  // namespace Korvane::Shell
