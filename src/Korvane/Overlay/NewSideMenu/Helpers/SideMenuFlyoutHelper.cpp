/*
 * Turns a view's vertical position and the menu's side into a flyout placement. The side picks the
 * edge and the position picks the alignment; the content overload just asks the view for its
 * position first.
 */
#include "Korvane/Overlay/NewSideMenu/Helpers/SideMenuFlyoutHelper.h"

#include <stdexcept>
#include <string>

#include "Korvane/Overlay/NewSideMenu/ISideMenuFlyoutContent.h"

namespace Korvane::Helpers {

using Overlay::VerticalPosition;
using Overlay::NewSideMenu::SideMenuSide;
using Platform::UI::FlyoutPlacementMode;

FlyoutPlacementMode SideMenuFlyoutHelper::GetFlyoutPlacement(VerticalPosition position, SideMenuSide side) {
  // The flyout opens away from the menu: Left with Above gives RightEdgeAlignedTop, Right with
  // Above gives LeftEdgeAlignedTop.
  const bool left = side == SideMenuSide::Left;
  switch (position) {
    case VerticalPosition::Above:
      return left ? FlyoutPlacementMode::RightEdgeAlignedTop : FlyoutPlacementMode::LeftEdgeAlignedTop;
    case VerticalPosition::Below:
      return left ? FlyoutPlacementMode::RightEdgeAlignedBottom : FlyoutPlacementMode::LeftEdgeAlignedBottom;
    case VerticalPosition::Center:
      return left ? FlyoutPlacementMode::Right : FlyoutPlacementMode::Left;
  }
  // Reached when no case matched, since each of the three returns.
  throw std::out_of_range("Unknown FlyoutPosition: " + std::to_string(static_cast<int>(position)));
}

FlyoutPlacementMode SideMenuFlyoutHelper::GetFlyoutPlacement(const Overlay::NewSideMenu::ISideMenuFlyoutContent& content,
                                                             SideMenuSide side) {
  return GetFlyoutPlacement(content.FlyoutPosition(), side);
}

}  // namespace Korvane::Helpers
