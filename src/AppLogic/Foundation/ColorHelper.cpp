/*
 * Converts colours between hexadecimal text, packed integers and ModelCore::Color, whose values
 * are listed here as alpha, red, green, blue. The text length alone selects the layout, and a bad
 * digit surfaces as an exception from the digit parser.
 */
#include "AppLogic/Foundation/ColorHelper.h"

#include <cstdio>
#include <stdexcept>

namespace Korvane::Foundation {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::invalid_argument("Could not parse a hexadecimal colour component");
}
// Reads text[at] and text[at + 1] unchecked, so callers must have tested the length first.
std::uint8_t HexByte(std::string_view text, std::size_t at) {
  return static_cast<std::uint8_t>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1]));
}
}  // namespace

ModelCore::Color ColorHelper::FromHexString(std::string_view hex) {
  // "#80FF0000" gives alpha 128, red 255, green 0 and blue 0.
  if (hex.size() == 9 && hex[0] == '#') return {HexByte(hex, 1), HexByte(hex, 3), HexByte(hex, 5), HexByte(hex, 7)};
  if (hex.size() == 7 && hex[0] == '#') return {0xFF, HexByte(hex, 1), HexByte(hex, 3), HexByte(hex, 5)};
  if (hex.size() == 6) return {0xFF, HexByte(hex, 0), HexByte(hex, 2), HexByte(hex, 4)};
  return {0, 0, 0, 0};
}

std::uint32_t ColorHelper::ToRGBInt(ModelCore::Color color) {
  // Red 1, green 2, blue 3 give 65536 + 512 + 3 = 66051.
  return static_cast<std::uint32_t>(color.R) * 65536u + static_cast<std::uint32_t>(color.G) * 256u + color.B;
}

ModelCore::Color ColorHelper::FromRGBInt(std::uint32_t color) {
  return {0xFF, static_cast<std::uint8_t>((color >> 16) & 0xFF), static_cast<std::uint8_t>((color >> 8) & 0xFF),
          static_cast<std::uint8_t>(color & 0xFF)};
}

std::string ColorHelper::ToRGBHexString(ModelCore::Color color) {
  // Six digits and the terminating null.
  char text[7];
  std::snprintf(text, sizeof text, "%02X%02X%02X", color.R, color.G, color.B);
  return text;
}

}  // namespace Korvane::Foundation
