/*
 * Two-valued measure type of circular patterns, with the table that pairs each value with its name
 * as text. The numbers are written out, so reordering the lines changes nothing; a new value also
 * needs Members, its count and Last updated.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

enum class CircularPatternMeasureType : std::int32_t {
  TotalAngle = 0,
  NeighbourAngle = 1,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::CircularPatternMeasureType> {
  static constexpr std::string_view TypeName = "ModelCore.CircularPatternMeasureType";
  static constexpr std::array<EnumMember<ModelCore::CircularPatternMeasureType>, 2> Members{{
      {ModelCore::CircularPatternMeasureType::TotalAngle, "TotalAngle"},
      {ModelCore::CircularPatternMeasureType::NeighbourAngle, "NeighbourAngle"},
  }};
  static constexpr ModelCore::CircularPatternMeasureType Last = ModelCore::CircularPatternMeasureType::NeighbourAngle;
};
