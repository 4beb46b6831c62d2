/*
 * Supplies a popover's content widget by narrowing a general view model to the units one.
 */
#include "Korvane/Overlay/TitleBar/UnitsDropdown.h"

#include <typeinfo>

namespace Korvane::Overlay::TitleBar {

UnitsDropdown::UnitsDropdown(std::shared_ptr<NewSideMenu::UnitsSideMenuFlyoutViewModel> viewModel, QWidget* parent)
    : UnitsMenuContent(std::move(viewModel), Kind::Dropdown, parent) {
  setObjectName("UnitsDropdown");
}

QWidget* UnitsDropdownGenerator::CreateContent(const std::shared_ptr<IPopoverViewModel>& viewModel) {
  // The cast shares ownership and gives null for a null or different view model, which then
  // throws.
  auto units = std::dynamic_pointer_cast<NewSideMenu::UnitsSideMenuFlyoutViewModel>(viewModel);
  if (!units) throw std::bad_cast();
  return new UnitsDropdown(std::move(units));
}

}  // namespace Korvane::Overlay::TitleBar
