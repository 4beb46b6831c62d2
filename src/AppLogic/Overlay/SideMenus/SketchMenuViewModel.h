#pragma once

#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"

namespace Korvane::Overlay::SideMenus {

// The classic menu while sketching. This starting form keeps whether deleting constraints is
// offered; the pens and their buttons come with the classic sketch menu.
class SketchMenuViewModel : public SideMenuViewModel {
public:
  bool IsDeleteConstraintsEnabled() const { return _isDeleteConstraintsEnabled; }
  void SetIsDeleteConstraintsEnabled(bool value) {
    SetProperty(_isDeleteConstraintsEnabled, value, "IsDeleteConstraintsEnabled");
  }

private:
  bool _isDeleteConstraintsEnabled = false;
};

}  // namespace Korvane::Overlay::SideMenus
