/*
 * Checks that the constraint solver moves a 2D sketch until its constraints hold and leaves it
 * untouched when they cannot. The tests share one pattern: build a sketch, attach constraints by
 * point and entity index, solve, then measure points and radii. Indices follow the order of the
 * Add calls, so reordering the lines of a build step changes what its constraints refer to.
 * Constraint kinds and failing sets run from tables of functions, while the rectangle and the
 * unconstrained sketch have tests of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ModelCore/Sketch/SketchSolver.h"

namespace {

using namespace ModelCore;
using CKind = MTSketchConstraintKind;

const gp_Ax3 kTop(gp_Pnt(0, 0, 10), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));

// A rectangle drawn roughly, its first corner (point 0) at the origin.
MTSketch RoughRectangle() {
  MTSketch sketch(kTop);
  sketch.AddRectangle({0, 0}, {27.3, 18.1});
  return sketch;
}

// A constraint lists its kind, two point indices, two entity indices and a value, with -1 for an
// unused index. A length names only the line.
MTSketchConstraint Length(std::int32_t line, double value) { return {CKind::Distance, {-1, -1}, {line, -1}, value}; }

std::vector<gp_Pnt2d> Corners(const MTSketch& sketch) {
  std::vector<gp_Pnt2d> corners;
  for (int line = 0; line < 4; ++line) corners.push_back(sketch.Points()[sketch.Entities()[line].Points[0]]);
  return corners;
}

// Exact on purpose: with a tolerance of 0, even a tiny shift left behind by a failed solve shows.
bool SamePoints(const MTSketch& a, const MTSketch& b) {
  if (a.Points().size() != b.Points().size()) return false;
  for (std::size_t i = 0; i < a.Points().size(); ++i)
    if (!a.Points()[i].IsEqual(b.Points()[i], 0)) return false;
  return true;
}

TEST(SketchSolverTest, ARectangleWithTwoDistancesSquaresUpWithItsDraggedCornerHeld) {
  MTSketch sketch = RoughRectangle();
  ASSERT_TRUE(sketch.AddConstraint(Length(0, 30)));
  ASSERT_TRUE(sketch.AddConstraint(Length(1, 20)));
  // Holding point 0 pins the corner at the origin. The lengths fix only the size, so without a
  // held point the expected coordinates would not be determined. The sides go from 27.3 to 30 and
  // from 18.1 to 20.
  const SketchSolveResult result = SketchSolver::Solve(sketch, 0);
  ASSERT_TRUE(result.Okay());
  const std::vector<gp_Pnt2d> expected = {{0, 0}, {30, 0}, {30, 20}, {0, 20}};
  const std::vector<gp_Pnt2d> corners = Corners(sketch);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(corners[i].X(), expected[i].X(), 1e-9) << i;
    EXPECT_NEAR(corners[i].Y(), expected[i].Y(), 1e-9) << i;
  }
  // Each line's end meets the next line's start.
  for (int line = 0; line < 4; ++line)
    EXPECT_LT(sketch.Points()[sketch.Entities()[line].Points[1]].Distance(
                  sketch.Points()[sketch.Entities()[(line + 1) % 4].Points[0]]),
              1e-9);
}

TEST(SketchSolverTest, AConflictingConstraintIsReportedAndMovesNothing) {
  MTSketch sketch = RoughRectangle();
  ASSERT_TRUE(sketch.AddConstraint(Length(0, 30)));
  ASSERT_TRUE(sketch.AddConstraint(Length(1, 20)));
  ASSERT_TRUE(SketchSolver::Solve(sketch, 0).Okay());
  // Copied before the third length goes in, so the two sketches later differ by one constraint.
  // That is why only their points are compared.
  const MTSketch solved = sketch;
  // The opposite side at another length: the rectangle cannot have it.
  ASSERT_TRUE(sketch.AddConstraint(Length(2, 25)));
  const SketchSolveResult result = SketchSolver::Solve(sketch, 0);
  EXPECT_EQ(result.Status, SketchSolveStatus::Inconsistent);
  EXPECT_FALSE(result.Failed.empty());
  for (std::int32_t failed : result.Failed) EXPECT_LT(failed, static_cast<std::int32_t>(sketch.Constraints().size()));
  EXPECT_TRUE(SamePoints(sketch, solved));
}

TEST(SketchSolverTest, EachKindOfConstraintHolds) {
  struct Row {
    const char* name;
    std::function<void(MTSketch&)> build;
    std::function<void(const MTSketch&)> check;
  };
  // Picks an entity's k-th point: a line has its ends at 0 and 1, a circle or arc its centre at 0,
  // and an arc its ends at 1 and 2. The checks capture this lambda by reference, so it has to
  // outlive the table.
  auto point = [](const MTSketch& s, int entity, int k) { return s.Points()[s.Entities()[entity].Points[k]]; };
  const std::vector<Row> rows = {
      {"coincident", [](MTSketch& s) {
         s.AddLine({0, 0}, {10, 1});
         s.AddLine({10.5, 2}, {20, 5});
         // Each line adds two points, so 1 is the end of the first line and 2 the start of the
         // second, drawn about 1.1 apart.
         s.AddConstraint({CKind::Coincident, {1, 2}, {-1, -1}, 0});
       },
       [&](const MTSketch& s) { EXPECT_LT(point(s, 0, 1).Distance(point(s, 1, 0)), 1e-9); }},
      {"horizontal", [](MTSketch& s) {
         s.AddLine({0, 0}, {10, 1});
         s.AddConstraint({CKind::Horizontal, {-1, -1}, {0, -1}, 0});
       },
       [&](const MTSketch& s) { EXPECT_NEAR(point(s, 0, 0).Y(), point(s, 0, 1).Y(), 1e-9); }},
      {"vertical", [](MTSketch& s) {
         s.AddLine({0, 0}, {1, 10});
         s.AddConstraint({CKind::Vertical, {-1, -1}, {0, -1}, 0});
       },
       [&](const MTSketch& s) { EXPECT_NEAR(point(s, 0, 0).X(), point(s, 0, 1).X(), 1e-9); }},
      {"parallel", [](MTSketch& s) {
         s.AddLine({0, 0}, {10, 0});
         s.AddLine({0, 5}, {10, 7});
         s.AddConstraint({CKind::Parallel, {-1, -1}, {0, 1}, 0});
       },
       [&](const MTSketch& s) {
         // The cross product grows with both lengths, hence the looser 1e-6. As drawn it is 10 * 2
         // - 0 * 10 = 20.
         EXPECT_NEAR(gp_Vec2d(point(s, 0, 0), point(s, 0, 1)).Crossed(gp_Vec2d(point(s, 1, 0), point(s, 1, 1))), 0, 1e-6);
       }},
      {"perpendicular", [](MTSketch& s) {
         s.AddLine({0, 0}, {10, 0});
         s.AddLine({0, 0}, {2, 10});
         s.AddConstraint({CKind::Perpendicular, {-1, -1}, {0, 1}, 0});
       },
       [&](const MTSketch& s) {
         EXPECT_NEAR(gp_Vec2d(point(s, 0, 0), point(s, 0, 1)).Dot(gp_Vec2d(point(s, 1, 0), point(s, 1, 1))), 0, 1e-6);
       }},
      {"distance of two points", [](MTSketch& s) {
         s.AddPoint({0, 0});
         s.AddPoint({3, 4});
         s.AddConstraint({CKind::Distance, {0, 1}, {-1, -1}, 10});
       },
       [](const MTSketch& s) { EXPECT_NEAR(s.Points()[0].Distance(s.Points()[1]), 10, 1e-9); }},
      {"radius of a circle", [](MTSketch& s) {
         s.AddCircle({0, 0}, 3);
         s.AddConstraint({CKind::Radius, {-1, -1}, {0, -1}, 7.5});
       },
       [](const MTSketch& s) { EXPECT_NEAR(s.Entities()[0].Radius, 7.5, 1e-9); }},
      {"radius of an arc", [](MTSketch& s) {
         // These points lie on a circle of radius 5 about (0, 0). The centre becomes point 0, the
         // one held while the radius grows to 8.
         s.AddArcThroughPoints({5, 0}, {0, 5}, {-5, 0});
         s.AddConstraint({CKind::Radius, {-1, -1}, {0, -1}, 8});
       },
       [&](const MTSketch& s) {
         EXPECT_NEAR(point(s, 0, 0).Distance(point(s, 0, 1)), 8, 1e-9);
         EXPECT_NEAR(point(s, 0, 0).Distance(point(s, 0, 2)), 8, 1e-9);
       }},
      {"fixed point stays while the line takes its length", [](MTSketch& s) {
         s.AddLine({1, 2}, {5, 2});
         s.AddConstraint({CKind::Fixed, {0, -1}, {-1, -1}, 0});
         s.AddConstraint({CKind::Horizontal, {-1, -1}, {0, -1}, 0});
         // With point 0 fixed and the line level, length 10 leaves (11, 2) or (-9, 2) for the
         // other end. The check expects the side on which it was drawn.
         s.AddConstraint(Length(0, 10));
       },
       [&](const MTSketch& s) {
         EXPECT_LT(point(s, 0, 0).Distance(gp_Pnt2d(1, 2)), 1e-9);
         EXPECT_LT(point(s, 0, 1).Distance(gp_Pnt2d(11, 2)), 1e-9);
       }},
      {"equal lengths", [](MTSketch& s) {
         s.AddLine({0, 0}, {10, 0});
         s.AddLine({0, 5}, {4, 5});
         s.AddConstraint({CKind::Equal, {-1, -1}, {0, 1}, 0});
       },
       [&](const MTSketch& s) {
         EXPECT_NEAR(point(s, 0, 0).Distance(point(s, 0, 1)), point(s, 1, 0).Distance(point(s, 1, 1)), 1e-9);
       }},
      {"concentric", [](MTSketch& s) {
         s.AddCircle({0, 0}, 5);
         // This arc has its centre at (1, 1), so the two centres start about 1.4 apart.
         s.AddArcThroughPoints({6, 1}, {1, 6}, {-4, 1});
         s.AddConstraint({CKind::Concentric, {-1, -1}, {0, 1}, 0});
       },
       [&](const MTSketch& s) { EXPECT_LT(point(s, 0, 0).Distance(point(s, 1, 0)), 1e-9); }},
      {"midpoint", [](MTSketch& s) {
         s.AddLine({0, 0}, {10, 0});
         s.AddPoint({3, 4});
         // Point 2 is the single point, added after the line's two ends. It starts at (3, 4) while
         // the middle of the line is (5, 0).
         s.AddConstraint({CKind::Midpoint, {2, -1}, {0, -1}, 0});
       },
       [&](const MTSketch& s) {
         const gp_Pnt2d a = point(s, 0, 0), b = point(s, 0, 1);
         EXPECT_LT(s.Points()[2].Distance(gp_Pnt2d((a.X() + b.X()) / 2, (a.Y() + b.Y()) / 2)), 1e-9);
       }},
      {"a line tangent to an arc at their joint", [](MTSketch& s) {
         // The arc from (10, 0) over the top to (0, 0), the line going on from (0, 0) not quite straight down.
         s.AddArcThroughPoints({10, 0}, {5, 5}, {0, 0});
         s.AddLine({0, 0}, {1, -10});
         // The arc adds its centre, start and end as points 0, 1 and 2, so 2 is its end at (0, 0)
         // and 3 is the line's start.
         s.AddConstraint({CKind::Coincident, {2, 3}, {-1, -1}, 0});
         s.AddConstraint({CKind::Tangent, {-1, -1}, {0, 1}, 0});
       },
       [&](const MTSketch& s) {
         // At the joint the radius is square to the line.
         const gp_Vec2d radius(point(s, 0, 0), point(s, 0, 2)), along(point(s, 1, 0), point(s, 1, 1));
         // Normalized, so this is the cosine of the angle whatever the sizes. As drawn it is about
         // -0.1.
         EXPECT_NEAR(radius.Normalized().Dot(along.Normalized()), 0, 1e-9);
         EXPECT_LT(point(s, 0, 2).Distance(point(s, 1, 0)), 1e-9);
       }},
      {"two arcs tangent at their joint", [](MTSketch& s) {
         s.AddArcThroughPoints({10, 0}, {5, 5}, {0, 0});
         // Counter-clockwise, this arc runs from (-8, 1) to the joint: its point 5.
         s.AddArcThroughPoints({0, 0}, {-4, -3}, {-8, 1});
         s.AddConstraint({CKind::Coincident, {2, 5}, {-1, -1}, 0});
         s.AddConstraint({CKind::Tangent, {-1, -1}, {0, 1}, 0});
       },
       [&](const MTSketch& s) {
         // Tangent circles: both centres on one line through the joint.
         const gp_Vec2d r0(point(s, 0, 0), point(s, 0, 2)), r1(point(s, 1, 0), point(s, 1, 2));
         // Zero whether the two radii point the same way or opposite ways, so arcs on either side
         // of the joint are accepted.
         EXPECT_NEAR(std::abs(r0.Normalized().Crossed(r1.Normalized())), 0, 1e-9);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MTSketch sketch(kTop);
    row.build(sketch);
    // The build functions ignore what AddConstraint returns. Stopping here keeps a row with no
    // constraint at all from passing as solved.
    ASSERT_FALSE(sketch.Constraints().empty());
    const SketchSolveResult result = SketchSolver::Solve(sketch, 0);
    ASSERT_TRUE(result.Okay()) << static_cast<int>(result.Status);
    row.check(sketch);
  }
}

TEST(SketchSolverTest, HostileSetsFailWithoutMovingAnything) {
  struct Row {
    const char* name;
    std::function<void(MTSketch&)> build;
    SketchSolveStatus status = SketchSolveStatus::Inconsistent;
  };
  const std::vector<Row> rows = {
      {"horizontal and vertical at once: the line would shrink to a point", [](MTSketch& s) {
         s.AddLine({0, 0}, {10, 1});
         s.AddConstraint({CKind::Horizontal, {-1, -1}, {0, -1}, 0});
         // Horizontal needs equal Y and vertical equal X, which both hold only when the ends
         // coincide. The equations have a solution but the line has no length, hence Degenerate
         // and not Inconsistent.
         s.AddConstraint({CKind::Vertical, {-1, -1}, {0, -1}, 0});
       }, SketchSolveStatus::Degenerate},
      {"a line's ends together", [](MTSketch& s) {
         s.AddLine({0, 0}, {10, 1});
         s.AddConstraint({CKind::Horizontal, {-1, -1}, {0, -1}, 0});
         s.AddConstraint(Length(0, 10));
         s.AddConstraint(Length(0, 12));
       }},
      {"two fixed points at another distance", [](MTSketch& s) {
         s.AddPoint({0, 0});
         s.AddPoint({3, 4});
         s.AddConstraint({CKind::Fixed, {0, -1}, {-1, -1}, 0});
         s.AddConstraint({CKind::Fixed, {1, -1}, {-1, -1}, 0});
         // Both points are fixed 5 apart, so nothing is free to reach 10.
         s.AddConstraint({CKind::Distance, {0, 1}, {-1, -1}, 10});
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MTSketch sketch(kTop);
    row.build(sketch);
    // Copied after the build, so it includes the constraints and the whole sketch can be compared.
    const MTSketch before = sketch;
    const SketchSolveResult result = SketchSolver::Solve(sketch, 0);
    EXPECT_FALSE(result.Okay());
    EXPECT_TRUE(sketch == before);
    EXPECT_EQ(result.Status, row.status);
  }
}

TEST(SketchSolverTest, ASketchWithoutConstraintsStaysWhereItIs) {
  MTSketch sketch(kTop);
  sketch.AddLine({1, 2}, {3, 4});
  sketch.AddCircle({5, 5}, 2);
  const MTSketch before = sketch;
  const SketchSolveResult result = SketchSolver::Solve(sketch, 99);  // no such point: nothing held
  ASSERT_TRUE(result.Okay());
  for (std::size_t i = 0; i < sketch.Points().size(); ++i)
    EXPECT_LT(sketch.Points()[i].Distance(before.Points()[i]), 1e-9);
  EXPECT_NEAR(sketch.Entities()[1].Radius, 2, 1e-9);
  // Nothing constrains the line's points or the circle, so some freedom must be left over.
  EXPECT_GT(result.Freedom, 0);
}

}  // namespace
