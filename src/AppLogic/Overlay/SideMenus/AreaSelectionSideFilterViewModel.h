#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "ModelCore/IMTAreaSelection.h"

namespace Korvane::Overlay::SideMenus {

// The classic filter menu while a pen area selection with several filters runs. This starting
// form keeps the state it is given; its buttons come with the classic menus.
class AreaSelectionSideFilterViewModel : public SideMenuViewModel {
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
  // A filter button was pressed.
  void SelectFilter(ModelCore::AreaSelectionFilter filter) {
    if (_setFilter) _setFilter(filter);
  }

private:
  std::vector<ModelCore::AreaSelectionFilter> _filters;
  ModelCore::AreaSelectionFilter _activeFilter = ModelCore::AreaSelectionFilter::AllItems;
  FilterAction _setFilter;
};

}  // namespace Korvane::Overlay::SideMenus
