#pragma once

#include <memory>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionDescriptor.h"

namespace Korvane::Overlay::NewSideMenu {

// The content of one side-menu slot (header, content or footer of the primary or of the
// secondary menu): its sections, the item standing for what is active, and the open sub-menu.
class ISectionGroupViewModel : public Foundation::BindableBase {
public:
  virtual SideMenuDescriptor& Sections() = 0;
  virtual std::shared_ptr<SideMenuItemDescriptor> SelectedItem() const = 0;
  virtual std::shared_ptr<SideMenuItemDescriptor> OpenedItem() const = 0;
  virtual void SetOpenedItem(std::shared_ptr<SideMenuItemDescriptor> value) = 0;
  // The overlay made this group its shown primary content.
  virtual void Activated() = 0;

protected:
  ISectionGroupViewModel() = default;
};

}  // namespace Korvane::Overlay::NewSideMenu
