/*
 * Checks the layout arithmetic of three panels with plain numbers: child sizes go in, desired
 * sizes and rectangles come out. Measure and Arrange get the same children, so a table row pins
 * both the space a panel asks for and the place it then gives each child. The panels hold only
 * their settings, and nothing is carried from one case to the next. Results are compared exactly,
 * so a change in rounding or spacing shows up here.
 */
#include <gtest/gtest.h>

#include "AppLogic/UI.Controls/PanelLayout.h"

namespace Korvane::UI::Controls::PanelLayout {
namespace {

using Sizes = std::vector<std::optional<Size>>;
using Rects = std::vector<std::optional<Rect>>;

// A line takes items until the next one, with the spacing before it, would pass the available
// length. In the first case 40 + 10 + 40 = 90 fits in 100 and a third item would need 140, so it
// starts a row at 30 + 10 = 40 and the desired height becomes 50.
TEST(UniformHeightWrapGridTest, Lines) {
  struct Case {
    const char* name;
    UniformHeightWrapGrid grid;
    Size available;
    // An empty entry stands for a null child. It keeps its index in the result, where its
    // rectangle is empty too, but the next child takes the place it would have had.
    Sizes children;
    Size desired;
    Rects rects;
  };
  const UniformHeightWrapGrid spaced{.spacing = 10};
  const Case cases[] = {
      {"two 40-wide items a row, rows 10 apart, items as high as their row",
       spaced,
       {100, 500},
       {Size{40, 20}, Size{40, 30}, Size{40, 10}},
       {90, 50},
       {Rect{0, 0, 40, 30}, Rect{50, 0, 40, 30}, Rect{0, 40, 40, 10}}},
      {"at most three a row",
       {.maximumRowsOrColumns = 3},
       {500, 500},
       {Size{10, 10}, Size{10, 10}, Size{10, 10}, Size{10, 10}, Size{10, 10}},
       {30, 20},
       {Rect{0, 0, 10, 10}, Rect{10, 0, 10, 10}, Rect{20, 0, 10, 10}, Rect{0, 10, 10, 10}, Rect{10, 10, 10, 10}}},
      {"zero puts every item on a line of its own",
       {.maximumRowsOrColumns = 0},
       {500, 500},
       {Size{10, 10}, Size{20, 10}},
       {20, 20},
       {Rect{0, 0, 10, 10}, Rect{0, 10, 20, 10}}},
      {"a wide item between narrow ones has a row of its own",
       spaced,
       {100, 500},
       {Size{40, 10}, Size{150, 20}, Size{40, 10}},
       {150, 60},
       {Rect{0, 0, 40, 10}, Rect{0, 20, 150, 20}, Rect{0, 50, 40, 10}}},
      {"vertical: lines are columns",
       {.orientation = Orientation::Vertical, .spacing = 5},
       {500, 50},
       {Size{30, 20}, Size{10, 20}, Size{20, 20}},
       {55, 45},
       {Rect{0, 0, 30, 20}, Rect{0, 25, 30, 20}, Rect{35, 0, 20, 20}}},
      {"fixed item size; null children take no place",
       {.itemWidth = 25, .itemHeight = 15},
       {60, 500},
       {Size{5, 5}, std::nullopt, Size{90, 90}, Size{1, 1}},
       {50, 30},
       {Rect{0, 0, 25, 15}, std::nullopt, Rect{25, 0, 25, 15}, Rect{0, 15, 25, 15}}},
      {"no children", spaced, {100, 100}, {}, {0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.grid.Measure(c.available, c.children), c.desired);
    EXPECT_EQ(c.grid.Arrange(c.available, c.children), c.rects);
  }
  // The fixed item width replaces the offered 100, while the unset height lets the offered 80
  // through.
  EXPECT_EQ(UniformHeightWrapGrid{.itemWidth = 25}.ChildConstraint({100, 80}), (Size{25, 80}));
}

// With spacing 2, n items need 12n - 2, so exactly ten fit in 118 and 1000 children make 100 rows.
// The last child stands at 9 * 12 = 108 across and 99 * 12 down.
TEST(UniformHeightWrapGridTest, ThousandChildren) {
  Sizes children(1000, Size{10, 10});
  UniformHeightWrapGrid grid{.spacing = 2};
  EXPECT_EQ(grid.Measure({118, 1e9}, children), (Size{118, 100 * 10 + 99 * 2}));
  auto rects = grid.Arrange({118, 1e9}, children);
  EXPECT_EQ(rects.back(), (Rect{108, 99 * 12, 10, 10}));
}

// Sizes are rounded up to multiples of 4 for measuring and line breaks, but children are placed
// side by side at their own widths. 50 and 49 would fit in 100, yet count as 52 + 52 = 104 and
// wrap; the last line measures 52 + 12 = 64 and leaves 36, while its second child starts at 49.
TEST(AlignableWrapPanelTest, RowsAlignmentAndRemainingSpace) {
  struct Case {
    const char* name;
    HorizontalAlignment alignment;
    double width;
    std::vector<Size> children;
    AlignableWrapPanel::Measured measured;
    std::vector<Rect> rects;
  };
  const Case cases[] = {
      {"centre", HorizontalAlignment::Center, 100, {{28, 10}, {32, 10}}, {{60, 12}, false, 40},
       {{20, 0, 28, 12}, {48, 0, 32, 12}}},
      {"right", HorizontalAlignment::Right, 100, {{28, 10}, {32, 10}}, {{60, 12}, false, 40},
       {{40, 0, 28, 12}, {68, 0, 32, 12}}},
      {"left wraps, sizes rounded up to 4", HorizontalAlignment::Left, 100, {{50, 9}, {49, 5}, {10, 10}},
       {{64, 24}, true, 36}, {{0, 0, 50, 12}, {0, 12, 49, 12}, {49, 12, 10, 12}}},
      {"a child wider than the panel is limited to its width", HorizontalAlignment::Stretch, 100, {{300, 8}},
       {{100, 8}, false, 0}, {{0, 0, 100, 8}}},
      {"no children", HorizontalAlignment::Left, 100, {}, {{0, 0}, false, 100}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AlignableWrapPanel panel{c.alignment};
    auto measured = panel.Measure(c.width, c.children);
    EXPECT_EQ(measured.size, c.measured.size);
    EXPECT_EQ(measured.isMultiLine, c.measured.isMultiLine);
    EXPECT_EQ(measured.remainingSpaceInLastLine, c.measured.remainingSpaceInLastLine);
    // The full width is passed, not the measured one, so there is space left to align in: of 40
    // spare, centring puts 20 before the first child and right alignment all 40.
    EXPECT_EQ(panel.Arrange({c.width, measured.size.height}, c.children), c.rects);
  }
}

TEST(UniformToMaxWidthPanelTest, Columns) {
  using Child = UniformToMaxWidthPanel::Child;
  UniformToMaxWidthPanel panel{8};
  std::vector<Child> three{{{30, 10}, true}, {{50, 12}, true}, {{40, 10}, true}};
  EXPECT_EQ(panel.Measure(three), (Size{166, 12}));
  // The two gaps of 8 come off first, then the rest is shared: (316 - 16) / 3 = 100.
  EXPECT_EQ(panel.ColumnWidthForMeasure(316, three), 100);
  auto [size, rects] = panel.Arrange(three);
  EXPECT_EQ(size, (Size{166, 12}));
  EXPECT_EQ(rects, (std::vector<Rect>{{0, 0, 50, 12}, {58, 0, 50, 12}, {116, 0, 50, 12}}));

  std::vector<Child> middleCollapsed{{{30, 10}, true}, {{0, 0}, false}, {{40, 10}, true}};
  // The collapsed child costs neither a column nor a gap: 40 + 8 + 40 = 88.
  EXPECT_EQ(panel.Measure(middleCollapsed), (Size{88, 10}));
  auto [size2, rects2] = panel.Arrange(middleCollapsed);
  EXPECT_EQ(size2, (Size{88, 10}));
  EXPECT_EQ(rects2[1], (Rect{48, 0, 40, 10})) << "at the next column's place, taking no room";
  EXPECT_EQ(rects2[2], (Rect{48, 0, 40, 10}));

  EXPECT_EQ(panel.Measure({}), (Size{0, 0}));
  EXPECT_EQ(panel.Arrange({}).first, (Size{0, 0}));
  // With no columns to divide by, the whole width comes back.
  EXPECT_EQ(panel.ColumnWidthForMeasure(70, {}), 70);
}

}  // namespace
}  // namespace Korvane::UI::Controls::PanelLayout
