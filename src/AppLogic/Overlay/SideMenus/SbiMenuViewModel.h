#pragma once

#include <optional>

#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::Overlay::SideMenus {

// The classic menu of the tools the selection offers. This starting form keeps the component's
// last lists; its buttons come with the classic selection-based menu.
class SbiMenuViewModel : public SideMenuViewModel {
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

}  // namespace Korvane::Overlay::SideMenus
