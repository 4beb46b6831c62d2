/*
 * Mirrors the overlay's area filter state as one section of side menu items. A state change
 * rebuilds the items if the offered filters differ and then moves the selection to the active
 * filter. A tap goes the other way, writing the item's filter to the state and selecting the item.
 */
#include "AppLogic/Overlay/NewSideMenu/AreaSelectionSideMenuViewModel.h"

#include <stdexcept>
#include <utility>

#include "AppLogic/Overlay/InfoBubble/InfoBubbleData.h"

namespace Korvane::Overlay::NewSideMenu {

using ModelCore::AreaSelectionFilter;

AreaSelectionSideMenuViewModel::AreaSelectionSideMenuViewModel(std::shared_ptr<AreaSelectionFilterState> state)
    : _state(std::move(state)) {
  Sections().Append(_section);
  _stateChanged = _state->StateChanged.Subscribe([this] { OnStateChanged(); });
  // Fills the section from the state as it stands, without waiting for a first change.
  OnStateChanged();
}

void AreaSelectionSideMenuViewModel::OnStateChanged() {
  const auto& filters = _state->Filters();
  if (filters != _availableFilters) {
    auto& items = *_section->Items();
    items.Clear();
    std::weak_ptr<bool> alive = _alive;
    for (AreaSelectionFilter filter : filters) {
      auto item = std::make_shared<SideMenuItemDescriptor>(true);
      item->SetTag(filter);
      try {
        item->SetLabel(InfoBubble::AreaSelectionBubbleData::GetLabelOfAreaSelectionFilter(filter));
        item->SetImageConfiguration(Foundation::ThemedImageConfiguration(
            InfoBubble::AreaSelectionBubbleData::GetIconNameOfAreaSelectionFilter(filter),
            Foundation::EnumImageType::DarkLight));
      } catch (const std::invalid_argument&) {
        continue;  // a filter the component knows and this menu does not: no item
      }
      item->Click = [this, alive, filter](SideMenuItemDescriptor&) {
        if (!alive.lock()) return;
        _state->SelectFilter(filter);
        // Selects the item directly, so the selection does not depend on the state reporting a
        // change.
        SetSelectedItem(filter);
      };
      items.Append(std::move(item));
    }
    // Records the whole offered list, including filters that got no item; otherwise an unknown
    // filter would force a rebuild at every state change.
    _availableFilters = filters;
  }
  // Runs even without a rebuild, since the active filter can change while the offered ones stay
  // the same.
  SetSelectedItem(_state->ActiveFilter());
}

void AreaSelectionSideMenuViewModel::SetSelectedItem(AreaSelectionFilter activeFilter) {
  for (const auto& item : *_section->Items()) {
    if (item->Tag() && item->Tag()->As<AreaSelectionFilter>() == activeFilter) {
      SetSelectedItem(item);
      return;
    }
  }
  // The explicit pointer type picks the base class overload, which clears the selection when no
  // item matches.
  SetSelectedItem(std::shared_ptr<SideMenuItemDescriptor>{});
}

}  // namespace Korvane::Overlay::NewSideMenu
