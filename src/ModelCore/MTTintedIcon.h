/*
 * Describes command icons by asset names and optional styles, and lists the style names in an
 * EnumTable specialization keyed by the enum type.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

enum class IconStyle : std::int32_t { None = 0, BaseOnly = 1, BaseAndAccent = 2, Custom = 3 };

// How the component describes an icon of its commands.
struct MTTintedIcon {
  std::string BaseAssetName;
  // Unset is not the same as None: the defaulted comparison tells the two apart.
  std::optional<IconStyle> Style;
  std::optional<IconStyle> DisabledIconStyle;
  std::string DisabledAssetName;
  friend bool operator==(const MTTintedIcon&, const MTTintedIcon&) = default;
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::IconStyle> {
  using E = ModelCore::IconStyle;
  static constexpr std::string_view TypeName = "ModelCore.IconStyle";
  static constexpr std::array<EnumMember<E>, 4> Members{{
      {E::None, "None"},
      {E::BaseOnly, "BaseOnly"},
      {E::BaseAndAccent, "BaseAndAccent"},
      {E::Custom, "Custom"},
  }};
  // Moves with the highest enumerator, as the size of Members does with their count.
  static constexpr E Last = E::Custom;
};
