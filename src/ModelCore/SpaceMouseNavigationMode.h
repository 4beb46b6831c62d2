/*
 * Names the two ways a 3D mouse can drive the view and pairs each with its text.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

enum class SpaceMouseNavigationMode : std::int32_t {
  Object = 0,
  Camera = 1,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::SpaceMouseNavigationMode> {
  static constexpr std::string_view TypeName = "ModelCore.SpaceMouseNavigationMode";
  // UserDefaults stores the chosen mode by member name, so after a rename here a choice stored
  // earlier reads as unset.
  static constexpr std::array<EnumMember<ModelCore::SpaceMouseNavigationMode>, 2> Members{{
      {ModelCore::SpaceMouseNavigationMode::Object, "Object"},
      {ModelCore::SpaceMouseNavigationMode::Camera, "Camera"},
  }};
  static constexpr ModelCore::SpaceMouseNavigationMode Last = ModelCore::SpaceMouseNavigationMode::Camera;
};
