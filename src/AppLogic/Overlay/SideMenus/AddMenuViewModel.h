#pragma once

#include "AppLogic/Overlay/SideMenus/ButtonMenuViewModel.h"
#include "AppLogic/Helpers/MenuButtonTypes.h"

namespace Korvane::Overlay::SideMenus {

// The classic Add menu: its first button, Close, goes back to the main menu.
class AddMenuViewModel : public ButtonMenuViewModel<AddMenuButtonType> {};

}  // namespace Korvane::Overlay::SideMenus
