#pragma once

#include <memory>
#include <unordered_set>

#include "Platform/AppModel/VirtualKey.h"

namespace Korvane::UI::Controls {

// Which keys are down in the application window; the platform installs one.
class IKeyStateSource {
public:
  virtual ~IKeyStateSource() = default;
  // Only "down" counts: a locked Caps Lock is not down.
  virtual bool IsKeyDown(Platform::AppModel::VirtualKey key) const = 0;
};

// Keys held down, as their events reported them.
class KeyStateTable : public IKeyStateSource {
public:
  void SetKeyState(Platform::AppModel::VirtualKey key, bool isDown);
  // Every key up: the window lost activation, so releases go elsewhere.
  void Clear() { _down.clear(); }
  bool IsKeyDown(Platform::AppModel::VirtualKey key) const override { return _down.contains(key); }

private:
  std::unordered_set<Platform::AppModel::VirtualKey> _down;
};

// Classes of virtual keys, and the modifier keys held in the application window.
class KeyboardHelper {
public:
  using VirtualKey = Platform::AppModel::VirtualKey;
  using KeyModifiers = Platform::AppModel::KeyModifiers;

  static constexpr int kVK_OEM_COMMA = 188;
  static constexpr int kVK_OEM_MINUS = 189;
  static constexpr int kVK_OEM_PERIOD = 190;

  static bool IsNumericKey(VirtualKey key);
  static bool IsSignKey(VirtualKey key);
  static bool IsDecimalSeparatorKey(VirtualKey key);
  static bool IsCursorKey(VirtualKey key);
  static bool IsDeletingKey(VirtualKey key);
  static bool IsClipboardCopyKey(VirtualKey key);
  static bool IsClipboardPasteKey(VirtualKey key);

  // Without a source every key reads as up.
  static void SetKeyStateSource(std::shared_ptr<IKeyStateSource> source);
  static bool IsKeyDown(VirtualKey key);
  static bool IsControlDown() { return IsKeyDown(VirtualKey::Control); }
  static bool IsAltDown() { return IsKeyDown(VirtualKey::Menu); }
  static bool IsShiftDown() { return IsKeyDown(VirtualKey::Shift); }
  static KeyModifiers GetModifierKeys();
};

}  // namespace Korvane::UI::Controls
