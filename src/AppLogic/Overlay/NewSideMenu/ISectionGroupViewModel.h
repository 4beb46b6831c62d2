#pragma once

#include "AppLogic/Foundation/BindableBase.h"

namespace Korvane::Overlay::NewSideMenu {

// A group of the new side menu's sections: the type of its six slots (header, content and footer
// of the primary and of the secondary menu). This starting form has only the activation; the
// sections and the selected and opened items come with the new side menu.
class ISectionGroupViewModel : public Foundation::BindableBase {
public:
  virtual void Activated() {}

protected:
  ISectionGroupViewModel() = default;
};

}  // namespace Korvane::Overlay::NewSideMenu
