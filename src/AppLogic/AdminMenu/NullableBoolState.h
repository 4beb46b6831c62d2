/*
 * Converts an optional bool to a three-valued enum and back, and gives the enum its name table.
 * The conversions are inverses: empty, false and true become Null, No and Yes, and return
 * unchanged.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "Core/EnumInfo.h"

namespace Korvane::AdminMenu {

// An optional boolean setting offered as a three-way choice: Null is "not set".
enum class NullableBoolState : std::int32_t { Null = 0, No = 1, Yes = 2 };

inline NullableBoolState ToNullableBoolState(std::optional<bool> value) {
  if (!value) return NullableBoolState::Null;
  return *value ? NullableBoolState::Yes : NullableBoolState::No;
}

inline std::optional<bool> ToOptionalBool(NullableBoolState state) {
  if (state == NullableBoolState::Null) return std::nullopt;
  // Null has already returned, so No gives false here.
  return state == NullableBoolState::Yes;
}

}  // namespace Korvane::AdminMenu

// A new member needs an entry here, a larger array size and possibly a new Last.
template <>
struct Korvane::EnumTable<Korvane::AdminMenu::NullableBoolState> {
  using E = Korvane::AdminMenu::NullableBoolState;
  static constexpr std::string_view TypeName = "Korvane.AdminMenu.NullableBoolState";
  static constexpr std::array<EnumMember<E>, 3> Members{{{E::Null, "Null"}, {E::No, "No"}, {E::Yes, "Yes"}}};
  static constexpr E Last = E::Yes;
};
