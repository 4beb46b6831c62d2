#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelCore/Sketch/MTConstraintGlyphs.h"

namespace {

using namespace ModelCore;
using CKind = MTSketchConstraintKind;

// A glyph as the table below writes it.
struct Seen {
  std::int32_t constraint;
  std::string symbol;
  double x, y;
  std::int32_t slot;
  friend bool operator==(const Seen&, const Seen&) = default;
};

std::vector<Seen> SeenOf(const std::vector<MTConstraintGlyph>& glyphs) {
  std::vector<Seen> seen;
  for (const MTConstraintGlyph& glyph : glyphs)
    seen.push_back({glyph.Constraint, glyph.Symbol, std::round(glyph.At.X() * 1e6) / 1e6, std::round(glyph.At.Y() * 1e6) / 1e6,
                    glyph.Slot});
  return seen;
}

// Each constraint stands beside what it holds, a glyph per curve, and glyphs at one place stand in a
// row in the order of their constraints.
TEST(MTConstraintGlyphsTest, EachConstraintStandsBesideWhatItHolds) {
  MTSketch sketch{gp_Ax3()};
  // Lines 0 to 3 from (0, 0) counter-clockwise; the corners joined by constraints 0 to 3 (at the
  // end of each line), then horizontal, vertical, horizontal, vertical.
  ASSERT_TRUE(sketch.AddRectangle({0, 0}, {30, 20}));
  const auto circle = sketch.AddCircle({50, 50}, 5);
  ASSERT_TRUE(circle);
  ASSERT_TRUE(sketch.AddConstraint({CKind::Parallel, {-1, -1}, {0, 2}, 0}));
  ASSERT_TRUE(sketch.AddConstraint({CKind::Distance, {-1, -1}, {0, -1}, 30}));
  ASSERT_TRUE(sketch.AddConstraint({CKind::Radius, {-1, -1}, {*circle, -1}, 5}));
  ASSERT_TRUE(sketch.AddConstraint({CKind::Fixed, {sketch.Entities()[0].Points[0], -1}, {-1, -1}, 0}));
  ASSERT_TRUE(sketch.AddConstraint({CKind::Midpoint, {sketch.Entities()[3].Points[0], -1}, {0, -1}, 0}));

  const std::vector<Seen> expected{
      {0, "\u2022", 30, 0, 0},  {1, "\u2022", 30, 20, 0}, {2, "\u2022", 0, 20, 0}, {3, "\u2022", 0, 0, 0},
      {4, "H", 15, 0, 0},       {5, "V", 30, 10, 0},      {6, "H", 15, 20, 0},     {7, "V", 0, 10, 0},
      // Both lines carry the parallel mark, after their horizontal.
      {8, "\u2225", 15, 0, 1},  {8, "\u2225", 15, 20, 1},
      // A length and a radius show their values.
      {9, "30 mm", 15, 0, 2},   {10, "R 5 mm", 45, 50, 0},
      {11, "\u2693", 0, 0, 1},
      // A midpoint marks the point and the line.
      {12, "M", 0, 20, 1},
  };
  const std::vector<Seen> seen = SeenOf(ConstraintGlyphsOf(sketch, Unit::Millimeter));
  // The midpoint's second place is the line's middle, after the rest there.
  ASSERT_EQ(seen.size(), expected.size() + 1);
  EXPECT_EQ(std::vector<Seen>(seen.begin(), seen.end() - 1), expected);
  EXPECT_EQ(seen.back(), (Seen{12, "M", 15, 0, 3}));

  // In inches the values follow.
  const auto inches = ConstraintGlyphsOf(sketch, Unit::Inch);
  EXPECT_EQ(inches[10].Symbol.substr(inches[10].Symbol.size() - 3), " in");
  EXPECT_TRUE(ConstraintGlyphsOf(MTSketch{gp_Ax3()}, Unit::Millimeter).empty());

  // A side equal to two others carries one mark, the first's; each other side its own.
  MTSketch sides{gp_Ax3()};
  ASSERT_TRUE(sides.AddPolygon({{0, 0}, {10, 0}, {5, 8}}));
  ASSERT_TRUE(sides.AddConstraint({CKind::Equal, {-1, -1}, {0, 1}, 0}));
  ASSERT_TRUE(sides.AddConstraint({CKind::Equal, {-1, -1}, {0, 2}, 0}));
  std::vector<Seen> equal = SeenOf(ConstraintGlyphsOf(sides, Unit::Millimeter));
  std::erase_if(equal, [](const Seen& glyph) { return glyph.symbol != "="; });
  EXPECT_EQ(equal, (std::vector<Seen>{{3, "=", 5, 0, 0}, {3, "=", 7.5, 4, 0}, {4, "=", 2.5, 4, 0}}));
}

}  // namespace
