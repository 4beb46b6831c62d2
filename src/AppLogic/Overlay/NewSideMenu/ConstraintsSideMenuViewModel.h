#pragma once

#include <memory>

#include "AppLogic/Overlay/NewSideMenu/Flyouts/ConstraintSettingsFlyoutViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "ModelCore/CommandType.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::Overlay::NewSideMenu {

// The sketch's secondary content: the constraint settings, the constraints the selected sketch
// entities allow, and the actions on the sketch plane. Its items stay; only what is enabled,
// and which of each action pair shows, follows the default tool.
class ConstraintsSideMenuViewModel : public SideMenuSectionGroupViewModel {
public:
  explicit ConstraintsSideMenuViewModel(std::shared_ptr<ModelCore::IMTCommandStore> commandStore);
  ~ConstraintsSideMenuViewModel() override;

  void UpdateApplicableActions(ModelCore::SketchPlaneActionTypeFlags applicableActions);
  void UpdateApplicableConstraints(ModelCore::ConstraintTypeFlags applicableConstraints);
  ModelCore::SketchPlaneActionTypeFlags ApplicableActions() const { return _applicableActions; }
  ModelCore::ConstraintTypeFlags ApplicableConstraints() const { return _applicableConstraints; }

  // The command of one of the nine constraint flags; any other value throws std::out_of_range.
  static ModelCore::CommandType ToCommand(ModelCore::ConstraintTypeFlags constraintType);

  const std::shared_ptr<Flyouts::ConstraintSettingsFlyoutViewModel>& ConstraintSettingsFlyout() const {
    return _constraintSettingsFlyoutVM;
  }

private:
  std::shared_ptr<SideMenuItemDescriptor> CreateDescriptorForConstraintType(ModelCore::ConstraintTypeFlags constraintType);
  void OnConstraintClick(SideMenuItemDescriptor& item);
  void OpenConstraintSettings(SideMenuItemDescriptor& item);
  // Shows `shown` at `position` of the actions section in place of `hidden`.
  void ShowPairMember(const std::shared_ptr<SideMenuItemDescriptor>& shown,
                      const std::shared_ptr<SideMenuItemDescriptor>& hidden, std::uint32_t position);

  std::shared_ptr<SideMenuSectionDescriptor> _constraintsSection = std::make_shared<SideMenuSectionDescriptor>();
  std::shared_ptr<SideMenuSectionDescriptor> _actionsSection = std::make_shared<SideMenuSectionDescriptor>();
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  std::shared_ptr<Flyouts::ConstraintSettingsFlyoutViewModel> _constraintSettingsFlyoutVM;
  std::shared_ptr<SideMenuItemDescriptor> _disconnectItem, _lockItem, _unlockItem, _makeConstructionItem,
      _makeRegularItem;
  ModelCore::SketchPlaneActionTypeFlags _applicableActions = ModelCore::SketchPlaneActionTypeFlags::None;
  ModelCore::ConstraintTypeFlags _applicableConstraints = ModelCore::ConstraintTypeFlags::None;
  // Items may outlive this menu in a view; their clicks check it.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Korvane::Overlay::NewSideMenu
