/*
 * Merges input reports from the window hooks, the native component and the keyboard into one
 * record of how the user works. Both pointer paths meet in OnNewInputTypeReceived, which updates
 * the record, raises events, informs the component and reports to analytics. Key events take their
 * own path because they also maintain the modifier flags. The last pointing device is kept apart
 * from the last input type, so typing does not disturb it.
 */
#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Preferences/UserPreferences.h"

namespace Korvane::Input {

using Analytics::AnalyticsHelper;
using Platform::AppModel::VirtualKey;

namespace {
std::unique_ptr<KeyboardAndPointerInputDetector>& Current() {
  static std::unique_ptr<KeyboardAndPointerInputDetector> instance;
  return instance;
}
}  // namespace

KeyboardAndPointerInputDetector& KeyboardAndPointerInputDetector::Instance() {
  auto& instance = Current();
  if (!instance) instance = std::make_unique<KeyboardAndPointerInputDetector>();
  return *instance;
}

#if KORVANE_INTERNAL_BUILD
void KeyboardAndPointerInputDetector::ResetForTesting() { Current().reset(); }
#endif

// The pointing device starts from the stored preference, while the last input type stays empty, so
// the first report of any kind counts as a change.
KeyboardAndPointerInputDetector::KeyboardAndPointerInputDetector()
    : _lastUsedPointerType(Preferences::UserPreferences::WasLastInputDeviceMouse() ? InputType::Mouse : InputType::Pencil) {}

void KeyboardAndPointerInputDetector::SetKorvaApp(std::shared_ptr<ModelCore::IKorvaAppInterface> app) {
  // The old subscription is dropped before the component is replaced, so a null component leaves
  // the detector without one.
  _appInputTypeChanged.Reset();
  _app = std::move(app);
  if (_app) _appInputTypeChanged = _app->InputTypeChanged.Subscribe([this](InputType t) { OnAppInputTypeChanged(t); });
}

void KeyboardAndPointerInputDetector::OnUIInputReceived(InputType inputType) { OnNewInputTypeReceived(inputType, false); }

void KeyboardAndPointerInputDetector::OnAppInputTypeChanged(InputType inputType) { OnNewInputTypeReceived(inputType, true); }

void KeyboardAndPointerInputDetector::SetLastUsedInputType(InputType inputType) {
  if (_lastUsedInputType == inputType) return;
  _lastUsedInputType = inputType;
  LastUsedInputTypeChanged.Raise(inputType);
}

void KeyboardAndPointerInputDetector::OnNewInputTypeReceived(InputType inputType, bool fromCanvas) {
  if (_lastUsedInputType == inputType) return;
  SetLastUsedInputType(inputType);
  // Mouse, Keyboard, Mouse raises LastUsedInputTypeChanged each time, yet the second Mouse raises
  // no PointerTypeChanged because the pointing device never changed. Preference and field are
  // updated before the event, so handlers read the new device.
  if ((inputType == InputType::Mouse || inputType == InputType::Pencil) && inputType != _lastUsedPointerType) {
    Preferences::UserPreferences::SetWasLastInputDeviceMouse(inputType == InputType::Mouse);
    _lastUsedPointerType = inputType;
    PointerTypeChanged.Raise(inputType, fromCanvas);
  }
  if (!fromCanvas && _app) _app->NewInputTypeDetected(inputType);
  AnalyticsHelper::UpdateInputDevice(inputType);
}

void KeyboardAndPointerInputDetector::OnKeyChanged(VirtualKey key, bool isPressed) {
  // Keys other than Shift and Control give 0, which changes no flag below, but they still count as
  // keyboard input.
  std::uint32_t flag = key == VirtualKey::Shift     ? static_cast<std::uint32_t>(ModifierKeys::Shift)
                       : key == VirtualKey::Control ? static_cast<std::uint32_t>(ModifierKeys::Ctrl)
                                                    : 0;
  if (isPressed)
    _modifierKeys |= flag;
  else
    _modifierKeys &= ~flag;

  // A release switches to Keyboard as well as a press; further keys skip this until another kind
  // of input comes in.
  if (_lastUsedInputType != InputType::Keyboard) {
    SetLastUsedInputType(InputType::Keyboard);
    if (_app) _app->NewInputTypeDetected(InputType::Keyboard);
    AnalyticsHelper::UpdateInputDevice(InputType::Keyboard);
  }
  if (isPressed) AnalyticsHelper::TrackKeyboardFirstUsedSinceLastAppLaunch();
}

bool KeyboardAndPointerInputDetector::IsKeyPressed(ModifierKeys key) const {
  auto flags = static_cast<std::uint32_t>(key);
  // All requested bits must be set: Ctrl | Shift is 3, and with only Ctrl held 1 & 3 gives 1, so
  // the answer is false. None is always true.
  return (_modifierKeys & flags) == flags;
}

void KeyboardAndPointerInputDetector::RegisterPointerDeviceUsed(Platform::AppModel::PointerDeviceType type) {
  AnalyticsHelper::TrackPointerFirstUsedSinceLastAppLaunch(type);
}

}  // namespace Korvane::Input
