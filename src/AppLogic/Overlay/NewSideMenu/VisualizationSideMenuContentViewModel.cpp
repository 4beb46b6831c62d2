/*
 * Builds both sections at construction but lists only the search one; the other joins or leaves
 * the group as the flag changes.
 */
#include "AppLogic/Overlay/NewSideMenu/VisualizationSideMenuContentViewModel.h"

#include <cstdint>

#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptorHelper.h"

namespace Korvane::Overlay::NewSideMenu {

using ModelCore::CommandType;
using Helper = SideMenuItemDescriptorHelper;

VisualizationSideMenuContentViewModel::VisualizationSideMenuContentViewModel(
    const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore) {
  _mainSection->Items()->Append(Helper::CreateSideMenuItemDescriptor(commandStore, CommandType::CommandType_DeselectAll));
  auto search = std::make_shared<SideMenuSectionDescriptor>();
  search->Items()->Append(Helper::WithLabel(
      Helper::CreateSideMenuItemDescriptor(commandStore, CommandType::CommandType_ShowCommandSearch),
      "Overlay.MenuContent.Search"));
  Sections().Append(search);
}

void VisualizationSideMenuContentViewModel::SetIsDeselectAllVisible(bool value) {
  // SetProperty's result ends the call when the value is unchanged, so setting true twice cannot
  // append the section a second time.
  if (!SetProperty(_isDeselectAllVisible, value, "IsDeselectAllVisible")) return;
  std::uint32_t index = 0;
  // Appending puts this section after Search, which the constructor has already added.
  if (value) Sections().Append(_mainSection);
  else if (Sections().IndexOf(_mainSection, index)) Sections().RemoveAt(index);
}

}  // namespace Korvane::Overlay::NewSideMenu
