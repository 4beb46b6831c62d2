/*
 * Maps a sidebar's side to the overlay docking position of the same name.
 */
#include "Korvane/Layout/SidebarHelper.h"

#include <stdexcept>
#include <string>

namespace Korvane::Layout {

Overlay::DockingPosition SidebarHelper::ToDockingPosition(SidebarSide side) {
  switch (side) {
    case SidebarSide::Left: return Overlay::DockingPosition::Left;
    case SidebarSide::Right: return Overlay::DockingPosition::Right;
  }
  // Reached when no case matches: a side cast from 7 gives "side (7): Unknown enum value".
  throw std::out_of_range("side (" + std::to_string(static_cast<int>(side)) + "): Unknown enum value");
}

}  // namespace Korvane::Layout
