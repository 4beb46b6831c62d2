/*
 * Pairs an enumeration of the values 0 to 3 with the table that gives its type name and the name
 * of each value. A value added to the one has to be added to the other, with the array size.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

enum class SideMenuLabelVisibilityMode : std::int32_t {
  Always = 0,
  Hovered = 1,
  HoveredItemOnly = 2,
  Never = 3,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::SideMenuLabelVisibilityMode> {
  static constexpr std::string_view TypeName = "ModelCore.SideMenuLabelVisibilityMode";
  static constexpr std::array<EnumMember<ModelCore::SideMenuLabelVisibilityMode>, 4> Members{{
      {ModelCore::SideMenuLabelVisibilityMode::Always, "Always"},
      {ModelCore::SideMenuLabelVisibilityMode::Hovered, "Hovered"},
      {ModelCore::SideMenuLabelVisibilityMode::HoveredItemOnly, "HoveredItemOnly"},
      {ModelCore::SideMenuLabelVisibilityMode::Never, "Never"},
  }};
  // The enumerator with the highest number, 3; a value added after it takes its place here.
  static constexpr ModelCore::SideMenuLabelVisibilityMode Last = ModelCore::SideMenuLabelVisibilityMode::Never;
};
