/*
 * Encodes and decodes percent-escaped text byte by byte, so a multi-byte UTF-8 character becomes
 * several escapes. The two encoders differ in the characters they keep, in the case of their hex
 * digits and in the blank: "a b/" becomes "a%20b%2F" in one and "a+b%2f" in the other. The decoder
 * reads either form, given the matching plusIsSpace.
 */
#include "AppLogic/Foundation/UriEscaping.h"

#include <cctype>

namespace Korvane::Foundation {

namespace {

bool IsAsciiAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The byte must be unsigned: a negative char would shift to a negative index. For "/" (0x2F) the
// digits are at 2 and 15.
void AppendEscaped(std::string& out, unsigned char c, const char* digits) {
  out += '%';
  out += digits[c >> 4];
  out += digits[c & 0x0F];
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // No hex digit has this value, so the decoder can tell a malformed escape from a zero.
  return -1;
}

}  // namespace

std::string EscapeDataString(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char ch : value) {
    auto c = static_cast<unsigned char>(ch);
    if (IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
      out += ch;
    else
      AppendEscaped(out, c, "0123456789ABCDEF");
  }
  return out;
}

std::string UrlEncode(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char ch : value) {
    auto c = static_cast<unsigned char>(ch);
    if (IsAsciiAlnum(c) || c == '-' || c == '_' || c == '.' || c == '!' || c == '*' || c == '(' || c == ')')
      out += ch;
    else if (c == ' ')
      out += '+';
    else
      AppendEscaped(out, c, "0123456789abcdef");
  }
  return out;
}

std::string UnescapeDataString(std::string_view value, bool plusIsSpace) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Needs two more characters after the "%", so a cut-off "%4" at the end is copied unchanged.
    if (value[i] == '%' && i + 2 < value.size()) {
      int high = HexValue(value[i + 1]);
      int low = HexValue(value[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the decoded byte is not looked at again, so "%252E" gives "%2E"
        // and not ".".
        i += 2;
        continue;
      }
    }
    out += plusIsSpace && value[i] == '+' ? ' ' : value[i];
  }
  return out;
}

}  // namespace Korvane::Foundation
