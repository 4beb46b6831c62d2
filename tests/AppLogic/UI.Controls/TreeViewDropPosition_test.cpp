/*
 * Checks where a drag over the tree would drop, and how that is shown. The pointer's height within
 * a row chooses between into, before and after; its sideways travel then chooses the level when
 * the gap lies below a deeper subtree. The start of that travel and the row showing the indicator
 * come out of one computation and have to be passed into the next. Drops beside the rows and the
 * indentation of the indicator are tested separately.
 */
#include "AppLogic/UI.Controls/TreeViewDropPosition.h"

#include <gtest/gtest.h>

#include "tests/AppLogic/UI.Controls/TreeFixtures.h"

namespace Korvane::UI::Controls {
namespace {

using namespace Testing;
using V = DragOverVisualState;
using M = InsertationMode;

// Rows: a, b (b0, b1 (b1.0, b1.1)), c, d (d0 (d0.0))  — d0.0 is the last row, at depth 2.
NodePtr Tree() {
  return Root({N("a"), E("b", {N("b0"), E("b1", {N("b1.0"), N("b1.1")})}), N("c"),
               E("d", {E("d0", {N("d0.0")})})});
}

TEST(TreeViewDropPositionTest, RowCases) {
  struct Row {
    const char* name;
    // Selected rows play the part of the dragged ones: a drop in the middle of one, or in the gap
    // just below one, gives no position in these cases.
    std::vector<const char*> selected;
    const char* hovered;
    double y;       // in a 20 pixel row
    double moveRight;  // pixels the pointer moved since the row began to show the indicator
    bool own;
    // The node the drop is relative to, which can differ from the row that shows the indicator.
    // Before "c" is drawn as a line under "b1.1", yet indented by -10 for the depth of "c".
    const char* reference;
    M mode;
    const char* visual;
    V state;
    double indicator;
    // Names the parent to highlight when sideways movement puts the drop inside a deeper subtree;
    // the other rows leave it at none.
    const char* highlight = "-";
  };
  // Rows are 20 high, and y = 5, 10 and 15 fall in the top, middle and bottom bands. At the bottom
  // of "d0.0" the drop goes after "d" at depth 0; 30 pixels to the right reach "d0" and 50 reach
  // "d0.0" itself. Under "b" there is no deeper level above the gap, so travel has no effect
  // there.
  const Row rows[] = {
      {"middle of an unselected row: into", {"a"}, "c", 10, 0, true, "c", M::Into, "c", V::DraggedOver, -10},
      {"middle of a selected row: nothing", {"c"}, "c", 10, 0, true, "-", M::Before, "-", V::NotDragOver, 0},
      {"top band below a selected row: nothing", {"b1.1"}, "c", 5, 0, true, "-", M::Before, "-", V::NotDragOver, 0},
      {"top band: before, line under the previous row", {"a"}, "c", 5, 0, true, "c", M::Before, "b1.1",
       V::DraggedOverBottom, -10},
      {"top band of the first row: line on top", {"c"}, "a", 2, 0, true, "a", M::Before, "a", V::DraggedOverTop, -10},
      {"bottom band of an unselected row: before the next", {"a"}, "b0", 15, 0, true, "b1", M::Before, "b0",
       V::DraggedOverBottom, 60},
      {"bottom band of a selected row above a selected row: nothing", {"b0", "b1"}, "b0", 15, 0, true, "-",
       M::Before, "-", V::NotDragOver, 0},
      {"bottom of the last row: after the last top-level row", {"a"}, "d0.0", 15, 0, true, "d", M::After, "d0.0",
       V::DraggedOverBottom, -10},
      {"bottom of the last row, 50 px right: after the last row itself", {"a"}, "d0.0", 15, 50, true, "d0.0",
       M::After, "d0.0", V::DraggedOverBottom, 90},
      {"bottom of the last row, 30 px right: after its parent", {"a"}, "d0.0", 15, 30, true, "d0", M::After, "d0.0",
       V::DraggedOverBottom, 60},
      {"top of a row below a deeper subtree, 30 px right: into its end", {"a"}, "c", 5, 30, true, "b1", M::After,
       "b1.1", V::DraggedOverBottom, 60, "b"},
      {"same, 60 px right: two levels deeper", {"a"}, "c", 5, 60, true, "b1.1", M::After, "b1.1", V::DraggedOverBottom,
       90, "b1"},
      {"below the parent row, moving right changes nothing", {"a"}, "b0", 5, 60, true, "b0", M::Before, "b",
       V::DraggedOverBottom, 60},
      {"foreign drag near the top of an unselected row: into, not accepted", {}, "c", 2, 0, false, "c", M::Into, "c",
       V::DraggedOver, -10},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto root = Tree();
    KorvaTreeViewListViewModel list;
    list.PrepareView(root);
    std::vector<NodePtr> selected;
    for (const char* name : r.selected) selected.push_back(Find(root, name));
    if (!selected.empty()) list.SelectNodes(selected, true, true);
    auto row = static_cast<std::uint32_t>(list.IndexOfNode(Find(root, r.hovered).get()));
    // First over the row where the indicator settles, then moved sideways over it.
    DropPosition first = ComputeRowDropPosition(list, {row, r.y, 20, r.own, 100, 0, std::nullopt});
    // The start and visual row of the first result are fed back. As the indicator stays on the
    // same row, the travel is measured from 100 and equals `moveRight`.
    DropPosition position = ComputeRowDropPosition(list, {row, r.y, 20, r.own, 100 + r.moveRight, first.dragStartX, first.visualRow});
    EXPECT_EQ(Name(position.reference), r.reference);
    // Without a reference the mode means nothing, so the value in the table is only a filler. The
    // same goes for the indicator when there is no visual row.
    if (position.reference) {
      EXPECT_EQ(position.mode, r.mode);
    }
    EXPECT_EQ(position.visualRow ? Name(list.GetNodeAt(*position.visualRow)) : "-", r.visual);
    EXPECT_EQ(position.visualState, r.state);
    if (position.visualRow) {
      EXPECT_EQ(position.indicatorLeft, r.indicator);
    }
    EXPECT_EQ(position.parentHighlightRow ? Name(list.GetNodeAt(*position.parentHighlightRow)) : "-", r.highlight);
    // A drag from elsewhere still gets a position and an indicator, but is not accepted as a move.
    EXPECT_EQ(position.acceptAsMove, r.own && position.visualRow.has_value());
  }
}

TEST(TreeViewDropPositionTest, SidewaysTravelCountsFromWhereTheIndicatorMoved) {
  auto root = Tree();
  KorvaTreeViewListViewModel list;
  list.PrepareView(root);
  auto last = static_cast<std::uint32_t>(list.Count() - 1);
  // Arriving over another row resets the start: 50 px to the right of a start elsewhere counts nothing.
  DropPosition position = ComputeRowDropPosition(list, {last, 15, 20, true, 150, 100, 0});
  // The indicator was on row 0 and is now on the last row, so the start moves from 100 to 150 and
  // the travel is 0. With 50 pixels counted, the reference would have been "d0.0".
  EXPECT_EQ(position.dragStartX, 150);
  EXPECT_EQ(Name(position.reference), "d");
}

TEST(TreeViewDropPositionTest, OutsideTheRows) {
  auto root = Tree();
  KorvaTreeViewListViewModel list;
  // Before PrepareView there are no rows, and so no position.
  EXPECT_FALSE(ComputeListDropPosition(list, 100));
  list.PrepareView(root);
  auto below = ComputeListDropPosition(list, 400);
  ASSERT_TRUE(below);
  // Below all rows the drop goes after the last row at its own depth, unlike the bottom band of
  // that row, which starts from the top level.
  EXPECT_EQ(Name(below->reference), "d0.0");
  EXPECT_EQ(below->mode, M::After);
  EXPECT_EQ(below->visualState, V::DraggedOverBottom);
  EXPECT_EQ(below->indicatorLeft, 90);
  auto top = ComputeListDropPosition(list, 4);
  EXPECT_EQ(Name(top->reference), "a");
  EXPECT_EQ(top->mode, M::Before);
  EXPECT_EQ(top->visualState, V::DraggedOverTop);
}

// The steps are uneven: 70 from depth 0 to 1, but 30 from depth 1 to 2, so one factor per level
// would not give these values.
TEST(TreeViewDropPositionTest, IndicatorIndentation) {
  EXPECT_EQ(DragOverPositionIndentation(0), -10);
  EXPECT_EQ(DragOverPositionIndentation(1), 60);
  EXPECT_EQ(DragOverPositionIndentation(2), 90);
}

}  // namespace
}  // namespace Korvane::UI::Controls
