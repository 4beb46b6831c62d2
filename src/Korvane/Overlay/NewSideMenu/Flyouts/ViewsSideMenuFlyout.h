#pragma once

#include <memory>

#include "Korvane/Overlay/NewSideMenu/ISideMenuFlyoutContent.h"
#include "Korvane/Overlay/TitleBar/ViewsDropdown.h"

namespace Korvane::Overlay::NewSideMenu::Flyouts {

// The views flyout of the side menu's secondary header: the menu bar's views drop-down, opening
// at its first page's height without an animation; only a tab switch animates.
class ViewsSideMenuFlyout : public TitleBar::ViewsTabHost, public ISideMenuFlyoutContent {
  Q_OBJECT
public:
  explicit ViewsSideMenuFlyout(std::shared_ptr<ViewsSideMenuFlyoutViewModel> viewModel, QWidget* parent = nullptr)
      : ViewsTabHost(std::move(viewModel), false, parent) {
    setObjectName("ViewsSideMenuFlyout");
  }
  VerticalPosition FlyoutPosition() const override { return VerticalPosition::Above; }
};

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
