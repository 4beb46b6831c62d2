/*
 * Feeds lists of clicks to DrawWithPen and checks the sketch left behind. One table draws with
 * every pen, with auto constraints on and then off, and compares the entities and constraints
 * counted by kind; the other tests look at an ellipse's axes, at line ends that join and at clicks
 * that draw nothing. The table tests start a fresh MTSketch for each case so that counts do not
 * carry over. The joining test keeps one sketch throughout, because a line can only join an end
 * that was drawn before it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Core/EnumInfo.h"
#include "ModelCore/Sketch/MTSketchPens.h"

namespace {

using namespace ModelCore;
using CKind = MTSketchConstraintKind;
using EKind = MTSketchEntityKind;

// The plane lies at z = 10 with its X along the world's X, so a click (x, y) lands at (x, y, 10).
const gp_Ax3 kTop(gp_Pnt(0, 0, 10), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));

// What a drawing made: entities by kind, constraints by kind.
struct Made {
  std::map<EKind, int> entities;
  std::map<CKind, int> constraints;
  // The maps are compared key by key, so an unexpected kind fails as surely as a wrong count. A
  // kind listed with a count of 0 would differ from a kind left out.
  friend bool operator==(const Made&, const Made&) = default;
};

Made MadeBy(const MTSketch& sketch) {
  Made made;
  for (const auto& e : sketch.Entities()) ++made.entities[e.Kind];
  for (const auto& c : sketch.Constraints()) ++made.constraints[c.Kind];
  return made;
}

// Kinds print as their enum numbers, in a form such as "e1x4 " for four entities of the kind
// numbered 1.
std::string Text(const Made& made) {
  std::string text;
  for (const auto& [kind, n] : made.entities) text += "e" + std::to_string(static_cast<int>(kind)) + "x" + std::to_string(n) + " ";
  for (const auto& [kind, n] : made.constraints) text += "c" + std::to_string(static_cast<int>(kind)) + "x" + std::to_string(n) + " ";
  return text;
}

struct PenRow {
  SketchPen pen;
  std::vector<gp_Pnt2d> clicks;
  Made withAuto;     // AutoConstraints on
  Made withoutAuto;  // off
};

// Each pen, drawing from its clicks; the line is drawn 0.5° off horizontal, so that auto
// constraints square it.
TEST(MTSketchPensTest, EachPenMakesItsEntitiesAndAutoConstraintsOnlyWhenOn) {
  const Made rectangle{{{EKind::Line, 4}}, {{CKind::Coincident, 4}, {CKind::Horizontal, 2}, {CKind::Vertical, 2}}};
  // Turned off the axes, the rectangle is held square by right angles instead. Three are enough:
  // the angles of a closed four-sided figure add up to 360°, so the fourth follows.
  const Made rotatedRectangle{{{EKind::Line, 4}}, {{CKind::Coincident, 4}, {CKind::Perpendicular, 3}}};
  // A closed polygon has as many joints as sides but one Equal fewer: a pentagon gets 5 Coincident
  // and 4 Equal, which already chain all five sides together.
  auto polygon = [](int sides) { return Made{{{EKind::Line, sides}}, {{CKind::Coincident, sides}, {CKind::Equal, sides - 1}}}; };
  const std::vector<PenRow> rows = {
      {SketchPen::ArcThreePointsPen, {{10, 0}, {-10, 0}, {0, 10}}, {{{EKind::Arc, 1}}, {}}, {{{EKind::Arc, 1}}, {}}},
      {SketchPen::CirclePen, {{0, 0}, {5, 0}}, {{{EKind::Circle, 1}}, {}}, {{{EKind::Circle, 1}}, {}}},
      {SketchPen::CurveArcPen, {{10, 0}, {-10, 0}, {0, -10}}, {{{EKind::Arc, 1}}, {}}, {{{EKind::Arc, 1}}, {}}},
      {SketchPen::CurveAutomaticPen, {{0, 0}, {20, 0.17}}, {{{EKind::Line, 1}}, {{CKind::Horizontal, 1}}},
       {{{EKind::Line, 1}}, {}}},
      {SketchPen::CurveLinePen, {{0, 0}, {0.17, 20}}, {{{EKind::Line, 1}}, {{CKind::Vertical, 1}}}, {{{EKind::Line, 1}}, {}}},
      {SketchPen::EllipsePen, {{0, 0}, {5, 0}, {1, 2}}, {{{EKind::Ellipse, 1}}, {}}, {{{EKind::Ellipse, 1}}, {}}},
      {SketchPen::EllipseThreePointsPen, {{0, 0}, {5, 0}, {3, 2}}, {{{EKind::Ellipse, 1}}, {}},
       {{{EKind::Ellipse, 1}}, {}}},
      {SketchPen::PolygonHexagonPen, {{0, 0}, {5, 1}}, polygon(6), polygon(6)},
      {SketchPen::PolygonOctagonPen, {{0, 0}, {5, 1}}, polygon(8), polygon(8)},
      {SketchPen::PolygonPentagonPen, {{0, 0}, {5, 1}}, polygon(5), polygon(5)},
      {SketchPen::PolygonTrianglePen, {{0, 0}, {5, 1}}, polygon(3), polygon(3)},
      {SketchPen::RectangleCenterPen, {{0, 0}, {15, 10}}, rectangle, rectangle},
      {SketchPen::RectangleDiagonalPen, {{0, 0}, {30, 20}}, rectangle, rectangle},
      {SketchPen::RectangleThreePointsDirectPen, {{0, 0}, {10, 5}, {5, 15}}, rotatedRectangle, rotatedRectangle},
      {SketchPen::RectangleThreePointsFittingPen, {{0, 0}, {10, 5}, {5, 15}}, rotatedRectangle, rotatedRectangle},
      {SketchPen::SplineControlPen, {{0, 0}, {5, 0}, {5, 5}}, {{{EKind::ControlSpline, 1}}, {}},
       {{{EKind::ControlSpline, 1}}, {}}},
      {SketchPen::SplineFitPen, {{0, 0}, {5, 0}, {5, 5}}, {{{EKind::FitSpline, 1}}, {}}, {{{EKind::FitSpline, 1}}, {}}},
  };
  // A pen added to the enum without a row here stops the test.
  ASSERT_EQ(rows.size(), Korvane::EnumTable<SketchPen>::Members.size());
  for (const PenRow& row : rows) {
    // The pen's number is used as an index into Members, which needs the enum's values to run from
    // 0 without gaps in the table's order.
    SCOPED_TRACE(Korvane::EnumTable<SketchPen>::Members[static_cast<int>(row.pen)].name);
    for (const bool autoConstraints : {true, false}) {
      MTSketch sketch(kTop);
      const bool drawn = DrawWithPen(sketch, row.pen, row.clicks, {autoConstraints});
      const Made& expected = autoConstraints ? row.withAuto : row.withoutAuto;
      EXPECT_EQ(drawn, !expected.entities.empty());
      EXPECT_EQ(MadeBy(sketch), expected) << Text(MadeBy(sketch)) << (autoConstraints ? "(auto)" : "");
      // Exactly one of the two must hold: either the pen has a set number of clicks or it is a
      // spline pen.
      EXPECT_NE(ClicksOfPen(row.pen).has_value(), IsSplinePen(row.pen));
    }
  }
}

// The third click sets the other semi-axis: its reach from the first axis, or (three points) so
// that the ellipse passes through it: x = 3/5 along, 2 across, gives 2 / sqrt(1 - 0.36) = 2.5.
TEST(MTSketchPensTest, AnEllipsesThirdClickSetsItsOtherAxis) {
  // Both pens get the same three clicks, so the difference between 2 and 2.5 comes from the pen
  // alone.
  const std::pair<SketchPen, double> rows[] = {{SketchPen::EllipsePen, 2}, {SketchPen::EllipseThreePointsPen, 2.5}};
  for (const auto& [pen, otherRadius] : rows) {
    MTSketch sketch(kTop);
    ASSERT_TRUE(DrawWithPen(sketch, pen, {{0, 0}, {5, 0}, {3, 2}}));
    const auto axes = sketch.AxesOf(sketch.Entities().at(0));
    ASSERT_TRUE(axes);
    EXPECT_NEAR(axes->majorRadius, 5, 1e-12);
    EXPECT_NEAR(axes->minorRadius, otherRadius, 1e-12);
    EXPECT_TRUE(axes->major.IsEqual(gp_Dir2d(1, 0), 1e-12));
  }
}

TEST(MTSketchPensTest, AnEndThatLandsOnAnEarlierEndJoinsIt) {
  MTSketch sketch(kTop);
  ASSERT_TRUE(DrawWithPen(sketch, SketchPen::CurveLinePen, {{0, 0}, {10, 3}}));
  // Within the snap radius of the first line's end: on it, and joined.
  ASSERT_TRUE(DrawWithPen(sketch, SketchPen::CurveLinePen, {{10.3, 3.2}, {12, 9}}));
  // The second line starts 0.3 and 0.2 off the end at (10, 3), about 0.36 away. MadeBy returns a
  // temporary, so a zero entry added by operator[] never reaches the sketch.
  ASSERT_EQ(MadeBy(sketch).constraints[CKind::Coincident], 1);
  const auto& second = sketch.Entities()[1];
  // The start was moved onto the earlier end, not just tied to it by a constraint.
  EXPECT_TRUE(sketch.Points()[second.Points[0]].IsEqual(gp_Pnt2d(10, 3), 1e-12));
  // Farther off: no join.
  ASSERT_TRUE(DrawWithPen(sketch, SketchPen::CurveLinePen, {{13, 9}, {20, 20}}));
  // The third line starts at (13, 9), a full 1 from the nearest end at (12, 9).
  EXPECT_EQ(MadeBy(sketch).constraints[CKind::Coincident], 1);
  // Off: no join even on the end itself.
  ASSERT_TRUE(DrawWithPen(sketch, SketchPen::CurveLinePen, {{20, 20}, {25, 30}}, {false}));
  EXPECT_EQ(MadeBy(sketch).constraints[CKind::Coincident], 1);
}

TEST(MTSketchPensTest, DegenerateClicksDrawNothing) {
  // The rows fail for different reasons: points that coincide, a rectangle without height or
  // width, three points in a row, or a click missing.
  const std::vector<std::pair<SketchPen, std::vector<gp_Pnt2d>>> rows = {
      {SketchPen::CurveLinePen, {{1, 1}, {1, 1}}},
      {SketchPen::CirclePen, {{1, 1}, {1, 1}}},
      {SketchPen::RectangleDiagonalPen, {{0, 0}, {10, 0}}},
      {SketchPen::RectangleCenterPen, {{0, 0}, {0, 5}}},
      {SketchPen::RectangleThreePointsDirectPen, {{0, 0}, {10, 0}, {5, 0}}},
      {SketchPen::ArcThreePointsPen, {{0, 0}, {10, 0}, {5, 0}}},
      {SketchPen::EllipsePen, {{0, 0}, {5, 0}, {3, 0}}},              // the other axis reaches nowhere
      {SketchPen::EllipseThreePointsPen, {{0, 0}, {5, 0}, {6, 1}}},  // beyond the axis's end
      {SketchPen::PolygonPentagonPen, {{2, 2}, {2, 2}}},
      {SketchPen::CirclePen, {{1, 1}}},  // too few clicks
  };
  for (const auto& [pen, clicks] : rows) {
    MTSketch sketch(kTop);
    EXPECT_FALSE(DrawWithPen(sketch, pen, clicks)) << static_cast<int>(pen);
    // A refused drawing must not leave part of itself behind, such as some sides of a rectangle.
    EXPECT_TRUE(sketch.Entities().empty());
    EXPECT_TRUE(sketch.Constraints().empty());
  }
}

}  // namespace
