#pragma once

#include "AppLogic/Overlay/PopoverPositionRelativeToAnchor.h"

namespace Korvane::Overlay::NewSideMenu {

// A view a side-menu row opens beside itself: where it opens relative to the row.
class ISideMenuFlyoutContent {
public:
  virtual ~ISideMenuFlyoutContent() = default;
  virtual VerticalPosition FlyoutPosition() const = 0;
};

}  // namespace Korvane::Overlay::NewSideMenu
