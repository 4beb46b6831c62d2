#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "AppLogic/Overlay/AreaSelectionFilterState.h"
#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"

namespace Korvane::Overlay::SideMenus {

// The classic filter menu while a pen area selection with several filters runs, over the
// overlay's filter state; its buttons come with the classic menus.
class AreaSelectionSideFilterViewModel : public SideMenuViewModel {
public:
  explicit AreaSelectionSideFilterViewModel(std::shared_ptr<AreaSelectionFilterState> state)
      : _state(std::move(state)) {}

  const std::vector<ModelCore::AreaSelectionFilter>& Filters() const { return _state->Filters(); }
  ModelCore::AreaSelectionFilter ActiveFilter() const { return _state->ActiveFilter(); }
  // A filter button was pressed.
  void SelectFilter(ModelCore::AreaSelectionFilter filter) { _state->SelectFilter(filter); }

private:
  std::shared_ptr<AreaSelectionFilterState> _state;
};

}  // namespace Korvane::Overlay::SideMenus
