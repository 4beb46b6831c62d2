#pragma once

#include <cstdint>

namespace Korvane::NonModals {

// Font choices of the floating text editor.
enum class FontWeight : std::int32_t {
  Black = 0, Bold = 1, ExtraBold = 2, ExtraLight = 3, Light = 4, Medium = 5, Normal = 6, SemiBold = 7, SemiLight = 8, Thin = 9,
};
enum class FontStyle : std::int32_t { Normal = 0, Oblique = 1, Italic = 2 };

}  // namespace Korvane::NonModals
