#include "AppLogic/Overlay/BooleanOptionSelectorViewModel.h"

namespace Korvane::Overlay {

void BooleanOptionSelectorViewModel::BooleanOptionSelected(ModelCore::AnnotationBooleanOption selectedBooleanOption) {
  if (selectedBooleanOption != _preselectedOption && _booleanOptionSelectedCallback) {
    // Dropped before the call: a pick arriving while the popover closes reaches nothing.
    auto callback = std::exchange(_booleanOptionSelectedCallback, nullptr);
    callback(selectedBooleanOption);
  }
  PopoverDone.Raise();
}

}  // namespace Korvane::Overlay
