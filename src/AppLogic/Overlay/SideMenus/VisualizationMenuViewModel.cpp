/*
 * Answers the space buttons of the visualization menu, passing one to the shared navigation and
 * one to the view as an event; the menu's own state does not change.
 */
#include "AppLogic/Overlay/SideMenus/VisualizationMenuViewModel.h"

#include "AppLogic/Input/CommandContextHelper.h"

namespace Korvane::Overlay::SideMenus {

void VisualizationMenuViewModel::OnButtonClicked(TopLevelNavigationButtonType button) {
  switch (button) {
    case TopLevelNavigationButtonType::Modeling:
      // Without a navigation object the tap does nothing; SideMenu is the only value given to the
      // context.
      if (_spaceNavigation)
        _spaceNavigation->NavigateTo(Space::Modeling,
                                     Input::CommandContextHelper::CreateContext(std::nullopt, std::nullopt,
                                                                                ModelCore::CommandOpenFrom::SideMenu,
                                                                                std::nullopt, std::nullopt));
      break;
    case TopLevelNavigationButtonType::Drawings:
      ShowDrawingsFlyoutRequested.Raise();
      break;
    case TopLevelNavigationButtonType::Visualization:
      break;
  }
}

}  // namespace Korvane::Overlay::SideMenus
