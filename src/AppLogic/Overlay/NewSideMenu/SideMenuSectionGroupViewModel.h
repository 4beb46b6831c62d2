#pragma once

#include <memory>

#include "AppLogic/Overlay/NewSideMenu/ISectionGroupViewModel.h"

namespace Korvane::Overlay::NewSideMenu {

// The common base of every side-menu content. Selecting an item opens the sub-menu it lives in
// (or closes any for a top-level item).
class SideMenuSectionGroupViewModel : public ISectionGroupViewModel {
public:
  SideMenuSectionGroupViewModel() = default;

  std::shared_ptr<SideMenuItemDescriptor> OpenedItem() const override { return _openedItem; }
  void SetOpenedItem(std::shared_ptr<SideMenuItemDescriptor> value) override {
    SetProperty(_openedItem, std::move(value), "OpenedItem");
  }
  SideMenuDescriptor& Sections() override { return _sections; }
  const SideMenuDescriptor& Sections() const { return _sections; }
  std::shared_ptr<SideMenuItemDescriptor> SelectedItem() const override { return _selectedItem; }
  void SetSelectedItem(std::shared_ptr<SideMenuItemDescriptor> value) {
    if (SetProperty(_selectedItem, value, "SelectedItem") && value) SetOpenedItem(value->Parent());
  }
  void Activated() override { SetOpenedItem(_selectedItem ? _selectedItem->Parent() : nullptr); }

private:
  SideMenuDescriptor _sections;
  std::shared_ptr<SideMenuItemDescriptor> _selectedItem;
  std::shared_ptr<SideMenuItemDescriptor> _openedItem;
};

// A slot that shows nothing.
class EmptySideMenuViewModel : public SideMenuSectionGroupViewModel {
public:
  EmptySideMenuViewModel() = default;
};

}  // namespace Korvane::Overlay::NewSideMenu
