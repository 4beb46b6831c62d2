#pragma once

#include <memory>

#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::Overlay::NewSideMenu {

// The new side menu's sketch constraints and sketch-plane actions. This starting form keeps the
// flags the default tool offers; its items come with the new side menu.
class ConstraintsSideMenuViewModel : public SideMenuSectionGroupViewModel {
public:
  explicit ConstraintsSideMenuViewModel(std::shared_ptr<ModelCore::IMTCommandStore> commandStore)
      : _commandStore(std::move(commandStore)) {}

  void UpdateApplicableActions(ModelCore::SketchPlaneActionTypeFlags actions) { _applicableActions = actions; }
  void UpdateApplicableConstraints(ModelCore::ConstraintTypeFlags constraints) { _applicableConstraints = constraints; }
  ModelCore::SketchPlaneActionTypeFlags ApplicableActions() const { return _applicableActions; }
  ModelCore::ConstraintTypeFlags ApplicableConstraints() const { return _applicableConstraints; }

private:
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  ModelCore::SketchPlaneActionTypeFlags _applicableActions = ModelCore::SketchPlaneActionTypeFlags::None;
  ModelCore::ConstraintTypeFlags _applicableConstraints = ModelCore::ConstraintTypeFlags::None;
};

}  // namespace Korvane::Overlay::NewSideMenu
