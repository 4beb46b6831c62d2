#pragma once

#include "AppLogic/Overlay/NewSideMenu/SideMenuLayout.h"
#include "AppLogic/Overlay/PopoverPositionRelativeToAnchor.h"
#include "Platform.UI/FlyoutPlacement.h"

namespace Korvane::Overlay::NewSideMenu {
class ISideMenuFlyoutContent;
}

namespace Korvane::Helpers {

// Where a side-menu flyout opens: away from the menu's edge, lined up with its row as the view asks.
class SideMenuFlyoutHelper {
public:
  // Any side other than Left counts as Right. A position outside the three throws
  // std::out_of_range ("Unknown FlyoutPosition: 7").
  static Platform::UI::FlyoutPlacementMode GetFlyoutPlacement(Overlay::VerticalPosition position,
                                                              Overlay::NewSideMenu::SideMenuSide side);
  static Platform::UI::FlyoutPlacementMode GetFlyoutPlacement(const Overlay::NewSideMenu::ISideMenuFlyoutContent& content,
                                                              Overlay::NewSideMenu::SideMenuSide side);
};

}  // namespace Korvane::Helpers
