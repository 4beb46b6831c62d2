#pragma once

#include <memory>

#include "Korvane/Layout/MenuBarPopover.h"
#include "Korvane/Overlay/IPopoverUI.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/UnitsSideMenuFlyout.h"

namespace Korvane::Overlay::TitleBar {

// The menu bar's units drop-down, over a view model made for this opening.
class UnitsDropdown : public NewSideMenu::Flyouts::UnitsMenuContent, public IPopoverUI {
  Q_OBJECT
public:
  explicit UnitsDropdown(std::shared_ptr<NewSideMenu::UnitsSideMenuFlyoutViewModel> viewModel, QWidget* parent = nullptr);
};

class UnitsDropdownGenerator : public Layout::IMenuBarPopoverContentGenerator {
public:
  // The page routes only the units view model here; another type throws std::bad_cast.
  QWidget* CreateContent(const std::shared_ptr<IPopoverViewModel>& viewModel) override;
};

}  // namespace Korvane::Overlay::TitleBar
