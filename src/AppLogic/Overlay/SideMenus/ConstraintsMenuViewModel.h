#pragma once

#include <memory>
#include <vector>

#include "AppLogic/Overlay/NewSideMenu/Flyouts/ConstraintSettingsFlyoutViewModel.h"
#include "AppLogic/Helpers/MenuButtonTypes.h"
#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::Overlay::SideMenus {

class ButtonInfo;

// The classic settings popover of the constraints is the new menu's constraint settings: the
// same switch and choice over the same kernel preferences.
using ConstraintSettingsMenuViewModel = NewSideMenu::Flyouts::ConstraintSettingsFlyoutViewModel;

// The classic constraints menu beside the sketch menu while sketching: the flags the default tool
// offers, and its buttons performed.
class ConstraintsMenuViewModel : public SideMenuViewModel {
public:
  explicit ConstraintsMenuViewModel(std::shared_ptr<ModelCore::IMTCommandStore> commandStore);

  ModelCore::SketchPlaneActionTypeFlags ApplicableActions() const { return _applicableActions; }
  void SetApplicableActions(ModelCore::SketchPlaneActionTypeFlags value) {
    if (SetProperty(_applicableActions, value, "ApplicableActions")) ActionsChanged.Raise(value);
  }
  ModelCore::ConstraintTypeFlags ApplicableConstraints() const { return _applicableConstraints; }
  void SetApplicableConstraints(ModelCore::ConstraintTypeFlags value) {
    if (SetProperty(_applicableConstraints, value, "ApplicableConstraints")) ConstraintsChanged.Raise(value);
  }
  const std::shared_ptr<ConstraintSettingsMenuViewModel>& ConstraintSettingsMenuVM() const { return _constraintSettingsMenuVM; }

  // Lock and construction buttons perform what the selection allows, lock and construction first.
  void ConstraintsButtonClicked(ConstraintsMenuButtonType type);

  Event<ModelCore::SketchPlaneActionTypeFlags> ActionsChanged;
  Event<ModelCore::ConstraintTypeFlags> ConstraintsChanged;
  Event<> ShowConstraintSettings;

private:
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  std::shared_ptr<ConstraintSettingsMenuViewModel> _constraintSettingsMenuVM;
  ModelCore::SketchPlaneActionTypeFlags _applicableActions = ModelCore::SketchPlaneActionTypeFlags::None;
  ModelCore::ConstraintTypeFlags _applicableConstraints = ModelCore::ConstraintTypeFlags::None;
};

// The thirteen buttons of the constraints menu, built once and shared with the sketch menu.
class ConstraintsMenuButtons {
public:
  static const std::vector<std::shared_ptr<ButtonInfo>>& ConstraintsMenuButtonInfos();
};

}  // namespace Korvane::Overlay::SideMenus
