/*
 * Checks that a placement stored on a content as a dynamic property is read back, and that Bottom
 * is the answer for a null content, an unset one or a stored value that is no placement.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "Korvane/Layout/MenuBarPopover.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Layout {
namespace {

using Platform::UI::FlyoutPlacementMode;

TEST(MenuBarPopoverTest, PlacementIsBottomUnlessTheContentSetsIt) {
  QWidget content;
  EXPECT_EQ(MenuBarPopover::GetFlyoutPlacementMode(&content), FlyoutPlacementMode::Bottom);
  EXPECT_EQ(MenuBarPopover::GetFlyoutPlacementMode(nullptr), FlyoutPlacementMode::Bottom);
  MenuBarPopover::SetFlyoutPlacementMode(&content, FlyoutPlacementMode::BottomEdgeAlignedRight);
  EXPECT_EQ(MenuBarPopover::GetFlyoutPlacementMode(&content), FlyoutPlacementMode::BottomEdgeAlignedRight);
  // Set by other code under the same name with a value that is no placement.
  content.setProperty("FlyoutPlacementMode", 99);
  // A property takes any value, so the getter has to check both range and type: 99 and, below, a
  // string lead back to Bottom.
  EXPECT_EQ(MenuBarPopover::GetFlyoutPlacementMode(&content), FlyoutPlacementMode::Bottom);
  content.setProperty("FlyoutPlacementMode", QStringLiteral("left"));
  EXPECT_EQ(MenuBarPopover::GetFlyoutPlacementMode(&content), FlyoutPlacementMode::Bottom);
}

}  // namespace
}  // namespace Korvane::Layout
