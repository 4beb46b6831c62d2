#pragma once
// What each sketch pen makes of the clicks on the sketch's plane.

#include <cstdint>
#include <optional>
#include <vector>

#include <gp_Pnt2d.hxx>

#include "ModelCore/SketchPen.h"
#include "ModelCore/Sketch/MTSketch.h"

namespace ModelCore {

struct MTPenOptions {
  // Adds coincident constraints where a click snapped onto an end, and horizontal or vertical ones
  // to lines within kAutoAngle of either.
  bool AutoConstraints = true;
  // A click this close to an end of a curve (mm) lands on it.
  double SnapRadius = 0.5;
  static constexpr double kAutoAngleDegrees = 1.0;
};

// How many clicks make one drawing of `pen`; none for a spline's pen, which takes any number.

std::optional<std::int32_t> ClicksOfPen(SketchPen pen);

// The spline pens: their drawing ends with a click on its last point again (a double click).
bool IsSplinePen(SketchPen pen);

// Whether the pen goes on from its last click (a line pen draws a chain of lines).
bool PenChains(SketchPen pen);

// Draws with `pen` from `clicks` (ClicksOfPen of them) into `sketch`. False, and the sketch as it
// was, when the clicks make a degenerate curve or the pen draws nothing here.
//   line pens: a line; arcs: start, end and a point between; circle: centre and a point on it;
//   rectangles: two corners (diagonal), the centre and a corner (centre), or an edge and the far
//   side (three points); polygons: the centre and a corner of the regular polygon; ellipses: the
//   centre, an axis's end, and the other axis's reach or (three points) a point on the ellipse;
//   splines: two or more points, its control points or the points it passes through.
bool DrawWithPen(MTSketch& sketch, SketchPen pen, std::vector<gp_Pnt2d> clicks, const MTPenOptions& options = {});

}  // namespace ModelCore
