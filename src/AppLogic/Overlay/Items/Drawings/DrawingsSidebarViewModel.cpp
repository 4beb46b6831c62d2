/*
 * Starts a new drawing from the sidebar by navigating to the drawings space without a drawing id,
 * marked as coming from the project sidebar; with no navigation object it does nothing.
 */
#include "AppLogic/Overlay/Items/Drawings/DrawingsSidebarViewModel.h"

#include "AppLogic/Input/CommandContextHelper.h"

namespace Korvane::Overlay::Items::Drawings {

void DrawingsSidebarViewModel::CreateDrawing() {
  if (!Navigation()) return;
  Navigation()->NavigateTo(Space::Drawings, std::nullopt,
                           Input::CommandContextHelper::CreateContext(std::nullopt, std::nullopt,
                                                                      ModelCore::CommandOpenFrom::ProjectSidebar,
                                                                      std::nullopt, std::nullopt));
}

}  // namespace Korvane::Overlay::Items::Drawings
