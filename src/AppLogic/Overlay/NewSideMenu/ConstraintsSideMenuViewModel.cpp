/*
 * Builds the sketch constraint menu: settings, the constraints, disconnect, and a section with two
 * pairs of opposite actions. One table ties each constraint flag to its command and test id and
 * fixes the menu order. The items are created once; afterwards the two Update methods enable or
 * disable them from the flags they are given, and each pair shows just one of its members. A
 * tapped constraint is turned back from its tag into a command, which the command store performs.
 */
#include "AppLogic/Overlay/NewSideMenu/ConstraintsSideMenuViewModel.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptorHelper.h"
#include "ModelCore/Localization.h"

namespace Korvane::Overlay::NewSideMenu {

using Foundation::UIAutomationTestId;
using ModelCore::CommandType;
using ModelCore::ConstraintTypeFlags;
using ModelCore::SketchPlaneActionTypeFlags;
using Helper = SideMenuItemDescriptorHelper;

namespace {

// A new constraint needs one row here: the constructor makes an item from each row, and ToCommand
// searches the same rows.
struct ConstraintRow {
  ConstraintTypeFlags flag;
  CommandType command;
  UIAutomationTestId automationId;
};

// In menu order.
constexpr std::array<ConstraintRow, 9> kConstraints{{
    {ConstraintTypeFlags::Parallel, CommandType::CommandType_ConstraintParallel, UIAutomationTestId::ConstraintsMenu_Parallel},
    {ConstraintTypeFlags::Perpendicular, CommandType::CommandType_ConstraintPerpendicular,
     UIAutomationTestId::ConstraintsMenu_Perpendicular},
    {ConstraintTypeFlags::Tangent, CommandType::CommandType_ConstraintTangent, UIAutomationTestId::ConstraintsMenu_Tangent},
    {ConstraintTypeFlags::Coincident, CommandType::CommandType_ConstraintCoincident,
     UIAutomationTestId::ConstraintsMenu_Coincident},
    {ConstraintTypeFlags::Midpoint, CommandType::CommandType_ConstraintMidpoint, UIAutomationTestId::ConstraintsMenu_Midpoint},
    {ConstraintTypeFlags::Concentric, CommandType::CommandType_ConstraintConcentric,
     UIAutomationTestId::ConstraintsMenu_Concentric},
    {ConstraintTypeFlags::HorizontalVertical, CommandType::CommandType_ConstraintHorizontalVertical,
     UIAutomationTestId::ConstraintsMenu_HorizontalVertical},
    {ConstraintTypeFlags::Equal, CommandType::CommandType_ConstraintEqual, UIAutomationTestId::ConstraintsMenu_Equal},
    {ConstraintTypeFlags::Symmetry, CommandType::CommandType_ConstraintSymmetry, UIAutomationTestId::ConstraintsMenu_Symmetry},
}};

}  // namespace

// The flyout is built from the member _commandStore, since the parameter has been moved from by
// then. This needs _commandStore to be declared before _constraintSettingsFlyoutVM in the class.
ConstraintsSideMenuViewModel::ConstraintsSideMenuViewModel(std::shared_ptr<ModelCore::IMTCommandStore> commandStore)
    : _commandStore(std::move(commandStore)),
      _constraintSettingsFlyoutVM(std::make_shared<Flyouts::ConstraintSettingsFlyoutViewModel>(_commandStore)) {
  _constraintsSection->SetAllowsMoreMenu(true);

  _disconnectItem = Helper::CreateSideMenuItemDescriptor(_commandStore, CommandType::CommandType_ConstraintDisconnect);
  _lockItem = Helper::CreateSideMenuItemDescriptor(_commandStore, CommandType::CommandType_ConstraintLock,
                                                   CommandType::CommandType_ConstraintToggleLock);
  // Lock and unlock share one test id because only one of them is in the section at a time; the
  // construction and regular pair does the same.
  _lockItem->SetAutomationID(UIAutomationTestId::ConstraintsMenu_LockUnlock);
  _unlockItem = Helper::CreateSideMenuItemDescriptor(_commandStore, CommandType::CommandType_ConstraintUnlock,
                                                     CommandType::CommandType_ConstraintToggleLock);
  _unlockItem->SetAutomationID(UIAutomationTestId::ConstraintsMenu_LockUnlock);
  _makeConstructionItem = Helper::CreateSideMenuItemDescriptor(_commandStore, CommandType::CommandType_MakeConstructionSketch);
  _makeConstructionItem->SetAutomationID(UIAutomationTestId::ConstraintsMenu_MakeConstructionOrRegular);
  _makeRegularItem = Helper::CreateSideMenuItemDescriptor(_commandStore, CommandType::CommandType_MakeRegularSketch);
  _makeRegularItem->SetAutomationID(UIAutomationTestId::ConstraintsMenu_MakeConstructionOrRegular);

  // These two fix the places that UpdateApplicableActions relies on: the lock pair at index 0 and
  // the construction pair at index 1.
  _actionsSection->Items()->Append(_lockItem);
  _actionsSection->Items()->Append(_makeConstructionItem);

  for (const auto& row : kConstraints) {
    auto item = CreateDescriptorForConstraintType(row.flag);
    item->SetAutomationID(row.automationId);
    _constraintsSection->Items()->Append(std::move(item));
  }

  std::weak_ptr<bool> alive = _alive;
  auto settings = std::make_shared<SideMenuItemDescriptor>(true);
  settings->SetLabel(ModelCore::Localization::LocalizedString("Overlay.SketchingSubMenu.ConstraintSettings.title"));
  settings->SetImageConfiguration(
      Foundation::ThemedImageConfiguration("constraintsMenu_settings", Foundation::EnumImageType::AccentBase));
  settings->SetAutomationID(UIAutomationTestId::ConstraintsMenu_ConstraintSettings);
  // The settings item has no command behind it; its tap only opens the flyout.
  settings->Click = [this, alive](SideMenuItemDescriptor& item) {
    if (alive.lock()) OpenConstraintSettings(item);
  };
  auto settingsSection = std::make_shared<SideMenuSectionDescriptor>();
  settingsSection->Items()->Append(settings);
  auto disconnectSection = std::make_shared<SideMenuSectionDescriptor>();
  disconnectSection->Items()->Append(_disconnectItem);

  Sections().Append(settingsSection);
  Sections().Append(_constraintsSection);
  Sections().Append(disconnectSection);
  Sections().Append(_actionsSection);

  // Starting from None leaves every constraint and action disabled, with lock and make
  // construction as the visible members of their pairs, until the real flags arrive.
  UpdateApplicableActions(SketchPlaneActionTypeFlags::None);
  UpdateApplicableConstraints(ConstraintTypeFlags::None);
}

ConstraintsSideMenuViewModel::~ConstraintsSideMenuViewModel() = default;

std::shared_ptr<SideMenuItemDescriptor> ConstraintsSideMenuViewModel::CreateDescriptorForConstraintType(
    ConstraintTypeFlags constraintType) {
  std::shared_ptr<SideMenuItemDescriptor> item = Helper::CreateSideMenuItemDescriptor(_commandStore, ToCommand(constraintType));
  std::weak_ptr<bool> alive = _alive;
  // Assigning Click here sends the tap through OnConstraintClick, which finds the command from the
  // tag set below.
  item->Click = [this, alive](SideMenuItemDescriptor& tapped) {
    if (alive.lock()) OnConstraintClick(tapped);
  };
  item->SetTag(constraintType);
  return item;
}

void ConstraintsSideMenuViewModel::UpdateApplicableActions(SketchPlaneActionTypeFlags applicableActions) {
  using A = SketchPlaneActionTypeFlags;
  _applicableActions = applicableActions;
  _lockItem->SetIsEnabled(ModelCore::HasFlag(applicableActions, A::Lock));
  _unlockItem->SetIsEnabled(ModelCore::HasFlag(applicableActions, A::Unlock));
  // Unlock is shown only if it applies; otherwise lock is, even when disabled, so the place is not
  // left empty. With both flags set, unlock wins. The construction pair follows the same rule,
  // with make regular taking precedence.
  if (_unlockItem->IsEnabled())
    ShowPairMember(_unlockItem, _lockItem, 0);
  else
    ShowPairMember(_lockItem, _unlockItem, 0);
  _makeConstructionItem->SetIsEnabled(ModelCore::HasFlag(applicableActions, A::MakeConstruction));
  _makeRegularItem->SetIsEnabled(ModelCore::HasFlag(applicableActions, A::MakeRegular));
  if (_makeRegularItem->IsEnabled())
    ShowPairMember(_makeRegularItem, _makeConstructionItem, 1);
  else
    ShowPairMember(_makeConstructionItem, _makeRegularItem, 1);
  // Disconnect has no counterpart, so it stays visible and only its enabled state changes.
  _disconnectItem->SetIsEnabled(ModelCore::HasFlag(applicableActions, A::Disconnect));
}

// Swaps one pair without moving the other. From lock and make construction, showing unlock at 0
// removes lock, leaves make construction alone, and inserts unlock before it. For position 1, one
// item is left after the removal, so the insertion lands at the end. Removing first also keeps two
// items with the same test id from being in the list together. If the right member is already
// there, nothing moves.
void ConstraintsSideMenuViewModel::ShowPairMember(const std::shared_ptr<SideMenuItemDescriptor>& shown,
                                                  const std::shared_ptr<SideMenuItemDescriptor>& hidden,
                                                  std::uint32_t position) {
  auto& items = *_actionsSection->Items();
  items.Remove(hidden);
  if (!items.Contains(shown)) items.InsertAt(position, shown);
}

void ConstraintsSideMenuViewModel::UpdateApplicableConstraints(ConstraintTypeFlags applicableConstraints) {
  _applicableConstraints = applicableConstraints;
  for (const auto& item : *_constraintsSection->Items()) {
    // The tag is dereferenced without a check, so every item put into this section must carry one,
    // as those from CreateDescriptorForConstraintType do.
    auto flag = item->Tag()->As<ConstraintTypeFlags>();
    item->SetIsEnabled(flag && ModelCore::HasFlag(applicableConstraints, *flag));
  }
}

void ConstraintsSideMenuViewModel::OnConstraintClick(SideMenuItemDescriptor& item) {
  auto flag = item.Tag() ? item.Tag()->As<ConstraintTypeFlags>() : std::nullopt;
  // Without a constraint tag there is no command to run, so the tap ends here and leaves no
  // breadcrumb.
  if (!flag) return;
  _commandStore->PerformActionOfCommand(ToCommand(*flag));
  Diagnostics::BreadCrumbCollector::Instance()->AddClickBreadCrumb(item.Tag()->GetFullName());
}

void ConstraintsSideMenuViewModel::OpenConstraintSettings(SideMenuItemDescriptor& item) {
  // The same flyout view model is shown at each tap rather than a new one, so whatever it holds
  // carries over between openings.
  item.ShowFlyout(_constraintSettingsFlyoutVM);
}

// Compares for equality, not for contained flags: None, or a combination such as Parallel with
// Tangent, matches no row and throws. The constructor passes single flags from the table, so it
// always finds a row.
CommandType ConstraintsSideMenuViewModel::ToCommand(ConstraintTypeFlags constraintType) {
  for (const auto& row : kConstraints)
    if (row.flag == constraintType) return row.command;
  throw std::out_of_range("constraintType: " + std::to_string(static_cast<std::uint32_t>(constraintType)));
}

}  // namespace Korvane::Overlay::NewSideMenu
