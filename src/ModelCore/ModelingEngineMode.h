/*
 * Numbers three modelling modes and gives the generic enum code a table of their names.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

enum class ModelingEngineMode : std::int32_t {
  LegacyDirectModeling = 0,
  SingleEngineDirectModeling = 1,
  DesignHistory = 2,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::ModelingEngineMode> {
  static constexpr std::string_view TypeName = "ModelCore.ModelingEngineMode";
  // The length 3 is written out, so a new mode needs its enumerator, an entry here and a larger
  // length, and Last must name the highest one.
  static constexpr std::array<EnumMember<ModelCore::ModelingEngineMode>, 3> Members{{
      {ModelCore::ModelingEngineMode::LegacyDirectModeling, "LegacyDirectModeling"},
      {ModelCore::ModelingEngineMode::SingleEngineDirectModeling, "SingleEngineDirectModeling"},
      {ModelCore::ModelingEngineMode::DesignHistory, "DesignHistory"},
  }};
  static constexpr ModelCore::ModelingEngineMode Last = ModelCore::ModelingEngineMode::DesignHistory;
};
