/*
 * Handles the constraints menu of a sketch and builds its button descriptors. A click leaves a
 * breadcrumb and then takes one of three paths: it opens the constraint settings, flips a kernel
 * preference through the settings view model, or maps to a command for the command store. Two
 * buttons each stand for a pair of opposite commands and choose between them by the actions
 * applicable now. The descriptors are built once and shared by all callers.
 */
#include "AppLogic/Overlay/SideMenus/ConstraintsMenuViewModel.h"

#include <optional>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/ToolEvents.h"
#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Foundation/EnumExtensions.h"
#include "AppLogic/Overlay/SideMenus/ButtonInfo.h"
#include "AppLogic/Helpers/ConstraintInformation.h"
#include "AppLogic/Preferences/KernelPreferences.h"

namespace Korvane::Overlay::SideMenus {

using ModelCore::CommandType;
using ModelCore::Preference;
using ModelCore::SketchPlaneActionTypeFlags;
using B = ConstraintsMenuButtonType;

// The settings view model is given the member because the parameter has been moved from by then.
// This needs _commandStore to be declared before _constraintSettingsMenuVM.
ConstraintsMenuViewModel::ConstraintsMenuViewModel(std::shared_ptr<ModelCore::IMTCommandStore> commandStore)
    : _commandStore(std::move(commandStore)),
      _constraintSettingsMenuVM(std::make_shared<ConstraintSettingsMenuViewModel>(_commandStore)) {}

void ConstraintsMenuViewModel::ConstraintsButtonClicked(ConstraintsMenuButtonType type) {
  Diagnostics::BreadCrumbCollector::Instance()->AddClickBreadCrumb(Foundation::EnumExtensions::GetFullName(type));
  // Stays empty when the click leads to no command; the check at the end then sends nothing.
  std::optional<CommandType> command;
  switch (type) {
    case B::ConstraintSettings:
      ShowConstraintSettings.Raise();
      Analytics::AnalyticsHelper::TrackEvent(Analytics::SketchConstraintSettingsOpened());
      return;
    // The new state is the opposite of the kernel preference as read now, not of a state kept in
    // this menu: if it reads on, the setter gets false.
    case B::MoreMenuIsAutoConstraintsOn:
      _constraintSettingsMenuVM->SetIsAutoConstraintsOn(
          !Preferences::KernelPreferences::IsPreferenceEnabled(Preference::AutoConstraints));
      return;
    case B::MoreMenuIsShowConstraintsOn:
      _constraintSettingsMenuVM->SetIsShowAllConstraintsOn(
          !Preferences::KernelPreferences::IsPreferenceEnabled(Preference::ShowAllConstraints));
      return;
    case B::Parallel: command = CommandType::CommandType_ConstraintParallel; break;
    case B::Perpendicular: command = CommandType::CommandType_ConstraintPerpendicular; break;
    case B::Tangent: command = CommandType::CommandType_ConstraintTangent; break;
    case B::Coincident: command = CommandType::CommandType_ConstraintCoincident; break;
    case B::Midpoint: command = CommandType::CommandType_ConstraintMidpoint; break;
    case B::Concentric: command = CommandType::CommandType_ConstraintConcentric; break;
    case B::HorizontalVertical: command = CommandType::CommandType_ConstraintHorizontalVertical; break;
    case B::Equal: command = CommandType::CommandType_ConstraintEqual; break;
    case B::Symmetry: command = CommandType::CommandType_ConstraintSymmetry; break;
    case B::Disconnect: command = CommandType::CommandType_ConstraintDisconnect; break;
    case B::LockUnlock:
      // Lock is tested first, so it wins when both flags are set: a selection offering Lock and
      // Unlock gets locked. With neither flag the click sends no command.
      if (HasFlag(_applicableActions, SketchPlaneActionTypeFlags::Lock)) command = CommandType::CommandType_ConstraintLock;
      else if (HasFlag(_applicableActions, SketchPlaneActionTypeFlags::Unlock))
        command = CommandType::CommandType_ConstraintUnlock;
      break;
    case B::MakeConstructionOrRegular:
      // Same scheme as for locking: MakeConstruction comes before MakeRegular, and with neither
      // applicable nothing is sent.
      if (HasFlag(_applicableActions, SketchPlaneActionTypeFlags::MakeConstruction))
        command = CommandType::CommandType_MakeConstructionSketch;
      else if (HasFlag(_applicableActions, SketchPlaneActionTypeFlags::MakeRegular))
        command = CommandType::CommandType_MakeRegularSketch;
      break;
  }
  // The store may be null, in which case a constraint click ends after its breadcrumb.
  if (command && _commandStore) _commandStore->PerformActionOfCommand(*command);
}

// Callers get the same shared button objects, so a change made to one, such as its enabled state
// or click callback, shows wherever the list is used.
const std::vector<std::shared_ptr<ButtonInfo>>& ConstraintsMenuButtons::ConstraintsMenuButtonInfos() {
  using Foundation::UIAutomationTestId;
  // Built on the first call and kept until the program ends; the language makes this
  // initialisation run once even with several threads calling.
  static const std::vector<std::shared_ptr<ButtonInfo>> buttons = [] {
    // The rows set the order of the list, while each button's Order comes from the number of its
    // enumeration value. The two MoreMenu types have no row, so they get no button here although
    // ConstraintsButtonClicked handles them.
    const std::pair<B, UIAutomationTestId> rows[] = {
        {B::ConstraintSettings, UIAutomationTestId::ConstraintsMenu_ConstraintSettings},
        {B::Parallel, UIAutomationTestId::ConstraintsMenu_Parallel},
        {B::Perpendicular, UIAutomationTestId::ConstraintsMenu_Perpendicular},
        {B::Tangent, UIAutomationTestId::ConstraintsMenu_Tangent},
        {B::Coincident, UIAutomationTestId::ConstraintsMenu_Coincident},
        {B::Midpoint, UIAutomationTestId::ConstraintsMenu_Midpoint},
        {B::Concentric, UIAutomationTestId::ConstraintsMenu_Concentric},
        {B::HorizontalVertical, UIAutomationTestId::ConstraintsMenu_HorizontalVertical},
        {B::Equal, UIAutomationTestId::ConstraintsMenu_Equal},
        {B::Symmetry, UIAutomationTestId::ConstraintsMenu_Symmetry},
        {B::Disconnect, UIAutomationTestId::ConstraintsMenu_Disconnect},
        {B::LockUnlock, UIAutomationTestId::ConstraintsMenu_LockUnlock},
        {B::MakeConstructionOrRegular, UIAutomationTestId::ConstraintsMenu_MakeConstructionOrRegular},
    };
    std::vector<std::shared_ptr<ButtonInfo>> list;
    for (const auto& [type, id] : rows) {
      auto button = std::make_shared<ButtonInfo>(type, LayoutBehaviorType::Automatic,
                                                          Helpers::ConstraintInformation::GetConstraintInfo(type));
      // Without this the button would stay in the Default group, which has no title in the More
      // flyout.
      button->SetGroup(MoreFlyoutGroup::Constraints);
      // Gives the layout with the button right and its text left, aligned to the right.
      button->SetIsRightToLeft(true);
      // One test id serves as both automation id and name, so a new row needs only a single id.
      button->AutomationPropertiesAutomationId = id;
      button->AutomationPropertiesName = id;
      list.push_back(std::move(button));
    }
    return list;
  }();
  return buttons;
}

}  // namespace Korvane::Overlay::SideMenus
