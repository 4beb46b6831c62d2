/*
 * Maps a menu's side to a horizontal alignment: Right gives Qt::AlignRight, any other value
 * Qt::AlignLeft.
 */
#pragma once

#include <Qt>

#include "AppLogic/Overlay/NewSideMenu/SideMenuLayout.h"

namespace Korvane::Overlay::NewSideMenu {

class SideMenuHelper {
public:
  static Qt::Alignment ToHorizontalAlignment(SideMenuSide side) {
    return side == SideMenuSide::Right ? Qt::AlignRight : Qt::AlignLeft;
  }
};

}  // namespace Korvane::Overlay::NewSideMenu
