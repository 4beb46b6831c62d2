#pragma once

#include <optional>

#include "ModelCore/MTCalculatorNumpadState.h"

namespace ModelCore {

struct MTNumpadButtonIDExtensions {
  // The button a typed character stands for: digits, A–F (either case), + - − * × / ÷ =, the
  // decimal separator of the UI language, ' (feet), " (inches), ° and :.
  static std::optional<NumpadButtonID> FromCharacter(char32_t character);
  // The button that types a separator; none for None.
  static std::optional<NumpadButtonID> FromSeparator(NumpadSeparator separator);
  // The operation a button performs, for the buttons that are one.
  static std::optional<NumpadOperation> GetAsOperation(NumpadButtonID button);
};

}  // namespace ModelCore
