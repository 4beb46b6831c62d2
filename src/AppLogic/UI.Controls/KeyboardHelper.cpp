/*
 * Sorts virtual keys into classes by their codes and answers which keys are held, reading key
 * state from a single source shared by all callers. The tests that need Control go through
 * IsKeyDown and so through that source; the others look at the code alone.
 */
#include "AppLogic/UI.Controls/KeyboardHelper.h"

namespace Korvane::UI::Controls {

namespace {

// The static is built on first use, so the source can be installed during the start-up of other
// statics too.
std::shared_ptr<IKeyStateSource>& Source() {
  static std::shared_ptr<IKeyStateSource> source;
  return source;
}

int Code(Platform::AppModel::VirtualKey key) { return static_cast<int>(key); }

}  // namespace

void KeyStateTable::SetKeyState(Platform::AppModel::VirtualKey key, bool isDown) {
  // A set keeps no press count: however often a held key is reported down, one release clears it.
  if (isDown) _down.insert(key);
  else _down.erase(key);
}

bool KeyboardHelper::IsNumericKey(VirtualKey key) {
  int code = Code(key);
  return (code >= 48 && code <= 57) || (code >= 96 && code <= 105);
}

bool KeyboardHelper::IsSignKey(VirtualKey key) { return Code(key) == 109 || Code(key) == kVK_OEM_MINUS; }

bool KeyboardHelper::IsDecimalSeparatorKey(VirtualKey key) {
  int code = Code(key);
  return code == 108 || code == 110 || code == kVK_OEM_COMMA || code == kVK_OEM_PERIOD;
}

bool KeyboardHelper::IsCursorKey(VirtualKey key) { return Code(key) >= 35 && Code(key) <= 40; }

bool KeyboardHelper::IsDeletingKey(VirtualKey key) {
  // Delete and Back count whatever modifiers are held; X counts only together with Control.
  return key == VirtualKey::Delete || key == VirtualKey::Back || (key == VirtualKey::X && IsControlDown());
}

bool KeyboardHelper::IsClipboardCopyKey(VirtualKey key) { return key == VirtualKey::C && IsControlDown(); }

bool KeyboardHelper::IsClipboardPasteKey(VirtualKey key) { return key == VirtualKey::V && IsControlDown(); }

void KeyboardHelper::SetKeyStateSource(std::shared_ptr<IKeyStateSource> source) { Source() = std::move(source); }

bool KeyboardHelper::IsKeyDown(VirtualKey key) { return Source() && Source()->IsKeyDown(key); }

KeyboardHelper::KeyModifiers KeyboardHelper::GetModifierKeys() {
  auto modifiers = KeyModifiers::None;
  if (IsShiftDown()) modifiers = modifiers | KeyModifiers::Shift;
  if (IsAltDown()) modifiers = modifiers | KeyModifiers::Menu;
  if (IsControlDown()) modifiers = modifiers | KeyModifiers::Control;
  return modifiers;
}

}  // namespace Korvane::UI::Controls
