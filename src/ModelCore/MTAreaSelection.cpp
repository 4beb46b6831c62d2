/*
 * Holds the state of one area selection drag and the filter that outlasts it. Begin creates the
 * state, SetLogic and SetFilter change it and End clears it; each raises StateChanged after the
 * change, so handlers see the new state.
 */
#include "ModelCore/MTAreaSelection.h"

#include <algorithm>

namespace ModelCore {

const std::vector<AreaSelectionFilter>& MTAreaSelection::AvailableFilters() {
  static const std::vector<AreaSelectionFilter> filters{AreaSelectionFilter::AllItems, AreaSelectionFilter::Bodies,
                                                        AreaSelectionFilter::Faces, AreaSelectionFilter::Edges,
                                                        AreaSelectionFilter::SketchEdges, AreaSelectionFilter::Points,
                                                        AreaSelectionFilter::Constraints};
  return filters;
}

void MTAreaSelection::SetFilter(AreaSelectionFilter filter) {
  const auto& offered = AvailableFilters();
  // Setting the active filter again also stops here, so it raises nothing.
  if (std::find(offered.begin(), offered.end(), filter) == offered.end() || filter == _activeFilter) return;
  _activeFilter = filter;
  if (_state) {
    _state->ActiveFilter = filter;
    StateChanged.Raise(_state);
  }
}

void MTAreaSelection::Begin(AreaSelectionInputDevice device) {
  // Takes the current filter along and starts undecided; a drag still under way is replaced.
  _state = MTAreaSelectionHandlerState{AvailableFilters(), _activeFilter, device, AreaSelectionLogic::Undecided};
  StateChanged.Raise(_state);
}

void MTAreaSelection::SetLogic(AreaSelectionLogic logic) {
  if (!_state || _state->Logic == logic) return;
  _state->Logic = logic;
  StateChanged.Raise(_state);
}

void MTAreaSelection::End() {
  if (!_state) return;
  // Cleared before raising, so an empty state tells handlers that the drag is over.
  _state.reset();
  StateChanged.Raise(_state);
}

}  // namespace ModelCore
