/*
 * Supplies a popover's content widget by narrowing a general view model to the snapping one.
 */
#include "Korvane/Overlay/TitleBar/SnappingMenu.h"

#include <typeinfo>

namespace Korvane::Overlay::TitleBar {

SnappingMenu::SnappingMenu(std::shared_ptr<NewSideMenu::SnappingSideMenuFlyoutViewModel> viewModel, QWidget* parent)
    : SnappingMenuContent(std::move(viewModel), parent) {
  setObjectName("SnappingMenu");
}

QWidget* SnappingMenuGenerator::CreateContent(const std::shared_ptr<IPopoverViewModel>& viewModel) {
  // The cast shares ownership and gives null for a null or different view model, which then
  // throws.
  auto snapping = std::dynamic_pointer_cast<NewSideMenu::SnappingSideMenuFlyoutViewModel>(viewModel);
  if (!snapping) throw std::bad_cast();
  return new SnappingMenu(std::move(snapping));
}

}  // namespace Korvane::Overlay::TitleBar
