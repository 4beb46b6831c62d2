#pragma once

#include "AppLogic/Overlay/SideMenus/ButtonMenuViewModel.h"
#include "AppLogic/Helpers/MenuButtonTypes.h"

namespace Korvane::Overlay::SideMenus {

// The classic main menu of the modelling space. This starting form reports its first five
// buttons and shows whether the measurements panel is on; the space buttons come with the
// classic menus.
class MainMenuViewModel : public ButtonMenuViewModel<MainMenuButtonType> {
public:
  bool IsMeasurementsEnabled() const { return _isMeasurementsEnabled; }
  void SetIsMeasurementsEnabled(bool value) { SetProperty(_isMeasurementsEnabled, value, "IsMeasurementsEnabled"); }

private:
  bool _isMeasurementsEnabled = false;
};

}  // namespace Korvane::Overlay::SideMenus
