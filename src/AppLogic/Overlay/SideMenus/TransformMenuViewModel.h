#pragma once

#include "AppLogic/Overlay/SideMenus/ButtonMenuViewModel.h"
#include "AppLogic/Helpers/MenuButtonTypes.h"

namespace Korvane::Overlay::SideMenus {

// The classic Transform menu: its first button, Close, goes back to the main menu.
class TransformMenuViewModel : public ButtonMenuViewModel<TransformMenuButtonType> {};

}  // namespace Korvane::Overlay::SideMenus
