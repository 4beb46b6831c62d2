#pragma once

#include <memory>

#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "ModelCore/IMTCommandStore.h"

namespace Korvane::Overlay::NewSideMenu {

// The new side menu's content in the visualization tool: Search, and Deselect all while the tool
// has a selection (its controller sets IsDeselectAllVisible from every tool state).
class VisualizationSideMenuContentViewModel : public SideMenuSectionGroupViewModel {
public:
  explicit VisualizationSideMenuContentViewModel(const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore);

  bool IsDeselectAllVisible() const { return _isDeselectAllVisible; }
  void SetIsDeselectAllVisible(bool value);

private:
  std::shared_ptr<SideMenuSectionDescriptor> _mainSection = std::make_shared<SideMenuSectionDescriptor>();
  bool _isDeselectAllVisible = false;
};

}  // namespace Korvane::Overlay::NewSideMenu
