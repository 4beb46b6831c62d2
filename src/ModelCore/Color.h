#pragma once

#include <cstdint>

namespace ModelCore {

// A colour as the component takes it: alpha, red, green and blue bytes.
struct Color {
  std::uint8_t A = 0xFF;
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;

  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace ModelCore
