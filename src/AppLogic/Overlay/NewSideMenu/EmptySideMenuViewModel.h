#pragma once

#include "AppLogic/Overlay/NewSideMenu/ISectionGroupViewModel.h"

namespace Korvane::Overlay::NewSideMenu {

// A section group with no sections: blanks a slot.
class EmptySideMenuViewModel : public ISectionGroupViewModel {
public:
  void Activated() override {}
};

}  // namespace Korvane::Overlay::NewSideMenu
