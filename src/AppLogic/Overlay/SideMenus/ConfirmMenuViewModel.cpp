/*
 * Turns button presses, keys and switch changes on a modal tool's confirm menu into events for the
 * tool. The tool sets the offered actions; Return and Escape look for a single match among them
 * and then take the same path as a pressed button, through PerformAction. Setters notify only when
 * the value really changes.
 */
#include "AppLogic/Overlay/SideMenus/ConfirmMenuViewModel.h"

#include <array>
#include <utility>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Foundation/EnumExtensions.h"

namespace Korvane::Overlay::SideMenus {

namespace {

constexpr std::array kActionsTriggerableByReturnKey{ModalToolAction::Done, ModalToolAction::Next};
constexpr std::array kActionsTriggerableByEscapeKey{ModalToolAction::Cancel};

// Comparing with the action, not with zero, requires all of its bits to be offered.
bool Offers(ModelCore::ModalToolActionFlags available, ModalToolAction action) {
  return (available & action) == action;
}

}  // namespace

ConfirmMenuViewModel::ConfirmMenuViewModel(ToolModeValue toolMode, CreateToolModeSelection createToolModeSelectionAction)
    : _createToolModeSelectionAction(std::move(createToolModeSelectionAction)) {
  SetToolMode(toolMode);
}

void ConfirmMenuViewModel::SetAvailableActions(ModelCore::ModalToolActionFlags value) {
  // Bound views hear of the change first, then the listeners of the dedicated event; setting the
  // same flags again raises neither.
  if (SetProperty(_availableActions, value, "AvailableActions")) AvailableActionsChanged.Raise();
}

void ConfirmMenuViewModel::SetSwitchState(bool value) {
  // Without this check, a listener writing the same state back would leave another breadcrumb and
  // raise SwitchToggled again.
  if (value == _switchState) return;
  _switchState = value;
  OnPropertyChanged("SwitchState");
  Diagnostics::BreadCrumbCollector::Instance()->AddClickBreadCrumb(value ? "Switch True" : "Switch False");
  SwitchToggled.Raise(value);
}

void ConfirmMenuViewModel::PerformAction(ModalToolAction action) {
  Diagnostics::BreadCrumbCollector::Instance()->AddClickBreadCrumb(Foundation::EnumExtensions::GetFullName(action));
  ButtonClicked.Raise(action);
}

namespace {
// With none, or more than one, of the key's actions offered the key does nothing.
template <std::size_t N>
std::optional<ModalToolAction> SingleOffered(ModelCore::ModalToolActionFlags available,
                                             const std::array<ModalToolAction, N>& actions) {
  std::optional<ModalToolAction> found;
  for (auto action : actions) {
    if (!Offers(available, action)) continue;
    // A second match makes the key ambiguous: with Done and Next both offered, Done is found
    // first, then Next ends the search with none.
    if (found) return std::nullopt;
    found = action;
  }
  return found;
}
}  // namespace

void ConfirmMenuViewModel::ReturnPressed() {
  if (_availableActions == ModelCore::ModalToolActionFlags::None) return;
  if (auto action = SingleOffered(_availableActions, kActionsTriggerableByReturnKey)) PerformAction(*action);
}

void ConfirmMenuViewModel::EscapePressed() {
  if (_availableActions == ModelCore::ModalToolActionFlags::None) return;
  if (auto action = SingleOffered(_availableActions, kActionsTriggerableByEscapeKey)) PerformAction(*action);
}

}  // namespace Korvane::Overlay::SideMenus
