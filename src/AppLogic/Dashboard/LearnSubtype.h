/*
 * Lists the learn tabs and gives the enum a compile-time table of its names and its last value.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace Korvane::Dashboard {

// The three learn tabs.
enum class LearnSubtype : std::int32_t { Tutorials = 0, Workflows = 1, Stories = 2 };

}  // namespace Korvane::Dashboard

template <>
struct Korvane::EnumTable<Korvane::Dashboard::LearnSubtype> {
  using E = Korvane::Dashboard::LearnSubtype;
  static constexpr std::string_view TypeName = "Korvane.Dashboard.LearnSubtype";
  // The array size and Last are written by hand, so a new tab means changing both.
  static constexpr std::array<EnumMember<E>, 3> Members{{{E::Tutorials, "Tutorials"}, {E::Workflows, "Workflows"}, {E::Stories, "Stories"}}};
  static constexpr E Last = E::Stories;
};
