/*
 * Pairs each styling role with the text it is listed under, so a new role means an enumerator, a
 * table row, a larger array size and a new Last together.
 */
#pragma once

#include <array>
#include <cstdint>

#include "Core/EnumInfo.h"

namespace Korvane::Overlay::NewSideMenu {

// How an item that confirms, continues or cancels a tool is styled.
enum class SideMenuItemRole : std::int32_t {
  Default = 0,
  Done = 1,
  Continue = 2,
  Cancel = 3,
};

}  // namespace Korvane::Overlay::NewSideMenu

// The rows follow the numeric order of the enumerators, 0 to 3.
template <>
struct Korvane::EnumTable<Korvane::Overlay::NewSideMenu::SideMenuItemRole> {
  using E = Korvane::Overlay::NewSideMenu::SideMenuItemRole;
  static constexpr std::string_view TypeName = "Korvane.Overlay.NewSideMenu.SideMenuItemRole";
  static constexpr std::array<EnumMember<E>, 4> Members{{
      {E::Default, "Default"},
      {E::Done, "Done"},
      {E::Continue, "Continue"},
      {E::Cancel, "Cancel"},
  }};
  static constexpr E Last = E::Cancel;
};
