/*
 * Numbers the sketch tools whose last pen is remembered and gives the generic enum code a table of
 * their names.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

// Sketch tools that remember their last pen.
enum class MultiOptionSketchPenType : std::int32_t {
  Curve = 0,
  Polygon = 1,
  Rectangle = 2,
  Spline = 3,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::MultiOptionSketchPenType> {
  static constexpr std::string_view TypeName = "ModelCore.MultiOptionSketchPenType";
  // Entries stand in the order of the values 0 to 3. A fifth tool needs an entry, the length 5 and
  // a new Last.
  static constexpr std::array<EnumMember<ModelCore::MultiOptionSketchPenType>, 4> Members{{
      {ModelCore::MultiOptionSketchPenType::Curve, "Curve"},
      {ModelCore::MultiOptionSketchPenType::Polygon, "Polygon"},
      {ModelCore::MultiOptionSketchPenType::Rectangle, "Rectangle"},
      {ModelCore::MultiOptionSketchPenType::Spline, "Spline"},
  }};
  static constexpr ModelCore::MultiOptionSketchPenType Last = ModelCore::MultiOptionSketchPenType::Spline;
};
