/*
 * Defines two ways of measuring a linear pattern and the name table that generic enum code reads
 * for them. Enumerators, Members with its written-out size, and Last repeat the same list, so a
 * change to one has to be made in all.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

enum class LinearPatternMeasureType : std::int32_t {
  CentralTotalLength = 0,
  CentralNeighbourDistance = 1,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::LinearPatternMeasureType> {
  static constexpr std::string_view TypeName = "ModelCore.LinearPatternMeasureType";
  static constexpr std::array<EnumMember<ModelCore::LinearPatternMeasureType>, 2> Members{{
      {ModelCore::LinearPatternMeasureType::CentralTotalLength, "CentralTotalLength"},
      {ModelCore::LinearPatternMeasureType::CentralNeighbourDistance, "CentralNeighbourDistance"},
  }};
  static constexpr ModelCore::LinearPatternMeasureType Last = ModelCore::LinearPatternMeasureType::CentralNeighbourDistance;
};
