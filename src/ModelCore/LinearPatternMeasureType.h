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
struct Korvane::EnumInfo<ModelCore::LinearPatternMeasureType> {
  static constexpr std::string_view TypeName = "ModelCore.LinearPatternMeasureType";
  static constexpr std::array<EnumMember<ModelCore::LinearPatternMeasureType>, 2> Members{{
      {ModelCore::LinearPatternMeasureType::CentralTotalLength, "CentralTotalLength"},
      {ModelCore::LinearPatternMeasureType::CentralNeighbourDistance, "CentralNeighbourDistance"},
  }};
};
static_assert(Korvane::TableCoversEnum<ModelCore::LinearPatternMeasureType, ModelCore::LinearPatternMeasureType::CentralNeighbourDistance>(),
              "the table of ModelCore::LinearPatternMeasureType must list every member up to CentralNeighbourDistance, in order");
