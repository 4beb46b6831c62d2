/*
 * Two-valued orientation of circular patterns and its name table. Members spells each name exactly
 * as the enumerator, and Last repeats the highest value, so both have to follow when the enum
 * grows.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

enum class CircularPatternOrientation : std::int32_t {
  Absolute = 0,
  Rotated = 1,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::CircularPatternOrientation> {
  static constexpr std::string_view TypeName = "ModelCore.CircularPatternOrientation";
  static constexpr std::array<EnumMember<ModelCore::CircularPatternOrientation>, 2> Members{{
      {ModelCore::CircularPatternOrientation::Absolute, "Absolute"},
      {ModelCore::CircularPatternOrientation::Rotated, "Rotated"},
  }};
  static constexpr ModelCore::CircularPatternOrientation Last = ModelCore::CircularPatternOrientation::Rotated;
};
