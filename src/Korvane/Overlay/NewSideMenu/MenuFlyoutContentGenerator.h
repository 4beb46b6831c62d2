#pragma once

#include <memory>

#include "AppLogic/Overlay/IPopoverViewModel.h"

class QWidget;

namespace Korvane::Overlay::NewSideMenu {

// Builds the view of a side-menu flyout from its view model: a new view on every request, chosen
// by the view model's own type (a derived type is not matched by its base).
class MenuFlyoutContentGenerator {
public:
  // The view, which is also an ISideMenuFlyoutContent; null, said once per type in the log, for
  // a type the table does not hold.
  static QWidget* Generate(const std::shared_ptr<IPopoverViewModel>& viewModel);
};

}  // namespace Korvane::Overlay::NewSideMenu
