#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

// A standard direction to look at the design from. The component numbers corner and edge views
// on from 6 (up to 25); the application offers only these six.
enum class ViewOrientation : std::int32_t {
  Top = 0,
  Bottom = 1,
  Front = 2,
  Back = 3,
  Left = 4,
  Right = 5,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::ViewOrientation> {
  using E = ModelCore::ViewOrientation;
  static constexpr std::string_view TypeName = "ModelCore.ViewOrientation";
  static constexpr std::array<EnumMember<E>, 6> Members{{
      {E::Top, "Top"},
      {E::Bottom, "Bottom"},
      {E::Front, "Front"},
      {E::Back, "Back"},
      {E::Left, "Left"},
      {E::Right, "Right"},
  }};
  static constexpr E Last = E::Right;
};
