#pragma once

#include <cstdint>

namespace Korvane::Platform::AppModel {

// Virtual key codes as the application reads them; the numbers are the platform's key codes.
// Letters and digits are their upper-case character codes ('A' = 65 … 'Z', '0' = 48 … '9'),
// named here only where the application names them.
enum class VirtualKey : std::int32_t {
  None = 0,
  Back = 8,
  Tab = 9,
  Enter = 13,
  Shift = 16,
  Control = 17,
  Menu = 18,  // Alt
  CapitalLock = 20,
  Escape = 27,
  Space = 32,
  PageUp = 33,
  PageDown = 34,
  End = 35,
  Home = 36,
  Left = 37,
  Up = 38,
  Right = 39,
  Down = 40,
  Insert = 45,
  Delete = 46,
  A = 65,
  C = 67,
  V = 86,
  X = 88,
  NumberPad0 = 96,  // … NumberPad9 = 105
  NumberPad9 = 105,
  Multiply = 106,
  Add = 107,
  Separator = 108,
  Subtract = 109,
  Decimal = 110,
  Divide = 111,
  F2 = 113,
  OemComma = 188,
  OemMinus = 189,
  OemPeriod = 190,
  GamepadA = 195,
};

// The modifier keys held, as flags (the keyboard helper's numbers).
enum class KeyModifiers : std::uint32_t { None = 0, Control = 1, Menu = 2, Shift = 4 };

constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b) {
  return static_cast<KeyModifiers>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr KeyModifiers operator&(KeyModifiers a, KeyModifiers b) {
  return static_cast<KeyModifiers>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool HasModifier(KeyModifiers held, KeyModifiers modifier) { return (held & modifier) == modifier; }

}  // namespace Korvane::Platform::AppModel
