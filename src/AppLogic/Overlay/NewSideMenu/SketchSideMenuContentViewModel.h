#pragma once

#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"

namespace Korvane::Overlay::NewSideMenu {

// The new side menu's content while sketching. This starting form keeps whether deleting
// constraints is offered; the pens come with the sketch side menu.
class SketchSideMenuContentViewModel : public SideMenuSectionGroupViewModel {
public:
  void Dispose() {}
  bool IsDeleteConstraintsEnabled() const { return _isDeleteConstraintsEnabled; }
  void SetIsDeleteConstraintsEnabled(bool value) {
    SetProperty(_isDeleteConstraintsEnabled, value, "IsDeleteConstraintsEnabled");
  }

private:
  bool _isDeleteConstraintsEnabled = false;
};

}  // namespace Korvane::Overlay::NewSideMenu
