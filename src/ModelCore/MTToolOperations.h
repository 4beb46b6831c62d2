#pragma once
// A confirmed tool's commit as the operation that computes its result, read against the open
// design where the picks alone do not say it (an axis from a picked edge, a plane from a picked
// face, the points of picked vertices). Worker thread of the editor controller only.

#include <optional>
#include <variant>

#include <TDocStd_Document.hxx>

#include "ModelCore/MTModellingTools.h"
#include "ModelCore/MTShapeOperations.h"
#include "ModelCore/Sketch/MTSketch.h"

namespace ModelCore {

// The text key said when a kind's result is not computed here: construction geometry and a
// projection as sketch lines are items the editor adds (MTConstructionGeometry, ProjectionSketch),
// not operations on the bodies.
inline constexpr const char* kToolNotComputedKey = "ErrorMessages.Operation.notComputed";

struct MTToolOperationRefused {
  const char* errorKey = kToolNotComputedKey;
};

// The operation of `commit` over `document`, or why there is none: the kind has no operation
// here, or its picks give no axis or plane (a curved face to mirror in).
std::variant<MTOperationInput, MTToolOperationRefused> OperationOfTool(const Handle(TDocStd_Document)& document,
                                                                       const MTToolCommit& commit);

// A projection as sketch lines: the picked edges (a picked face's, all of its edges) seen along the
// picked target face's normal, in a sketch on that face's plane. Lines stay lines; circles and arcs
// parallel to the plane stay circles and arcs; any other curve becomes a line through points at
// most 0.05 mm off it. None when the target is not planar or nothing projects to more than a point.
std::optional<MTSketch> ProjectionSketch(const Handle(TDocStd_Document)& document, const MTToolCommit& commit);

// What the measure tool measures: every phase's picks, in order.
MTMeasureInput MeasureOfTool(const MTToolCommit& commit);

MTShapePick ShapePickOf(const MTSelectedPart& part);

}  // namespace ModelCore
