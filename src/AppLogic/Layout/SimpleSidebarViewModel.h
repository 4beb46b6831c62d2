#pragma once

#include "AppLogic/Layout/ISidebarViewModel.h"

namespace Korvane::Layout {

// A sidebar that is only open or closed: the common part of the sidebars' starting forms.
class SimpleSidebarViewModel : public ISidebarViewModel {
public:
  bool IsOpen() const override { return _isOpen; }
  void SetIsOpen(bool value) override { SetProperty(_isOpen, value, "IsOpen"); }
  bool CanOpen() const override { return true; }
  SidebarContentMode ContentMode() const override { return SidebarContentMode::Overlay; }

private:
  bool _isOpen = false;
};

}  // namespace Korvane::Layout
