#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "ModelCore/IMTAreaSelection.h"

namespace Korvane::Overlay::NewSideMenu {

// The new side menu's filter content while a pen area selection with several filters runs. This
// starting form keeps the state it is given; its items come with the side menu's descriptor model.
class AreaSelectionSideMenuViewModel : public SideMenuSectionGroupViewModel {
public:
  using FilterAction = std::function<void(ModelCore::AreaSelectionFilter)>;

  void SetState(std::vector<ModelCore::AreaSelectionFilter> filters, ModelCore::AreaSelectionFilter activeFilter,
                FilterAction setFilter) {
    _filters = std::move(filters);
    _activeFilter = activeFilter;
    _setFilter = std::move(setFilter);
  }
  const std::vector<ModelCore::AreaSelectionFilter>& Filters() const { return _filters; }
  ModelCore::AreaSelectionFilter ActiveFilter() const { return _activeFilter; }
  void SelectFilter(ModelCore::AreaSelectionFilter filter) {
    if (_setFilter) _setFilter(filter);
  }

private:
  std::vector<ModelCore::AreaSelectionFilter> _filters;
  ModelCore::AreaSelectionFilter _activeFilter = ModelCore::AreaSelectionFilter::AllItems;
  FilterAction _setFilter;
};

}  // namespace Korvane::Overlay::NewSideMenu
