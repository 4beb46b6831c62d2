#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Core/Event.h"
#include "ModelCore/IKorvaAppInterface.h"
#include "ModelCore/InputType.h"
#include "Platform/AppModel/PointerDeviceType.h"
#include "Platform/AppModel/VirtualKey.h"

namespace Korvane::Input {

enum class ModifierKeys : std::uint32_t { None = 0, Ctrl = 1, Shift = 2 };

constexpr ModifierKeys operator|(ModifierKeys a, ModifierKeys b) {
  return static_cast<ModifierKeys>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

// How the user works right now: the last kind of input, the last pointing device (kept across
// runs) and the modifier keys held. UI thread only.
class KeyboardAndPointerInputDetector {
public:
  using InputType = ModelCore::InputType;

  static KeyboardAndPointerInputDetector& Instance();
#if KORVANE_INTERNAL_BUILD
  // A fresh detector, reading the stored pointing device again.
  static void ResetForTesting();
#endif

  KeyboardAndPointerInputDetector();

  std::optional<InputType> LastUsedInputType() const { return _lastUsedInputType; }
  InputType LastUsedPointerType() const { return _lastUsedPointerType; }
  bool WasLastInputDeviceMouse() const { return _lastUsedPointerType == InputType::Mouse; }

  void SetKorvaApp(std::shared_ptr<ModelCore::IKorvaAppInterface> app);
  // Input seen by the application's own window hooks.
  void OnUIInputReceived(InputType inputType);
  // Input the native component received itself; never echoed back to it.
  void OnAppInputTypeChanged(InputType inputType);
  void OnKeyChanged(Platform::AppModel::VirtualKey key, bool isPressed);
  // True when every flag of `key` is held.
  bool IsKeyPressed(ModifierKeys key) const;
  // First use of a pointing device in this run, for analytics.
  void RegisterPointerDeviceUsed(Platform::AppModel::PointerDeviceType type);

  Event<InputType, bool> PointerTypeChanged;  // (device, fromCanvas)
  Event<InputType> LastUsedInputTypeChanged;

private:
  void OnNewInputTypeReceived(InputType inputType, bool fromCanvas);
  void SetLastUsedInputType(InputType inputType);

  std::shared_ptr<ModelCore::IKorvaAppInterface> _app;
  Subscription _appInputTypeChanged;
  std::uint32_t _modifierKeys = 0;
  std::optional<InputType> _lastUsedInputType;
  InputType _lastUsedPointerType;
};

}  // namespace Korvane::Input
