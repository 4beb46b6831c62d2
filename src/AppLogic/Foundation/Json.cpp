/*
 * Supplies the parts of the JSON layer that are not templates: the naming policy applied to
 * property and enumeration names, the member lookup used when reading records, and the custom
 * date-time form.
 */
#include "AppLogic/Foundation/Json.h"

#include <cctype>

namespace Korvane::Foundation {

std::string ToCamelCase(std::string_view name) {
  std::string chars(name);
  auto isUpper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
  if (chars.empty() || !isUpper(chars[0])) return chars;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    // A single leading capital is the only one lowered: "DateModified" stops here at "a".
    if (i == 1 && !isUpper(chars[i])) break;
    bool hasNext = i + 1 < chars.size();
    // Keep the last capital of a leading acronym when a lower-case letter follows it ("URLValue" → "urlValue").
    if (i > 0 && hasNext && !isUpper(chars[i + 1])) {
      // A space ends the acronym, so its last capital is lowered too: "ID card" becomes "id card".
      if (chars[i + 1] == ' ') chars[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(chars[i])));
      break;
    }
    chars[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(chars[i])));
  }
  return chars;
}

namespace detail {

// An exact match wins; otherwise the first member in document order that matches ignoring case is
// taken. The pointer refers into the object, so it must not outlive it; null means absent, and the
// record's field then keeps its default.
const Json* FindMember(const Json& object, const std::string& name) {
  if (auto exact = object.find(name); exact != object.end()) return &*exact;
  for (auto it = object.begin(); it != object.end(); ++it)
    if (EqualsIgnoreCase(it.key(), name)) return &it.value();
  return nullptr;
}

}  // namespace detail

DateTimeOffset JsonDateTimeOffsetCustomValueConverter::Read(const Json& token) {
  // A token that is not a string is parsed as empty text.
  std::string text = token.is_string() ? token.get<std::string>() : std::string();
  auto parsed = DateTimeOffset::Parse(text);
  if (!parsed) throw JsonException("String '" + text + "' was not recognized as a valid DateTime.");
  return parsed->ToLocalTime();
}

Json JsonDateTimeOffsetCustomValueConverter::Write(const DateTimeOffset& value) {
  // Going to UTC first makes equal instants give the same text whatever their offset.
  return value.ToUniversalTime().ToIsoString();
}

}  // namespace Korvane::Foundation
