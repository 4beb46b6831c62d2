/*
 * Translates between typed characters, separators, numpad buttons and calculator operations. A key
 * press goes through two lookups, character to button and then button to operation, while
 * separators enter by a lookup of their own and come out as the same buttons. The functions keep
 * no state, and input without a counterpart gives an empty optional.
 */
#include "ModelCore/MTNumpadButtonIDExtensions.h"

#include "ModelCore/NumberFormatter.h"

namespace ModelCore {

std::optional<NumpadButtonID> MTNumpadButtonIDExtensions::FromCharacter(char32_t c) {
  // Relies on the digit buttons having the values 0 to 9 in order, so '7' becomes 7.
  if (c >= U'0' && c <= U'9') return static_cast<NumpadButtonID>(c - U'0');
  // HexA to HexF must be consecutive: 'C' is HexA + 2.
  if (c >= U'A' && c <= U'F') return static_cast<NumpadButtonID>(static_cast<int>(NumpadButtonID::HexA) + (c - U'A'));
  if (c >= U'a' && c <= U'f') return static_cast<NumpadButtonID>(static_cast<int>(NumpadButtonID::HexA) + (c - U'a'));
  switch (c) {
    case U'+': return NumpadButtonID::Plus;
    case U'-':
    case U'\u2212': return NumpadButtonID::Minus;
    case U'*':
    case U'\u00D7': return NumpadButtonID::Multiply;
    case U'/':
    case U'\u00F7': return NumpadButtonID::Divide;
    case U'=': return NumpadButtonID::Equal;
    case U'\'': return NumpadButtonID::Feet;
    case U'"': return NumpadButtonID::Inches;
    case U'\u00B0': return NumpadButtonID::Degrees;
    case U':': return NumpadButtonID::Colon;
    default: break;
  }
  const auto separator = NumberFormatter::GetDecimalSeparator();
  // Only a one-byte (ASCII) separator can match, since a lead byte of 0x80 or more is not a whole
  // character. The unsigned cast keeps such a byte from comparing as negative where char is
  // signed.
  if (!separator.empty() && static_cast<unsigned char>(separator[0]) < 0x80 && c == static_cast<char32_t>(separator[0]))
    return NumpadButtonID::DecimalSeparator;
  return std::nullopt;
}

std::optional<NumpadButtonID> MTNumpadButtonIDExtensions::FromSeparator(NumpadSeparator separator) {
  switch (separator) {
    case NumpadSeparator::Feet: return NumpadButtonID::Feet;
    case NumpadSeparator::Inches: return NumpadButtonID::Inches;
    case NumpadSeparator::Decimal: return NumpadButtonID::DecimalSeparator;
    case NumpadSeparator::Degrees: return NumpadButtonID::Degrees;
    case NumpadSeparator::Minutes: return NumpadButtonID::Minutes;
    case NumpadSeparator::Ratio: return NumpadButtonID::Colon;
    case NumpadSeparator::Fraction: return NumpadButtonID::Fraction;
    case NumpadSeparator::Slash: return NumpadButtonID::Slash;
    case NumpadSeparator::Next: return NumpadButtonID::Next;
    // Without a default, the compiler can warn when a new separator is left out.
    case NumpadSeparator::None: break;
  }
  return std::nullopt;
}

std::optional<NumpadOperation> MTNumpadButtonIDExtensions::GetAsOperation(NumpadButtonID button) {
  switch (button) {
    case NumpadButtonID::Plus: return NumpadOperation::Add;
    case NumpadButtonID::Minus: return NumpadOperation::Subtract;
    case NumpadButtonID::Multiply: return NumpadOperation::Multiply;
    case NumpadButtonID::Divide: return NumpadOperation::Divide;
    case NumpadButtonID::Equal: return NumpadOperation::Equal;
    case NumpadButtonID::Negate: return NumpadOperation::Negate;
    case NumpadButtonID::Colon: return NumpadOperation::Ratio;
    case NumpadButtonID::Fraction: return NumpadOperation::NextFraction;
    // Slash ends up here: unlike Divide it has no operation.
    default: break;
  }
  return std::nullopt;
}

}  // namespace ModelCore
