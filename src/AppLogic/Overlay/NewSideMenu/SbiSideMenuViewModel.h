#pragma once

#include <optional>

#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::Overlay::NewSideMenu {

// The new side menu's content of the tools the selection offers. This starting form keeps the
// component's last lists; its items come with the selection-based menus.
class SbiSideMenuViewModel : public SideMenuSectionGroupViewModel {
public:
  void UpdateSbiMenu(const ModelCore::SelectionBasedTools& tools, const ModelCore::ActiveTools& activeTools) {
    _tools = tools;
    _activeTools = activeTools;
  }
  const std::optional<ModelCore::SelectionBasedTools>& Tools() const { return _tools; }
  const std::optional<ModelCore::ActiveTools>& ActiveTools() const { return _activeTools; }

private:
  std::optional<ModelCore::SelectionBasedTools> _tools;
  std::optional<ModelCore::ActiveTools> _activeTools;
};

}  // namespace Korvane::Overlay::NewSideMenu
