#pragma once
// The tools that change a sketch's picked entities as a whole: symmetry about a line, a 2D offset,
// linear and circular patterns, a move. Each changes the sketch it is given and answers whether it
// did; the caller solves and keeps the result (one step of the design).

#include <cstdint>
#include <vector>

#include <gp_Vec2d.hxx>

#include "ModelCore/Sketch/MTSketch.h"

namespace ModelCore {

// Symmetric constraints about the line `axis`: the entities two by two (the first's points on the
// second's mirrored, nearest first; an ellipse's centre and axis end, a spline's points), a line or
// spline left over with its own points, and the points two by two. False when the axis is no line,
// a pick is the axis itself, or something is left unpaired.
bool MakeSymmetric(MTSketch& sketch, const std::vector<std::int32_t>& entities, const std::vector<std::int32_t>& points,
                   std::int32_t axis);

// Offsets the curves by `distance` in the sketch's plane (BRepOffsetAPI_MakeOffset): as one loop
// of connected curves, or each curve alone. A closed loop grows outwards for a positive distance;
// an open one moves to its left (seen along the plane's normal). The result comes back as lines,
// arcs and circles (an ellipse's or a spline's offset as a spline through points along it), their
// touching ends joined; false when nothing comes back.
bool OffsetCurves(MTSketch& sketch, const std::vector<std::int32_t>& entities, double distance, bool asLoop);

// Copies of the entities, with the constraints among them that a rigid move keeps: `count` in all
// (the originals first), `spacing` apart along the plane's X, or turned about the plane's origin
// by `angle` degrees in all (a full turn spread evenly). False for count < 2 or no entity.
bool PatternLinear(MTSketch& sketch, const std::vector<std::int32_t>& entities, std::int32_t count, double spacing);
bool PatternCircular(MTSketch& sketch, const std::vector<std::int32_t>& entities, std::int32_t count, double angle);

// Moves the entities' points by `by`.
bool MoveEntities(MTSketch& sketch, const std::vector<std::int32_t>& entities, const gp_Vec2d& by);

}  // namespace ModelCore
