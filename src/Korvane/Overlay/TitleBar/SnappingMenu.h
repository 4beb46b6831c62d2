#pragma once

#include <memory>

#include "Korvane/Layout/MenuBarPopover.h"
#include "Korvane/Overlay/IPopoverUI.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/SnappingSideMenuFlyout.h"

namespace Korvane::Overlay::TitleBar {

// The menu bar's snapping drop-down, over the editor page's view model.
class SnappingMenu : public NewSideMenu::Flyouts::SnappingMenuContent, public IPopoverUI {
  Q_OBJECT
public:
  explicit SnappingMenu(std::shared_ptr<NewSideMenu::SnappingSideMenuFlyoutViewModel> viewModel, QWidget* parent = nullptr);
};

class SnappingMenuGenerator : public Layout::IMenuBarPopoverContentGenerator {
public:
  // The page routes only the snapping view model here; another type throws std::bad_cast.
  QWidget* CreateContent(const std::shared_ptr<IPopoverViewModel>& viewModel) override;
};

}  // namespace Korvane::Overlay::TitleBar
