#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

enum class Unit : std::int32_t { Millimeter = 0, Centimeter = 1, Meter = 2, Inch = 3, Foot = 4 };

struct Units {
  static constexpr bool IsImperialUnit(Unit unit) { return unit == Unit::Inch || unit == Unit::Foot; }
  // The unit's symbol after a value ("12 mm"), the same in every language; millimetres for a value
  // outside the five.
  static constexpr std::string_view Symbol(Unit unit) {
    switch (unit) {
      case Unit::Centimeter: return "cm";
      case Unit::Meter: return "m";
      case Unit::Inch: return "in";
      case Unit::Foot: return "ft";
      case Unit::Millimeter: break;
    }
    return "mm";
  }
  // The unit's display name in the current language; the empty text for a value outside the five.
  static std::string GetLocalizedStringForUnit(Unit unit);
  // A length of `inches` (not negative) as a builder writes it, to the nearest 64th: 16 1/2", or
  // with `architectural` 1' 4 1/2" from a foot on.
  static std::string ImperialText(double inches, bool architectural);
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::Unit> {
  using E = ModelCore::Unit;
  static constexpr std::string_view TypeName = "ModelCore.Unit";
  static constexpr std::array<EnumMember<E>, 5> Members{{
      {E::Millimeter, "Millimeter"},
      {E::Centimeter, "Centimeter"},
      {E::Meter, "Meter"},
      {E::Inch, "Inch"},
      {E::Foot, "Foot"},
  }};
  static constexpr E Last = E::Foot;
};
