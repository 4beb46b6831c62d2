/*
 * Turns a sketch's constraints into marks to draw: for each constraint it picks a symbol and one
 * or two places, then lines up marks that meet at the same place. Places come from the sketch's
 * points or from the middles of its curves, and one that cannot be found is left out without
 * losing the constraint's other mark.
 */
#include "ModelCore/Sketch/MTConstraintGlyphs.h"

#include <BRepAdaptor_Curve.hxx>
#include <Standard_Failure.hxx>

#include <optional>

#include "ModelCore/MTSelectionMeasurements.h"

namespace ModelCore {

namespace {

using CKind = MTSketchConstraintKind;

// Distance and Radius have no fixed symbol; ConstraintGlyphsOf replaces the empty text with the
// measured value.
const char* SymbolOf(CKind kind) {
  switch (kind) {
    case CKind::Coincident: return "\u2022";     // •
    case CKind::Horizontal: return "H";
    case CKind::Vertical: return "V";
    case CKind::Parallel: return "\u2225";       // ∥
    case CKind::Perpendicular: return "\u22A5";  // ⊥
    case CKind::Fixed: return "\u2693";          // ⚓
    case CKind::Equal: return "=";
    case CKind::Concentric: return "\u25CE";     // ◎
    case CKind::Midpoint: return "M";
    case CKind::Tangent: return "T";
    case CKind::Symmetric: return "\u21D4";      // ⇔
    case CKind::Distance:
    case CKind::Radius: break;
  }
  return "";
}

// The middle of a curve, in the plane: half way along its parameter.
std::optional<gp_Pnt2d> MiddleOf(const MTSketch& sketch, std::int32_t entity) {
  if (entity < 0 || entity >= static_cast<std::int32_t>(sketch.Entities().size())) return std::nullopt;
  try {
    const TopoDS_Edge edge = sketch.EdgeOf(sketch.Entities()[entity]);
    // A point entity has no edge, so it has no middle either.
    if (edge.IsNull()) return std::nullopt;
    const BRepAdaptor_Curve curve(edge);
    // A circle of radius 5 round the origin has parameters from 0 to 2π, so its mark stands at
    // (-5, 0), on the curve and not at its centre.
    return sketch.OnPlane(curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2));
  } catch (const Standard_Failure&) {
    return std::nullopt;
  }
}

std::optional<gp_Pnt2d> PointAt(const MTSketch& sketch, std::int32_t point) {
  if (point < 0 || point >= static_cast<std::int32_t>(sketch.Points().size())) return std::nullopt;
  return sketch.Points()[point];
}

}  // namespace

std::vector<MTConstraintGlyph> ConstraintGlyphsOf(const MTSketch& sketch, Unit unit) {
  std::vector<MTConstraintGlyph> glyphs;
  const auto& constraints = sketch.Constraints();
  for (std::size_t c = 0; c < constraints.size(); ++c) {
    const MTSketchConstraint& constraint = constraints[c];
    std::string symbol = SymbolOf(constraint.Kind);
    std::vector<std::optional<gp_Pnt2d>> places;
    switch (constraint.Kind) {
      case CKind::Coincident:
      case CKind::Fixed: places = {PointAt(sketch, constraint.Points[0])}; break;
      case CKind::Horizontal:
      case CKind::Vertical:
      case CKind::Radius: places = {MiddleOf(sketch, constraint.Entities[0])}; break;
      case CKind::Parallel:
      case CKind::Perpendicular:
      case CKind::Equal:
      case CKind::Concentric:
      case CKind::Tangent:
        places = {MiddleOf(sketch, constraint.Entities[0]), MiddleOf(sketch, constraint.Entities[1])};
        break;
      case CKind::Midpoint: places = {PointAt(sketch, constraint.Points[0]), MiddleOf(sketch, constraint.Entities[0])}; break;
      case CKind::Symmetric: places = {PointAt(sketch, constraint.Points[0]), PointAt(sketch, constraint.Points[1])}; break;
      case CKind::Distance:
        // A distance is either a line's length or the gap between two points; a negative entity
        // number tells the second. Points (0, 0) and (10, 4) put the mark at (5, 2).
        if (constraint.Entities[0] >= 0) {
          places = {MiddleOf(sketch, constraint.Entities[0])};
        } else if (const auto a = PointAt(sketch, constraint.Points[0]), b = PointAt(sketch, constraint.Points[1]); a && b) {
          places = {gp_Pnt2d((a->XY() + b->XY()) / 2)};
        }
        break;
    }
    if (constraint.Kind == CKind::Distance) symbol = FormatMeasuredValue({MeasurementResultType::Length, constraint.Value, 1}, unit);
    if (constraint.Kind == CKind::Radius)
      symbol = "R " + FormatMeasuredValue({MeasurementResultType::Length, constraint.Value, 1}, unit);
    for (const auto& place : places) {
      if (!place) continue;
      MTConstraintGlyph glyph{static_cast<std::int32_t>(c), symbol, *place, 0};
      // After the glyphs already standing there; one mark of a kind at a place (a polygon's side
      // equal to each of the others carries one "="; the other sides' marks name the rest).
      bool repeated = false;
      for (const MTConstraintGlyph& before : glyphs)
        if (before.At.Distance(glyph.At) <= MTSketch::kMinLength) {
          // One past the highest slot taken here: with marks in slots 0 and 1 the new one gets 2.
          glyph.Slot = std::max(glyph.Slot, before.Slot + 1);
          repeated = repeated || before.Symbol == glyph.Symbol;
        }
      // A repeated mark is not stored, so it leaves no gap in the row.
      if (!repeated) glyphs.push_back(std::move(glyph));
    }
  }
  return glyphs;
}

}  // namespace ModelCore
