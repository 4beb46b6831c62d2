/*
 * Defines the weight and style choices of the text editor, each with a table that pairs its values
 * with their names.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace Korvane::NonModals {

// Font choices of the floating text editor.
enum class FontWeight : std::int32_t {
  // The numbers follow the alphabet, not the thickness, so comparing two values does not tell
  // which is heavier.
  Black = 0, Bold = 1, ExtraBold = 2, ExtraLight = 3, Light = 4, Medium = 5, Normal = 6, SemiBold = 7, SemiLight = 8, Thin = 9,
};
enum class FontStyle : std::int32_t { Normal = 0, Oblique = 1, Italic = 2 };

}  // namespace Korvane::NonModals

template <>
struct Korvane::EnumTable<Korvane::NonModals::FontWeight> {
  using E = Korvane::NonModals::FontWeight;
  static constexpr std::string_view TypeName = "NonModals.FontWeight";
  // Rows run in value order, 0 to 9. A new weight needs its row, a larger array size and, if it
  // comes last, a new Last.
  static constexpr std::array<EnumMember<E>, 10> Members{{
      {E::Black, "Black"}, {E::Bold, "Bold"}, {E::ExtraBold, "ExtraBold"}, {E::ExtraLight, "ExtraLight"},
      {E::Light, "Light"}, {E::Medium, "Medium"}, {E::Normal, "Normal"}, {E::SemiBold, "SemiBold"},
      {E::SemiLight, "SemiLight"}, {E::Thin, "Thin"},
  }};
  static constexpr E Last = E::Thin;
};

template <>
struct Korvane::EnumTable<Korvane::NonModals::FontStyle> {
  using E = Korvane::NonModals::FontStyle;
  static constexpr std::string_view TypeName = "NonModals.FontStyle";
  // Keep the rows, the size 3 and Last in step with the enum.
  static constexpr std::array<EnumMember<E>, 3> Members{{{E::Normal, "Normal"}, {E::Oblique, "Oblique"}, {E::Italic, "Italic"}}};
  static constexpr E Last = E::Italic;
};
