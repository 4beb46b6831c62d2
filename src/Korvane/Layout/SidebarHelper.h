#pragma once

#include "AppLogic/Layout/SidebarSide.h"
#include "AppLogic/Overlay/DockingPosition.h"

namespace Korvane::Layout {

class SidebarHelper {
public:
  // Throws std::out_of_range ("side", the value, "Unknown enum value") for a value outside SidebarSide.
  static Overlay::DockingPosition ToDockingPosition(SidebarSide side);
};

}  // namespace Korvane::Layout
