/*
 * Turns the clicks on a sketch's plane into curves and the constraints that hold their shape.
 * DrawWithPen checks the number of clicks against ClicksOfPen and draws into a copy of the sketch.
 * If the options ask for it, AddAutoConstraints then joins and straightens what was drawn. The
 * copy replaces the caller's sketch only at the end, so a drawing that fails partway leaves
 * nothing behind. What is new is told from what was there by the entity and constraint counts
 * taken before drawing, so those must be read before the pen adds anything.
 */
#include "ModelCore/Sketch/MTSketchPens.h"

#include <cmath>

namespace ModelCore {

namespace {

using CKind = MTSketchConstraintKind;
constexpr double kPi = 3.14159265358979323846;

// Meant for the polygon pens only: the octagon has no case of its own, and a pen of another kind
// would get 8 as well.
std::int32_t SidesOf(SketchPen pen) {
  switch (pen) {
    case SketchPen::PolygonTrianglePen: return 3;
    case SketchPen::PolygonPentagonPen: return 5;
    case SketchPen::PolygonHexagonPen: return 6;
    default: return 8;
  }
}

// The ends a new curve has (a circle and a point have none; an arc's centre is no end).
std::vector<std::int32_t> EndsOf(const MTSketchEntity& entity) {
  switch (entity.Kind) {
    case MTSketchEntityKind::Line:
    case MTSketchEntityKind::ControlSpline:
    case MTSketchEntityKind::FitSpline: return {entity.Points[0], entity.Points[1]};
    case MTSketchEntityKind::Arc: return {entity.Points[1], entity.Points[2]};
    // A sketch point counts as its own end, so a curve drawn onto it is joined to it.
    case MTSketchEntityKind::Point: return {entity.Points[0]};
    case MTSketchEntityKind::Circle:
    case MTSketchEntityKind::Ellipse: return {};
  }
  return {};
}

// The auto constraints of what was drawn: ends that land on an earlier curve's end join it, and
// lines near horizontal or vertical become so (unless the pen constrained them already).
void AddAutoConstraints(MTSketch& sketch, std::size_t firstEntity, std::size_t firstConstraint, const MTPenOptions& options) {
  // Only ends from before the drawing are candidates, so the new curves are not snapped to one
  // another here.
  std::vector<std::int32_t> earlierEnds;
  for (std::size_t e = 0; e < firstEntity; ++e)
    for (std::int32_t p : EndsOf(sketch.Entities()[e])) earlierEnds.push_back(p);
  std::vector<gp_Pnt2d> points = sketch.Points();
  std::vector<MTSketchConstraint> added;
  for (std::size_t e = firstEntity; e < sketch.Entities().size(); ++e) {
    for (std::int32_t p : EndsOf(sketch.Entities()[e])) {
      // The nearest earlier end within the radius wins: with a radius of 0.5 and ends at 0.3 and
      // 0.2, the one at 0.2 is taken. At equal distances the first found stays.
      std::optional<std::int32_t> nearest;
      for (std::int32_t q : earlierEnds)
        if (points[p].Distance(points[q]) <= options.SnapRadius &&
            (!nearest || points[p].Distance(points[q]) < points[p].Distance(points[*nearest])))
          nearest = q;
      if (!nearest) continue;
      // The end is moved exactly onto its partner, so the coincident constraint already holds when
      // it is added.
      points[p] = points[*nearest];
      added.push_back({CKind::Coincident, {*nearest, p}, {-1, -1}, 0});
    }
  }
  std::vector<double> radii;
  for (const MTSketchEntity& entity : sketch.Entities()) radii.push_back(entity.Radius);
  sketch.SetGeometry(points, radii);
  // Coincident and equal constraints leave a line's direction open, so a polygon's sides can still
  // become horizontal or vertical. The perpendicular ones of a three-point rectangle count, and
  // its four lines are passed over.
  auto constrained = [&](std::int32_t line) {
    for (std::size_t c = firstConstraint; c < sketch.Constraints().size(); ++c) {
      const MTSketchConstraint& constraint = sketch.Constraints()[c];
      if (constraint.Entities[0] == line || constraint.Entities[1] == line)
        if (constraint.Kind != CKind::Coincident && constraint.Kind != CKind::Equal) return true;
    }
    return false;
  };
  const double tolerance = std::sin(MTPenOptions::kAutoAngleDegrees * kPi / 180.0);
  for (std::size_t e = firstEntity; e < sketch.Entities().size(); ++e) {
    const MTSketchEntity& entity = sketch.Entities()[e];
    if (entity.Kind != MTSketchEntityKind::Line || constrained(static_cast<std::int32_t>(e))) continue;
    const gp_Vec2d along(points[entity.Points[0]], points[entity.Points[1]]);
    const double length = along.Magnitude();
    // Snapping can have pulled both ends onto one point; the check also keeps the divisions below
    // from a zero length.
    if (length < MTSketch::kMinLength) continue;
    if (std::abs(along.Y()) / length <= tolerance)
      added.push_back({CKind::Horizontal, {-1, -1}, {static_cast<std::int32_t>(e), -1}, 0});
    else if (std::abs(along.X()) / length <= tolerance)
      added.push_back({CKind::Vertical, {-1, -1}, {static_cast<std::int32_t>(e), -1}, 0});
  }
  for (const MTSketchConstraint& c : added) sketch.AddConstraint(c);
}

}  // namespace

std::optional<std::int32_t> ClicksOfPen(SketchPen pen) {
  switch (pen) {
    case SketchPen::CurveLinePen:
    case SketchPen::CurveAutomaticPen:
    case SketchPen::CirclePen:
    case SketchPen::RectangleDiagonalPen:
    case SketchPen::RectangleCenterPen:
    case SketchPen::PolygonTrianglePen:
    case SketchPen::PolygonPentagonPen:
    case SketchPen::PolygonHexagonPen:
    case SketchPen::PolygonOctagonPen: return 2;
    case SketchPen::ArcThreePointsPen:
    case SketchPen::CurveArcPen:
    case SketchPen::RectangleThreePointsDirectPen:
    case SketchPen::RectangleThreePointsFittingPen:
    case SketchPen::EllipsePen:
    case SketchPen::EllipseThreePointsPen: return 3;
    case SketchPen::SplineControlPen:
    case SketchPen::SplineFitPen: return std::nullopt;
  }
  // A value outside the cases gives none too; DrawWithPen tells it from a spline pen with
  // IsSplinePen and refuses it.
  return std::nullopt;
}

bool IsSplinePen(SketchPen pen) { return pen == SketchPen::SplineControlPen || pen == SketchPen::SplineFitPen; }

bool PenChains(SketchPen pen) { return pen == SketchPen::CurveLinePen || pen == SketchPen::CurveAutomaticPen; }

bool DrawWithPen(MTSketch& sketch, SketchPen pen, std::vector<gp_Pnt2d> clicks, const MTPenOptions& options) {
  const auto needed = ClicksOfPen(pen);
  if (needed ? static_cast<std::int32_t>(clicks.size()) != *needed : !IsSplinePen(pen)) return false;
  MTSketch drawn = sketch;
  const std::size_t firstEntity = drawn.Entities().size(), firstConstraint = drawn.Constraints().size();
  bool done = false;
  switch (pen) {
    case SketchPen::CurveLinePen:
    case SketchPen::CurveAutomaticPen: done = drawn.AddLine(clicks[0], clicks[1]).has_value(); break;
    case SketchPen::ArcThreePointsPen:
    // The clicks come as start, end, between, while AddArcThroughPoints takes the point between as
    // its second argument.
    case SketchPen::CurveArcPen: done = drawn.AddArcThroughPoints(clicks[0], clicks[2], clicks[1]).has_value(); break;
    case SketchPen::CirclePen: done = drawn.AddCircle(clicks[0], clicks[0].Distance(clicks[1])).has_value(); break;
    case SketchPen::RectangleDiagonalPen: done = drawn.AddRectangle(clicks[0], clicks[1]).has_value(); break;
    case SketchPen::RectangleCenterPen: {
      // The opposite corner is the clicked one mirrored through the centre: centre (10, 10) and
      // corner (14, 12) give (6, 8).
      const gp_Vec2d half(clicks[0], clicks[1]);
      done = drawn.AddRectangle(clicks[0].Translated(-half), clicks[1]).has_value();
      break;
    }
    case SketchPen::RectangleThreePointsDirectPen:
    case SketchPen::RectangleThreePointsFittingPen: {
      const gp_Vec2d edge(clicks[0], clicks[1]);
      // An edge without length has no normal, and normalizing it would throw.
      if (edge.Magnitude() < MTSketch::kMinLength) break;
      const gp_Vec2d normal = gp_Vec2d(-edge.Y(), edge.X()).Normalized();
      // Only the third click's distance across the edge counts, with its sign choosing the side.
      // For the edge (0, 0) to (10, 0) and a click at (3, 4) the width is (0, 4), and the far
      // corners are (10, 4) and (0, 4).
      const gp_Vec2d width = normal * gp_Vec2d(clicks[0], clicks[2]).Dot(normal);
      const auto lines = drawn.AddPolygon({clicks[0], clicks[1], clicks[1].Translated(width), clicks[0].Translated(width)});
      if (!lines) break;
      // Three right angles are enough: the fourth follows in a closed four-sided figure.
      for (int i = 0; i < 3; ++i)
        drawn.AddConstraint({CKind::Perpendicular, {-1, -1}, {(*lines)[i], (*lines)[i + 1]}, 0});
      done = true;
      break;
    }
    case SketchPen::PolygonTrianglePen:
    case SketchPen::PolygonPentagonPen:
    case SketchPen::PolygonHexagonPen:
    case SketchPen::PolygonOctagonPen: {
      const std::int32_t sides = SidesOf(pen);
      const gp_Vec2d arm(clicks[0], clicks[1]);
      std::vector<gp_Pnt2d> corners;
      // The clicked corner is the first, and the others follow counter-clockwise, 60 degrees apart
      // for a hexagon.
      for (std::int32_t i = 0; i < sides; ++i) corners.push_back(clicks[0].Translated(arm.Rotated(2 * kPi * i / sides)));
      const auto lines = drawn.AddPolygon(corners);
      if (!lines) break;
      for (std::int32_t i = 1; i < sides; ++i)
        drawn.AddConstraint({CKind::Equal, {-1, -1}, {(*lines)[0], (*lines)[i]}, 0});
      done = true;
      break;
    }
    case SketchPen::EllipsePen: {
      // The centre, an axis's end, then how far the other axis reaches from the first.
      const gp_Vec2d axis(clicks[0], clicks[1]);
      if (axis.Magnitude() < MTSketch::kMinLength) break;
      // The cross product with the axis's unit vector is the click's distance from the axis line,
      // on either side: axis end (10, 0) from a centre at the origin and a click at (3, 4) give 4.
      const double other = std::abs(gp_Vec2d(gp_Dir2d(axis)).Crossed(gp_Vec2d(clicks[0], clicks[2])));
      done = drawn.AddEllipse(clicks[0], clicks[1], other).has_value();
      break;
    }
    case SketchPen::EllipseThreePointsPen: {
      // The centre, an axis's end, then a point the ellipse passes through.
      const gp_Pnt2d centre = clicks[0];
      const gp_Vec2d axis(centre, clicks[1]);
      const double radius = axis.Magnitude();
      if (radius < MTSketch::kMinLength) break;
      const gp_Vec2d through(centre, clicks[2]);
      // Here x is a fraction of the first radius, while y stays a length. With the centre at the
      // origin, axis end (10, 0) and a point (6, 4), x is 0.6 and y is 4, so the other radius is 4
      // / 0.8 = 5.
      const double x = through.Dot(gp_Vec2d(gp_Dir2d(axis))) / radius, y = std::abs(gp_Vec2d(gp_Dir2d(axis)).Crossed(through));
      // x^2 + (y / b)^2 = 1 in the axis's units; a point beyond the axis's ends has no such ellipse.
      if (std::abs(x) >= 1) break;
      done = drawn.AddEllipse(centre, clicks[1], y / std::sqrt(1 - x * x)).has_value();
      break;
    }
    case SketchPen::SplineControlPen:
    case SketchPen::SplineFitPen:
      done = drawn.AddSpline(clicks, pen == SketchPen::SplineFitPen).has_value();
      break;
    default: break;
  }
  if (!done) return false;
  if (options.AutoConstraints) AddAutoConstraints(drawn, firstEntity, firstConstraint, options);
  sketch = std::move(drawn);
  return true;
}

}  // namespace ModelCore
