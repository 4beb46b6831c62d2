/*
 * Fixes the numbers of the three editor choices and pairs each one with its text in a compile-time
 * table.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

// Which of the component's editors takes the user's input.
enum class EditorType : std::int32_t {
  Drawings = 0,
  Model = 1,
  None = 2,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::EditorType> {
  static constexpr std::string_view TypeName = "ModelCore.EditorType";
  static constexpr std::array<EnumMember<ModelCore::EditorType>, 3> Members{{
      {ModelCore::EditorType::Drawings, "Drawings"},
      {ModelCore::EditorType::Model, "Model"},
      {ModelCore::EditorType::None, "None"},
  }};
  // Highest-numbered member; an editor added after None needs a row above and this moved to it.
  static constexpr ModelCore::EditorType Last = ModelCore::EditorType::None;
};
