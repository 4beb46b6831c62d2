#pragma once

#include "AppLogic/Overlay/SideMenus/ButtonMenuViewModel.h"
#include "AppLogic/Helpers/MenuButtonTypes.h"

namespace Korvane::Overlay::SideMenus {

// The classic Tools menu: its first button, Close, goes back to the main menu.
class ToolsMenuViewModel : public ButtonMenuViewModel<ToolsMenuButtonType> {};

}  // namespace Korvane::Overlay::SideMenus
