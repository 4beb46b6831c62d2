#pragma once

#include "AppLogic/Overlay/IPopoverViewModelWithPopoverDone.h"
#include "ModelCore/AnnotationTypes.h"

namespace Korvane::Overlay {

// The popover of a tapped Boolean annotation: answers the component at most once, with an option
// other than the current one, and asks to be closed after every pick.
class BooleanOptionSelectorViewModel : public IPopoverViewModelWithPopoverDone {
public:
  BooleanOptionSelectorViewModel(ModelCore::BooleanOptionSelectedDelegate booleanOptionSelectedCallback,
                                 ModelCore::AnnotationBooleanOption preselectedOption)
      : _booleanOptionSelectedCallback(std::move(booleanOptionSelectedCallback)), _preselectedOption(preselectedOption) {}

  ModelCore::AnnotationBooleanOption PreselectedOption() const { return _preselectedOption; }

  void BooleanOptionSelected(ModelCore::AnnotationBooleanOption selectedBooleanOption);

private:
  ModelCore::BooleanOptionSelectedDelegate _booleanOptionSelectedCallback;
  ModelCore::AnnotationBooleanOption _preselectedOption;
};

}  // namespace Korvane::Overlay
