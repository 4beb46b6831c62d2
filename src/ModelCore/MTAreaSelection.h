#pragma once

#include <optional>
#include <vector>

#include "ModelCore/IMTAreaSelection.h"

namespace ModelCore {

// The area selection's state as the render panel drives it: a drag from empty space begins it,
// its direction decides the logic, the release ends it. The filter outlives the drags. UI thread.
class MTAreaSelection : public IMTAreaSelection {
public:
  // The filters the design's parts offer: bodies and their parts, and a sketch's curves, points and constraints.
  static const std::vector<AreaSelectionFilter>& AvailableFilters();

  // A filter that is not offered is ignored; a change during a drag is raised with the state.
  void SetFilter(AreaSelectionFilter filter) override;
  AreaSelectionFilter ActiveFilter() const { return _activeFilter; }

  void Begin(AreaSelectionInputDevice device);
  void SetLogic(AreaSelectionLogic logic);
  void End();
  // The state of the drag under way; none between drags.
  const std::optional<MTAreaSelectionHandlerState>& State() const { return _state; }

private:
  AreaSelectionFilter _activeFilter = AreaSelectionFilter::AllItems;
  std::optional<MTAreaSelectionHandlerState> _state;
};

}  // namespace ModelCore
