#pragma once

#include <string>

namespace Korvane::Foundation {

// The symbols written in front of radius and diameter values.
struct PrefixSymbol {
  static inline const std::string Radius = "R";
  static inline const std::string Diameter = "\u2300";  // DIAMETER SIGN
};

}  // namespace Korvane::Foundation
