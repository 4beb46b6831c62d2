#pragma once

#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"

namespace Korvane::Overlay::NewSideMenu {

// The new side menu's footer in the modelling space. This starting form has no sections; its
// items come with the model-space side menu.
class ModelSpaceSideMenuFooterViewModel : public SideMenuSectionGroupViewModel {
public:
  void Dispose() {}
};

}  // namespace Korvane::Overlay::NewSideMenu
