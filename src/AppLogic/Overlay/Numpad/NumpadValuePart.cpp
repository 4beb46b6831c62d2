/*
 * Cuts display text into runs by classifying each char and joining it to the last run when the
 * types match.
 */
#include "AppLogic/Overlay/Numpad/NumpadValuePart.h"

#include <optional>
#include <set>

#include "ModelCore/NumberFormatter.h"

namespace Korvane::Overlay::Numpad {

namespace {

std::optional<std::set<char>> gValueCharacters;

const std::set<char>& ValueCharacters() {
  if (!gValueCharacters) {
    gValueCharacters.emplace(std::set<char>{'A', 'B', 'C', 'D', 'E', 'F', '/'});
    if (const auto separator = ModelCore::NumberFormatter::GetDecimalSeparator(); !separator.empty())
      gValueCharacters->insert(separator[0]);
  }
  return *gValueCharacters;
}

}  // namespace

NumpadValuePart::ValuePartType NumpadValuePart::GetPartTypeOfCharacter(char c) {
  if (c == '_') return ValuePartType::Cursor;
  // Only capital A to F count, so a lowercase 'a' is notation unless it is the separator.
  if ((c >= '0' && c <= '9') || ValueCharacters().contains(c)) return ValuePartType::Value;
  return ValuePartType::Notation;
}

// For example, "12_/5 in" gives "12" as value, "_" as cursor, "/5" as value and " in" as notation.
// Empty text gives no parts.
std::vector<NumpadValuePart> NumpadValuePart::ExplodeValueToParts(std::string_view value) {
  std::vector<NumpadValuePart> parts;
  for (const char c : value) {
    const auto type = GetPartTypeOfCharacter(c);
    if (!parts.empty() && parts.back().Type == type) parts.back().Text += c;
    else parts.push_back({std::string(1, c), type});
  }
  return parts;
}

#if KORVANE_INTERNAL_BUILD
void NumpadValuePart::ResetValueCharactersForTesting() { gValueCharacters.reset(); }
#endif

}  // namespace Korvane::Overlay::Numpad
