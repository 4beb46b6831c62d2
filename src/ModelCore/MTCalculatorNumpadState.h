#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ModelCore {

// The button set a numpad shows.
enum class NumpadLayout : std::int32_t { Digit = 0, Denominator = 1, SimplifiedDigit = 2, Hex = 3 };

// A mark that may come next in the value being typed.
enum class NumpadSeparator : std::int32_t {
  None = 0,
  Feet = 1,
  Inches = 2,
  Decimal = 3,
  Degrees = 4,
  Minutes = 5,
  Ratio = 6,
  Fraction = 7,
  Slash = 8,
  Next = 9
};

enum class NumpadOperation : std::int32_t {
  Clear = 0,
  NextFraction = 1,
  Negate = 2,
  Equal = 3,
  Add = 4,
  Subtract = 5,
  Multiply = 6,
  Divide = 7,
  Ratio = 8
};

// Groups of buttons that are off as a whole; a button outside them is answered one by one.
enum class NumpadDisabledButtonFlags : std::uint32_t {
  None = 0,
  Zero = 1,
  Numbers = 2,
  Operators = 4,
  Done = 8,
  PrimarySeparator = 16,
  SecondarySeparator = 32,
  TertiarySeparator = 64
};

constexpr NumpadDisabledButtonFlags operator|(NumpadDisabledButtonFlags a, NumpadDisabledButtonFlags b) {
  return static_cast<NumpadDisabledButtonFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(NumpadDisabledButtonFlags flags, NumpadDisabledButtonFlags flag) {
  return (static_cast<std::uint32_t>(flags) & static_cast<std::uint32_t>(flag)) != 0;
}

enum class NumpadButtonID : std::int32_t {
  Number0 = 0,
  Number1 = 1,
  Number2 = 2,
  Number3 = 3,
  Number4 = 4,
  Number5 = 5,
  Number6 = 6,
  Number7 = 7,
  Number8 = 8,
  Number9 = 9,
  HexA = 10,
  HexB = 11,
  HexC = 12,
  HexD = 13,
  HexE = 14,
  HexF = 15,
  Hex00 = 16,
  HexFF = 17,
  Number16 = 18,
  Number32 = 19,
  Number64 = 20,
  Number128 = 21,
  Number256 = 22,
  Number512 = 23,
  Backspace = 24,
  Negate = 25,
  Divide = 26,
  Multiply = 27,
  Minus = 28,
  Plus = 29,
  Equal = 30,
  Done = 31,
  DecimalSeparator = 32,
  Feet = 33,
  Inches = 34,
  Fraction = 35,
  Degrees = 36,
  Minutes = 37,
  Colon = 38,
  Slash = 39,
  Next = 40
};

// Everything a numpad shows, as the calculator reports it after each change.
struct MTCalculatorNumpadState {
  NumpadLayout layout = NumpadLayout::Digit;
  NumpadSeparator nextPrimarySeparator = NumpadSeparator::None;
  NumpadSeparator nextSecondarySeparator = NumpadSeparator::None;
  NumpadSeparator nextTertiarySeparator = NumpadSeparator::None;
  std::optional<NumpadOperation> currentOperation;
  NumpadDisabledButtonFlags disabledButtons = NumpadDisabledButtonFlags::None;
  bool placeholderHasFocus = false;
  bool isValueCommitable = false;
  bool isErrorActive = false;
  // The display text with the cursor placeholder "_" where the next input goes; none before the
  // first report.
  std::optional<std::string> shownValue;

  bool operator==(const MTCalculatorNumpadState&) const = default;
};

}  // namespace ModelCore
