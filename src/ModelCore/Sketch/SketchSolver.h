#pragma once
// Solves a sketch's constraints with libslvs, in the sketch's plane.

#include <cstdint>
#include <optional>
#include <vector>

#include "ModelCore/Sketch/MTSketch.h"

namespace ModelCore {

// Degenerate: the constraints hold only with a curve shrunk to nothing (a line both horizontal and
// vertical), which the sketch does not take.
enum class SketchSolveStatus : std::int32_t {
  Okay = 0,
  Inconsistent = 1,
  DidNotConverge = 2,
  TooManyUnknowns = 3,
  Degenerate = 4,
};

struct SketchSolveResult {
  SketchSolveStatus Status = SketchSolveStatus::Okay;
  // Inconsistent: the sketch's constraints (by index) the solver names as in conflict.
  std::vector<std::int32_t> Failed;
  // The degrees of freedom left.
  std::int32_t Freedom = 0;
  bool Okay() const { return Status == SketchSolveStatus::Okay; }
};

class SketchSolver {
public:
  // Moves the sketch's points and radii to satisfy its constraints, `dragged` (a point) held where
  // it is; the other points move as little as the solver can. Unless the solve is okay the sketch
  // stays as it was.
  static SketchSolveResult Solve(MTSketch& sketch, std::optional<std::int32_t> dragged = std::nullopt);
};

}  // namespace ModelCore
