#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "Core/Event.h"
#include "ModelCore/IMTAreaSelection.h"

namespace Korvane::Overlay {

// What a pen area selection with several filters offers, held once for both side menus (the
// classic filter menu and the new menu's filter content): the overlay sets it from the
// component's state, and a filter chosen in either menu goes back through the one setter.
class AreaSelectionFilterState {
public:
  using FilterAction = std::function<void(ModelCore::AreaSelectionFilter)>;

  // Raises StateChanged, also when nothing differs: the menus decide what to keep.
  void SetState(std::vector<ModelCore::AreaSelectionFilter> filters, ModelCore::AreaSelectionFilter activeFilter,
                FilterAction setFilter) {
    _filters = std::move(filters);
    _activeFilter = activeFilter;
    _setFilter = std::move(setFilter);
    StateChanged.Raise();
  }
  const std::vector<ModelCore::AreaSelectionFilter>& Filters() const { return _filters; }
  ModelCore::AreaSelectionFilter ActiveFilter() const { return _activeFilter; }
  // A filter was chosen in a menu.
  void SelectFilter(ModelCore::AreaSelectionFilter filter) const {
    if (_setFilter) _setFilter(filter);
  }

  Event<> StateChanged;

private:
  std::vector<ModelCore::AreaSelectionFilter> _filters;
  ModelCore::AreaSelectionFilter _activeFilter = ModelCore::AreaSelectionFilter::AllItems;
  FilterAction _setFilter;
};

}  // namespace Korvane::Overlay
