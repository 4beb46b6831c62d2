/*
 * Pins the arithmetic that places popovers in the render panel, first around a fixed point, then
 * beside an anchor, and finally checks who owns a popover's view. The placement functions are
 * called with plain numbers and need no widgets. Positions are those of the outer box, margins
 * included, so a 100 x 50 view with margins of 12 takes up 124 x 74. The side functions give raw
 * coordinates, while FixedPosition and AnchoredPosition also clamp to the room and return whole
 * pixels.
 */
#include "Korvane/Overlay/PopoverPlacement.h"

#include <gtest/gtest.h>

#include "Korvane/Overlay/PopoverUIProperties.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Testing {
namespace {

using Overlay::HorizontalPosition;
using Overlay::PopoverPlacement;
using Overlay::PopoverPositionRelativeToAnchor;
using Overlay::VerticalPosition;

// A 1000 x 600 render panel with a 200-wide items sidebar; popovers of 100 x 50 with 12 all round.
const PopoverPlacement::Room kRoom{{1000, 600}, 200};
const QMarginsF kMargin(12, 12, 12, 12);
const QSizeF kView(100, 50);

// A requestedMinHeight of 0 leaves the view's own height in force, since the larger of the two
// counts.
struct FixedCase {
  const char* name;
  QPointF point;
  double requestedMinHeight;
  QPoint expected;
};

// Centring subtracts half the outer box: 500 - 62 = 438 and 300 - 37 = 263. The far limits are
// 1000 - 124 = 876 and 600 - 74 = 526. With a requested height of 150 the box is 174 high, which
// gives 300 - 87 = 213 and a bottom limit of 426.
TEST(PopoverPlacementTest, FixedPopoversAreCentredOnThePointAndKeptInside) {
  const FixedCase cases[] = {
      {"centred", {500, 300}, 0, {438, 263}},
      {"near the right edge: ends with its margins at the panel's edge", {990, 300}, 0, {876, 263}},
      {"near the left: never left of the items sidebar", {210, 300}, 0, {200, 263}},
      {"near the bottom: ends with its margins at the bottom", {500, 590}, 0, {438, 526}},
      {"near the top", {500, 5}, 0, {438, 0}},
      {"requested height larger than its own: centred by it", {500, 300}, 150, {438, 213}},
      {"requested height smaller than its own is ignored", {500, 300}, 20, {438, 263}},
      {"the bottom clamp uses the requested height", {500, 590}, 150, {438, 426}},
      {"fractions truncated toward zero", {500.9, 300.9}, 0, {438, 263}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PopoverPlacement::FixedPosition(c.point, kView, c.requestedMinHeight, kMargin, kRoom), c.expected) << c.name;
}

// Here the far limits turn negative (1000 - 2024 and 600 - 924), so the near limits, 200 and 0,
// must win over them. Clamping in the other order would push the view's start out of the panel.
TEST(PopoverPlacementTest, AViewLargerThanTheRoomSticksToTheLeftAndTop) {
  EXPECT_EQ(PopoverPlacement::FixedPosition({500, 300}, {2000, 900}, 0, kMargin, kRoom), QPoint(200, 0));
}

// The expected values are doubles because the side functions neither round nor clamp.
struct AnchoredCase {
  const char* name;
  HorizontalPosition horizontal;
  VerticalPosition vertical;
  double expectedLeft;
  double expectedTop;
};

TEST(PopoverPlacementTest, TheNineSidesOfAnAnchor) {
  // An 80 x 40 anchor at (400, 300), a 100 x 50 view, margins 12.
  const QPointF origin(400, 300);
  // Beside the anchor, the outer box touches its edge: 400 - 124 = 276 on the left, 400 + 80 = 480
  // on the right. Above and below, the view's own edge lines up with the anchor's, so the box
  // starts a margin further out: 400 - 12 = 388.
  const AnchoredCase cases[] = {
      {"left of it", HorizontalPosition::Left, VerticalPosition::Center, 400 - 124, 300 + 20 - 37},
      {"right of it", HorizontalPosition::Right, VerticalPosition::Center, 480, 283},
      {"centre of centre", HorizontalPosition::Center, VerticalPosition::Center, 0, 283},
      {"above, right edges aligned", HorizontalPosition::Left, VerticalPosition::Above, 400 + 80 - 100 - 12, 300 - 74},
      {"above, left edges aligned", HorizontalPosition::Right, VerticalPosition::Above, 388, 226},
      {"above, centred", HorizontalPosition::Center, VerticalPosition::Above, 400 + 40 - 62, 226},
      {"below, right edges aligned", HorizontalPosition::Left, VerticalPosition::Below, 368, 340},
      {"below, left edges aligned", HorizontalPosition::Right, VerticalPosition::Below, 388, 340},
      {"below, centred", HorizontalPosition::Center, VerticalPosition::Below, 378, 340},
  };
  for (const auto& c : cases) {
    const PopoverPositionRelativeToAnchor side{c.horizontal, c.vertical};
    EXPECT_DOUBLE_EQ(PopoverPlacement::HorizontalPositionOfAnchoredPopover(side, origin, 80, 100, kMargin), c.expectedLeft)
        << c.name;
    EXPECT_DOUBLE_EQ(PopoverPlacement::VerticalPositionOfAnchoredPopover(side, origin, 40, 50, kMargin), c.expectedTop)
        << c.name;
  }
}

// The offset is added before clamping: 388 + 200 = 588 fits, but 950 - 12 + 200 = 1138 is cut to
// 876. An anchor at the origin gives -12, which is raised to the sidebar's 200.
TEST(PopoverPlacementTest, AnchoredPopoversAreShiftedByTheOverlayOffsetAndKeptInside) {
  const PopoverPositionRelativeToAnchor below{HorizontalPosition::Right, VerticalPosition::Below};
  struct Case {
    const char* name;
    QPointF origin;
    double overlayOffset;
    QPoint expected;
  };
  const Case cases[] = {
      {"shifted by the items sidebar", {400, 300}, 200, {588, 340}},
      {"clamped at the right", {950, 300}, 200, {876, 340}},
      {"clamped at the bottom", {400, 580}, 0, {388, 526}},
      {"never left of the items sidebar", {0, 0}, 0, {200, 40}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PopoverPlacement::AnchoredPosition(below, c.origin, {80, 40}, kView, kMargin, c.overlayOffset, kRoom), c.expected)
        << c.name;
}

TEST(PopoverUIPropertiesTest, DefaultsAndTheViewsLife) {
  // Declared outside the inner scope, so the parent is still alive when the properties are
  // destroyed and only their own effect on the views shows.
  QWidget parent;
  // QPointer turns null when its widget is deleted, so the checks below can ask about a deleted
  // view without touching freed memory.
  QPointer<QWidget> placed = new QWidget;
  QPointer<QWidget> unused = new QWidget;
  {
    Overlay::PopoverUIProperties properties;
    EXPECT_EQ(properties.Margin, QMarginsF(12, 12, 12, 12));
    EXPECT_FALSE(properties.MustFitInView);
    EXPECT_FALSE(properties.PositionRelativeToAnchor.has_value());
    EXPECT_FALSE(properties.RequestedMinHeight);
    properties.PopoverView = placed;
    // Gaining a parent after being stored is enough to spare the view, so ownership is decided
    // when the properties die, not when the view is assigned.
    placed->setParent(&parent);
    Overlay::PopoverUIProperties other;
    other.PopoverView = unused;
  }
  EXPECT_FALSE(placed.isNull()) << "a view that was shown belongs to where it is shown";
  // No events are processed in between, so the deletion has to be immediate rather than deferred.
  EXPECT_TRUE(unused.isNull()) << "a view never shown dies with its properties";
}

}  // namespace
}  // namespace Korvane::Testing
