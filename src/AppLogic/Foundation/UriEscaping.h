#pragma once

#include <string>
#include <string_view>

namespace Korvane::Foundation {

// Percent-encodes every byte except the unreserved characters (letters, digits, "-._~"), so
// that a value can stand in a path segment or a query value.
std::string EscapeDataString(std::string_view value);

// Form-style encoding: letters, digits and "-_.!*()" kept, space as "+", every other byte as
// "%" and two lower-case hex digits.
std::string UrlEncode(std::string_view value);

// Decodes "%XX" sequences once; a malformed sequence is kept as it stands. "+" stays "+" (a query
// value is not form data) unless `plusIsSpace` asks for the form encoding, where it is a blank.
std::string UnescapeDataString(std::string_view value, bool plusIsSpace = false);

}  // namespace Korvane::Foundation
