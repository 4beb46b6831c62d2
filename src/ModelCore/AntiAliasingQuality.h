/*
 * Multisampling levels with the table that ties each to its name. The numbers are levels, not
 * sample counts: kMSAA4x is 2. A new level needs an entry in Members and a new Last.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

// Multisampling of the render panel.
enum class AntiAliasingQuality : std::int32_t { kNone = 0, kMSAA2x = 1, kMSAA4x = 2 };

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::AntiAliasingQuality> {
  using E = ModelCore::AntiAliasingQuality;
  static constexpr std::string_view TypeName = "ModelCore.AntiAliasingQuality";
  static constexpr std::array<EnumMember<E>, 3> Members{{{E::kNone, "kNone"}, {E::kMSAA2x, "kMSAA2x"}, {E::kMSAA4x, "kMSAA4x"}}};
  static constexpr E Last = E::kMSAA4x;
};
