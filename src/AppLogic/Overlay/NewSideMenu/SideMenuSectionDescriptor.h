#pragma once

#include <memory>

#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptor.h"

namespace Korvane::Overlay::NewSideMenu {

// One section of a side menu: its items, and whether those that do not fit move into a More menu.
class SideMenuSectionDescriptor {
public:
  SideMenuSectionDescriptor() = default;

  const std::shared_ptr<SideMenuItems>& Items() const { return _items; }
  void SetItems(std::shared_ptr<SideMenuItems> value) { _items = std::move(value); }
  bool AllowsMoreMenu() const { return _allowsMoreMenu; }
  void SetAllowsMoreMenu(bool value) { _allowsMoreMenu = value; }

private:
  std::shared_ptr<SideMenuItems> _items = std::make_shared<SideMenuItems>();
  bool _allowsMoreMenu = false;
};

// The sections of one side-menu slot, in order.
class SideMenuDescriptor : public UI::Controls::ObservableVector<std::shared_ptr<SideMenuSectionDescriptor>> {
public:
  SideMenuDescriptor() = default;
};

}  // namespace Korvane::Overlay::NewSideMenu
