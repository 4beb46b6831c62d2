/*
 * Closes the popover and then navigates to the drawings space without a drawing id, marked as
 * coming from the side menu; with no navigation object the popover still closes.
 */
#include "AppLogic/Overlay/Items/Drawings/DrawingsTopLevelFlyoutViewModel.h"

#include "AppLogic/Input/CommandContextHelper.h"

namespace Korvane::Overlay {

void DrawingsTopLevelFlyoutViewModel::CreateDrawing() {
  // Closed before the navigation starts.
  PopoverDone.Raise();
  if (!Navigation()) return;
  Navigation()->NavigateTo(Space::Drawings, std::nullopt,
                           Input::CommandContextHelper::CreateContext(std::nullopt, std::nullopt,
                                                                      ModelCore::CommandOpenFrom::SideMenu, std::nullopt,
                                                                      std::nullopt));
}

}  // namespace Korvane::Overlay
