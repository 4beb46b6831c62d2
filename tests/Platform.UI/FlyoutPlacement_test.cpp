/*
 * Checks FlyoutPosition, which turns a target, a content size, a mode and bounds into the
 * content's top-left corner, without any widget. One test covers the placing by mode, the other
 * the shift that keeps the result inside the bounds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform.UI/FlyoutPlacement.h"

namespace Korvane::Platform::UI {
namespace {

TEST(FlyoutPlacementTest, PositionBesideTheTargetByMode) {
  const QRect bounds(0, 0, 1000, 800);
  const QRect target(400, 100, 40, 30);  // right edge 440, bottom edge 130
  const QSize content(100, 60);
  struct Row {
    std::string name;
    FlyoutPlacementMode mode;
    QPoint expected;
  };
  // No row needs shifting. Bottom centres the content under the target: x = 400 + (40 - 100) / 2 =
  // 370, y = 130. LeftEdgeAlignedBottom lines up the bottom edges: y = 130 - 60 = 70. Full centres
  // in the bounds: (1000 - 100) / 2 = 450.
  const std::vector<Row> rows = {
      {"Bottom", FlyoutPlacementMode::Bottom, {370, 130}},
      {"Top", FlyoutPlacementMode::Top, {370, 40}},
      {"Left", FlyoutPlacementMode::Left, {300, 85}},
      {"Right", FlyoutPlacementMode::Right, {440, 85}},
      {"Full", FlyoutPlacementMode::Full, {450, 370}},
      {"TopEdgeAlignedLeft", FlyoutPlacementMode::TopEdgeAlignedLeft, {400, 40}},
      {"TopEdgeAlignedRight", FlyoutPlacementMode::TopEdgeAlignedRight, {340, 40}},
      {"BottomEdgeAlignedLeft", FlyoutPlacementMode::BottomEdgeAlignedLeft, {400, 130}},
      {"BottomEdgeAlignedRight", FlyoutPlacementMode::BottomEdgeAlignedRight, {340, 130}},
      {"LeftEdgeAlignedTop", FlyoutPlacementMode::LeftEdgeAlignedTop, {300, 100}},
      {"LeftEdgeAlignedBottom", FlyoutPlacementMode::LeftEdgeAlignedBottom, {300, 70}},
      {"RightEdgeAlignedTop", FlyoutPlacementMode::RightEdgeAlignedTop, {440, 100}},
      {"RightEdgeAlignedBottom", FlyoutPlacementMode::RightEdgeAlignedBottom, {440, 70}},
      {"AutoIsBottom", FlyoutPlacementMode::Auto, {370, 130}},
  };
  for (const Row& r : rows) EXPECT_EQ(FlyoutPosition(target, content, r.mode, bounds), r.expected) << r.name;
}

TEST(FlyoutPlacementTest, KeptInsideTheBounds) {
  const QRect bounds(0, 0, 500, 400);
  // Centred under the first target, this width would run from 385 to 585, so x goes back to 500 -
  // 200 = 300.
  const QSize content(200, 100);
  // A button at the right edge: the drop-down slides left; one at the top: Top slides down.
  EXPECT_EQ(FlyoutPosition(QRect(470, 10, 30, 30), content, FlyoutPlacementMode::Bottom, bounds), QPoint(300, 40));
  // Unshifted, x would be 10 + (30 - 200) / 2 = -75 and y 10 - 100 = -90.
  EXPECT_EQ(FlyoutPosition(QRect(10, 10, 30, 30), content, FlyoutPlacementMode::Top, bounds), QPoint(0, 0));
  // Larger than the bounds: the top-left corner stays inside.
  EXPECT_EQ(FlyoutPosition(QRect(10, 10, 30, 30), QSize(900, 900), FlyoutPlacementMode::Bottom, bounds), QPoint(0, 0));
}

}  // namespace
}  // namespace Korvane::Platform::UI
