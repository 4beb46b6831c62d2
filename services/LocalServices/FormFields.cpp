/*
 * Splits a URL-encoded form body into a map of decoded names and values.
 */
#include "FormFields.h"

namespace Korvane::LocalServices {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      // A '%' without two hex digits after it stays as it is, so "100%" is unchanged, while "%41"
      // gives 4 * 16 + 1 = 65, 'A'.
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::map<std::string, std::string> ParseForm(std::string_view body) {
  std::map<std::string, std::string> fields;
  while (!body.empty()) {
    auto amp = body.find('&');
    std::string_view pair = body.substr(0, amp);
    body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    // Decoding comes after the split, so "%26" and "%3D" can stand inside a value. emplace keeps
    // the first of repeated names: "a=1&a=2&b" gives a = "1" and an empty b.
    fields.emplace(Decode(pair.substr(0, eq)), eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1)));
  }
  return fields;
}

}  // namespace Korvane::LocalServices
