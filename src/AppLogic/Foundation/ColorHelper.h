#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ModelCore/Color.h"

namespace Korvane::Foundation {

// Colour texts and numbers as the settings and the native component exchange them.
class ColorHelper {
public:
  // "#AARRGGBB", "#RRGGBB" or "RRGGBB" (alpha 255); any other length, or a 7- or 9-character text
  // without "#", is transparent black. A pair that is not hexadecimal throws std::invalid_argument.
  static ModelCore::Color FromHexString(std::string_view hexColor);
  // Red × 65536 + green × 256 + blue; alpha is dropped.
  static std::uint32_t ToRGBInt(ModelCore::Color color);
  // Alpha 255; bits 24 to 31 are ignored.
  static ModelCore::Color FromRGBInt(std::uint32_t color);
  // Six upper-case hexadecimal digits, red, green, blue.
  static std::string ToRGBHexString(ModelCore::Color color);
};

}  // namespace Korvane::Foundation
