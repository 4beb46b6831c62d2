#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Korvane::Overlay::Numpad {

// One run of the numpad's display text, coloured by its kind.
class NumpadValuePart {
public:
  enum class ValuePartType : std::int32_t { Value = 0, Notation = 1, Cursor = 2 };

  std::string Text;
  ValuePartType Type = ValuePartType::Value;

  // "_" is the cursor; decimal digits, A–F, "/" and the decimal separator (read once, at first
  // use) are the value; everything else (unit marks, spaces, operators) is notation. Bytes of a
  // multi-byte character are notation.
  static ValuePartType GetPartTypeOfCharacter(char c);
  // Runs of one type, in text order; neighbours differ in type.
  static std::vector<NumpadValuePart> ExplodeValueToParts(std::string_view value);

  bool operator==(const NumpadValuePart&) const = default;

#if KORVANE_INTERNAL_BUILD
  // Reads the decimal separator again at the next use.
  static void ResetValueCharactersForTesting();
#endif
};

}  // namespace Korvane::Overlay::Numpad
