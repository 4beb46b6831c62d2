#pragma once

#include <cstdint>

namespace Korvane::Foundation {

// How the image files of an icon with key K are composed.
enum class EnumImageType : std::int32_t {
  AccentBase = 0,  // K_base.png with K_accent.png over it
  BaseOnly = 1,    // K_base.png
  DarkLight = 2,   // K_dark.png in the dark theme, K_light.png otherwise
  NoTheming = 3,   // K.png in every theme
};

}  // namespace Korvane::Foundation
