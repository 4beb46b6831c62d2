#pragma once

#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "Core/Event.h"

namespace Korvane::Overlay::SideMenus {

// A classic menu of buttons that reports the pressed one; its owner answers it. The buttons'
// table and the view come with the classic menus.
template <typename ButtonType>
class ButtonMenuViewModel : public SideMenuViewModel {
public:
  // The view's button was pressed.
  void OnButtonClicked(ButtonType button) { ButtonClicked.Raise(button); }

  Event<ButtonType> ButtonClicked;
};

}  // namespace Korvane::Overlay::SideMenus
