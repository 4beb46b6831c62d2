#pragma once

#include <memory>
#include <vector>

#include "AppLogic/Overlay/AreaSelectionFilterState.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTAreaSelection.h"

namespace Korvane::Overlay::NewSideMenu {

// The new side menu's filter content while a pen area selection with several filters runs: one
// item per filter of the overlay's filter state, the active one selected. The items are rebuilt
// only when the offered filters change.
class AreaSelectionSideMenuViewModel : public SideMenuSectionGroupViewModel {
public:
  explicit AreaSelectionSideMenuViewModel(std::shared_ptr<AreaSelectionFilterState> state);

  // SelectedItem becomes the first item standing for the filter, or none.
  void SetSelectedItem(ModelCore::AreaSelectionFilter activeFilter);
  using SideMenuSectionGroupViewModel::SetSelectedItem;

private:
  void OnStateChanged();

  std::shared_ptr<AreaSelectionFilterState> _state;
  std::shared_ptr<SideMenuSectionDescriptor> _section = std::make_shared<SideMenuSectionDescriptor>();
  std::vector<ModelCore::AreaSelectionFilter> _availableFilters;
  Subscription _stateChanged;
  // Items may outlive this content in a view; their taps check it.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Korvane::Overlay::NewSideMenu
