#pragma once

#include "AppLogic/Overlay/IPopoverViewModelWithPopoverDone.h"
#include "ModelCore/AnnotationTypes.h"

namespace Korvane::Overlay {

// The popover of a tapped fillet annotation (continuity and corners): answers the component at
// most once, with options other than the current ones, and asks to be closed after every pick.
class FilletOptionSelectorViewModel : public IPopoverViewModelWithPopoverDone {
public:
  FilletOptionSelectorViewModel(ModelCore::FilletOptionSelectedDelegate filletOptionSelectedCallback,
                                ModelCore::AnnotationFilletContinuityOption continuityOption,
                                ModelCore::AnnotationFilletCornerOption cornerOption)
      : _filletOptionSelectedCallback(std::move(filletOptionSelectedCallback)),
        _cornerOption(cornerOption),
        _continuityOption(continuityOption) {}

  ModelCore::AnnotationFilletCornerOption CornerOption() const { return _cornerOption; }
  ModelCore::AnnotationFilletContinuityOption ContinuityOption() const { return _continuityOption; }

  void FilletOptionSelected(ModelCore::AnnotationFilletContinuityOption selectedContinuity,
                            ModelCore::AnnotationFilletCornerOption selectedCorner);

private:
  ModelCore::FilletOptionSelectedDelegate _filletOptionSelectedCallback;
  ModelCore::AnnotationFilletCornerOption _cornerOption;
  ModelCore::AnnotationFilletContinuityOption _continuityOption;
};

}  // namespace Korvane::Overlay
