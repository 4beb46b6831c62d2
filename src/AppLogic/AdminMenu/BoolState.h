/*
 * Turns a bool into a two-value enum with a name table, and back, so that a yes/no setting can be
 * handled like other enum choices.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace Korvane::AdminMenu {

// A boolean offered as a two-way choice.
enum class BoolState : std::int32_t { No = 0, Yes = 1 };

inline BoolState ToBoolState(bool value) { return value ? BoolState::Yes : BoolState::No; }
// Anything but Yes gives false, even a value cast from outside the enum.
inline bool ToBool(BoolState state) { return state == BoolState::Yes; }

}  // namespace Korvane::AdminMenu

template <>
struct Korvane::EnumTable<Korvane::AdminMenu::BoolState> {
  using E = Korvane::AdminMenu::BoolState;
  static constexpr std::string_view TypeName = "Korvane.AdminMenu.BoolState";
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::No, "No"}, {E::Yes, "Yes"}}};
  static constexpr E Last = E::Yes;
};
