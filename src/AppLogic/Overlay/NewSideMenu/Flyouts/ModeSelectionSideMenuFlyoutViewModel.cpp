/*
 * Turns the values of one enumeration into groups of selectable modes, finds the current one among
 * them and passes on the user's pick. A pick enters through the group's SetCurrentMode, which
 * hands it to the owning flyout; the flyout raises SelectionChanged, notifies the other groups and
 * asks to be closed. Enum values are compared only while building; afterwards a mode is recognised
 * by its shared object.
 */
#include "AppLogic/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyoutViewModel.h"

#include <algorithm>
#include <stdexcept>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/Localization.h"

namespace Korvane::Overlay::NewSideMenu::Flyouts {

using Foundation::BoxedEnum;
using ModelCore::FilletChamferToolSubtype;

namespace {
bool Lists(const std::vector<BoxedEnum>& values, const BoxedEnum& value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}
}  // namespace

std::shared_ptr<ModeViewModel> ModeGroupViewModel::CurrentMode() const {
  if (!_vm) return nullptr;
  const auto& current = _vm->CurrentMode();
  // The comparison is by object, so a group whose list lacks the owner's current mode reports
  // none, and only the group holding it shows a selection.
  for (const auto& mode : _selectableModes)
    if (mode == current) return mode;
  return nullptr;
}

void ModeGroupViewModel::SetCurrentMode(const std::shared_ptr<ModeViewModel>& value) {
  if (!_vm || value == _vm->CurrentMode()) return;
  // Null or another group's mode leaves the owner as it is; the notification below still makes the
  // list read the real selection again.
  if (value && std::find(_selectableModes.begin(), _selectableModes.end(), value) != _selectableModes.end()) {
    Diagnostics::BreadCrumbCollector::Instance()->AddClickBreadCrumb(value->Mode().GetFullName());
    _vm->SetCurrentMode(value);
  }
  OnPropertyChanged("CurrentMode");
}

ModeSelectionSideMenuFlyoutViewModel::ModeSelectionSideMenuFlyoutViewModel(
    BoxedEnum currentMode, ModeViewModel::ModeType type, const std::vector<BoxedEnum>& disabledModes,
    const std::vector<BoxedEnum>& hiddenModes, std::optional<std::string> titleOverride) {
  if (currentMode.Is<FilletChamferToolSubtype>()) {
    // Fillet or chamfer: the automatic choice under the tool's title, the two-distance chamfer apart.
    _modeGroups.push_back(CreateModeGroup({FilletChamferToolSubtype::Auto}, type, disabledModes, hiddenModes,
                                          std::move(titleOverride)));
    _modeGroups.push_back(CreateModeGroup({FilletChamferToolSubtype::TwoDistanceChamfer}, type, disabledModes,
                                          hiddenModes,
                                          ModelCore::Localization::LocalizedString("Overlay.SBIMenu.chamfer.advanced")));
  } else {
    _modeGroups.push_back(
        CreateModeGroup(currentMode.AllValues(), type, disabledModes, hiddenModes, std::move(titleOverride)));
  }
  for (const auto& group : _modeGroups) {
    for (const auto& mode : group->SelectableModes()) {
      if (mode->Mode() == currentMode) {
        _currentMode = mode;
        break;
      }
    }
    if (_currentMode) break;
  }
  // Reached when the current value was hidden or belongs to none of the groups built above.
  if (!_currentMode) throw std::invalid_argument("Sequence contains no matching element");
}

ModeSelectionSideMenuFlyoutViewModel::~ModeSelectionSideMenuFlyoutViewModel() {
  // Groups are shared and may outlive the flyout, so their raw back pointer is cleared; both group
  // accessors check it.
  for (const auto& group : _modeGroups) group->_vm = nullptr;
}

void ModeSelectionSideMenuFlyoutViewModel::SetCurrentMode(std::shared_ptr<ModeViewModel> value) {
  if (value == _currentMode) return;
  _currentMode = std::move(value);
  // The local copy keeps the picked mode alive and unchanged for the loop, even if a
  // SelectionChanged handler sets another one.
  auto current = _currentMode;
  if (current) SelectionChanged.Raise(current->Mode());
  for (const auto& group : _modeGroups) {
    // These groups must drop their old selection. The group that holds the pick is skipped, as its
    // own setter notifies.
    if (group->CurrentMode() != current) group->OnPropertyChangedFromOwner("CurrentMode");
  }
  Close();
}

void ModeSelectionSideMenuFlyoutViewModel::Close() { PopoverDone.Raise(); }

std::shared_ptr<ModeGroupViewModel> ModeSelectionSideMenuFlyoutViewModel::CreateModeGroup(
    const std::vector<BoxedEnum>& modes, ModeViewModel::ModeType type, const std::vector<BoxedEnum>& disabledModes,
    const std::vector<BoxedEnum>& hiddenModes, std::optional<std::string> titleOverride) {
  std::vector<BoxedEnum> shown;
  for (const auto& mode : modes) {
    // Order is kept, and hidden or repeated values drop out: A, B, A with B hidden gives just A.
    // Disabled values stay in the list.
    if (!Lists(hiddenModes, mode) && !Lists(shown, mode)) shown.push_back(mode);
  }
  std::vector<std::shared_ptr<ModeViewModel>> selectable;
  for (const auto& mode : shown) selectable.push_back(std::make_shared<ModeViewModel>(mode, type, !Lists(disabledModes, mode)));
  return std::make_shared<ModeGroupViewModel>(this, std::move(selectable), std::move(titleOverride));
}

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
