#pragma once
// Where a sketch shows its constraints: a small glyph beside what each constrains (a point, the
// middle of a line or a curve), one per curve a constraint holds, so that both lines of a parallel
// constraint carry its mark. A glyph is picked as its constraint.

#include <cstdint>
#include <string>
#include <vector>

#include <gp_Pnt2d.hxx>

#include "ModelCore/Sketch/MTSketch.h"
#include "ModelCore/Units.h"

namespace ModelCore {

struct MTConstraintGlyph {
  std::int32_t Constraint = 0;  // its number in the sketch
  std::string Symbol;           // UTF-8: "H", "∥", or a distance's value in the design's unit
  gp_Pnt2d At;                  // in the sketch's plane
  // Glyphs at one place stand side by side: this one's place in that row, from 0.
  std::int32_t Slot = 0;
  friend bool operator==(const MTConstraintGlyph&, const MTConstraintGlyph&) = default;
};

// Every constraint's glyphs, in the order of the constraints; distances and radii written in `unit`.
std::vector<MTConstraintGlyph> ConstraintGlyphsOf(const MTSketch& sketch, Unit unit);

}  // namespace ModelCore
