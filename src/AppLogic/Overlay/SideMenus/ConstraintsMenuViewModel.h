#pragma once

#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::Overlay::SideMenus {

// The classic constraints menu beside the sketch menu while sketching. This starting form keeps
// and announces the flags the default tool offers; its buttons come with the classic menus.
class ConstraintsMenuViewModel : public SideMenuViewModel {
public:
  ConstraintsMenuViewModel() = default;

  ModelCore::SketchPlaneActionTypeFlags ApplicableActions() const { return _applicableActions; }
  void SetApplicableActions(ModelCore::SketchPlaneActionTypeFlags value) {
    if (SetProperty(_applicableActions, value, "ApplicableActions")) ActionsChanged.Raise(value);
  }
  ModelCore::ConstraintTypeFlags ApplicableConstraints() const { return _applicableConstraints; }
  void SetApplicableConstraints(ModelCore::ConstraintTypeFlags value) {
    if (SetProperty(_applicableConstraints, value, "ApplicableConstraints")) ConstraintsChanged.Raise(value);
  }

  Event<ModelCore::SketchPlaneActionTypeFlags> ActionsChanged;
  Event<ModelCore::ConstraintTypeFlags> ConstraintsChanged;

private:
  ModelCore::SketchPlaneActionTypeFlags _applicableActions = ModelCore::SketchPlaneActionTypeFlags::None;
  ModelCore::ConstraintTypeFlags _applicableConstraints = ModelCore::ConstraintTypeFlags::None;
};

}  // namespace Korvane::Overlay::SideMenus
