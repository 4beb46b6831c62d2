/*
 * Backs the snapping and units flyouts. The snapping part keeps no switch values: it reads the
 * preferences, sends toggle commands and notifies its views when the model editor reports a
 * change. The units part caches unit, notations and grid lock, writes the user's choices to the
 * editor and takes over what the editor reports. Both count their subscribers, so the first call
 * to SubscribeToEvents connects the handlers and the matching last UnsubscribeFromEvents drops
 * them.
 */
#include "AppLogic/Overlay/NewSideMenu/MenuBarFlyoutViewModels.h"

#include <stdexcept>

#include "AppLogic/Preferences/KernelPreferences.h"
#include "ModelCore/CommandType.h"
#include "ModelCore/Localization.h"
#include "ModelCore/NumberFormatter.h"

namespace Korvane::Overlay::NewSideMenu {

using ModelCore::CommandType;
using ModelCore::Preference;
using Preferences::KernelPreferences;

namespace {

bool On(Preference preference) { return KernelPreferences::IsPreferenceEnabled(preference); }

// The default case stands for SnappingShowSnappingHints, so callers may pass only the six snapping
// preferences. A new switch needs its own case, or it would toggle the hints.
CommandType ToggleCommandOf(Preference preference) {
  switch (preference) {
    case Preference::SnappingSnapToGrid: return CommandType::CommandType_ToggleSnappingSnapToGrid;
    case Preference::SnappingSnapToSketchGuidelines: return CommandType::CommandType_ToggleSnappingSnapToSketchGuidelines;
    case Preference::SnappingSnapToSketchGuidepoints: return CommandType::CommandType_ToggleSnappingSnapToSketchGuidepoints;
    case Preference::SnappingSnapTo3dGuidepoints: return CommandType::CommandType_ToggleSnappingSnapTo3dGuidepoints;
    case Preference::SnappingShowGuidepoints: return CommandType::CommandType_ToggleSnappingShowGuidepoints;
    default: return CommandType::CommandType_ToggleSnappingShowSnappingHints;
  }
}

}  // namespace

bool SnappingSideMenuFlyoutViewModel::SnapToGrid() const { return On(Preference::SnappingSnapToGrid); }
void SnappingSideMenuFlyoutViewModel::SetSnapToGrid(bool value) {
  SetSwitch(Preference::SnappingSnapToGrid, SnapToGrid(), value);
}
bool SnappingSideMenuFlyoutViewModel::SnapToSketchGuidelines() const { return On(Preference::SnappingSnapToSketchGuidelines); }
void SnappingSideMenuFlyoutViewModel::SetSnapToSketchGuidelines(bool value) {
  SetSwitch(Preference::SnappingSnapToSketchGuidelines, SnapToSketchGuidelines(), value);
}
bool SnappingSideMenuFlyoutViewModel::SnapToSketchGuidepoints() const { return On(Preference::SnappingSnapToSketchGuidepoints); }
void SnappingSideMenuFlyoutViewModel::SetSnapToSketchGuidepoints(bool value) {
  SetSwitch(Preference::SnappingSnapToSketchGuidepoints, SnapToSketchGuidepoints(), value);
}
bool SnappingSideMenuFlyoutViewModel::SnapTo3dGuidepoints() const { return On(Preference::SnappingSnapTo3dGuidepoints); }
void SnappingSideMenuFlyoutViewModel::SetSnapTo3dGuidepoints(bool value) {
  SetSwitch(Preference::SnappingSnapTo3dGuidepoints, SnapTo3dGuidepoints(), value);
}
bool SnappingSideMenuFlyoutViewModel::ShowGuidepoints() const {
  // The effective value, not the bare preference: with the preference on but both guidepoint snaps
  // off, this is false.
  return On(Preference::SnappingShowGuidepoints) && ShowGuidepointsEnabled();
}
void SnappingSideMenuFlyoutViewModel::SetShowGuidepoints(bool value) {
  SetSwitch(Preference::SnappingShowGuidepoints, ShowGuidepoints(), value);
}
bool SnappingSideMenuFlyoutViewModel::ShowSnappingHints() const { return On(Preference::SnappingShowSnappingHints); }
void SnappingSideMenuFlyoutViewModel::SetShowSnappingHints(bool value) {
  SetSwitch(Preference::SnappingShowSnappingHints, ShowSnappingHints(), value);
}

// The two show switches do not count: with only guidepoints and hints switched on, this is false.
bool SnappingSideMenuFlyoutViewModel::IsAnySnappingEnabled() const {
  return SnapToGrid() || SnapToSketchGuidelines() || SnapToSketchGuidepoints() || SnapTo3dGuidepoints();
}
// Guidepoints can be shown only while at least one of the two guidepoint snaps, sketch or 3D, is
// on.
bool SnappingSideMenuFlyoutViewModel::ShowGuidepointsEnabled() const {
  return SnapToSketchGuidepoints() || SnapTo3dGuidepoints();
}

// The command turns the switch over, so it goes only on a real difference.
void SnappingSideMenuFlyoutViewModel::SetSwitch(Preference preference, bool current, bool value) {
  if (value == current || !_commandStore) return;
  // No property change is raised here; it comes from OnKernelPreferenceChanged once the editor
  // reports the new value.
  _commandStore->PerformActionOfCommand(ToggleCommandOf(preference));
}

void SnappingSideMenuFlyoutViewModel::SubscribeToEvents() {
  // The count rises even without a model editor, which keeps later unsubscribe calls balanced.
  // With two views it goes to 2, and only the step from 0 to 1 subscribes.
  if (_subscribers++ > 0 || !_modelEditor) return;
  _kernelPreferenceChanged = _modelEditor->KernelPreferenceChanged.Subscribe(
      [this](Preference preference, bool, const std::string&) { OnKernelPreferenceChanged(preference); });
}

void SnappingSideMenuFlyoutViewModel::UnsubscribeFromEvents() {
  // A surplus call is ignored; a count below zero would make the next subscribe miss its
  // first-subscriber step.
  if (_subscribers == 0) return;
  if (--_subscribers == 0) _kernelPreferenceChanged.Reset();
}

void SnappingSideMenuFlyoutViewModel::OnKernelPreferenceChanged(Preference preference) {
  switch (preference) {
    case Preference::SnappingSnapToGrid: OnPropertyChanged("SnapToGrid"); break;
    case Preference::SnappingSnapToSketchGuidelines: OnPropertyChanged("SnapToSketchGuidelines"); break;
    case Preference::SnappingSnapToSketchGuidepoints:
      OnPropertyChanged("SnapToSketchGuidepoints");
      // ShowGuidepoints and ShowGuidepointsEnabled are both derived from this snap, so they may
      // have changed along with it.
      UpdateShowGuidepointsView();
      break;
    case Preference::SnappingSnapTo3dGuidepoints:
      OnPropertyChanged("SnapTo3dGuidepoints");
      UpdateShowGuidepointsView();
      break;
    case Preference::SnappingShowGuidepoints: OnPropertyChanged("ShowGuidepoints"); break;
    case Preference::SnappingShowSnappingHints: OnPropertyChanged("ShowSnappingHints"); break;
    default: break;
  }
  // Derived from four of the preferences, so it is raised after each report, whichever preference
  // changed; listeners simply read it again.
  OnPropertyChanged("IsAnySnappingEnabled");
}

void SnappingSideMenuFlyoutViewModel::UpdateShowGuidepointsView() {
  OnPropertyChanged("ShowGuidepoints");
  OnPropertyChanged("ShowGuidepointsEnabled");
}

// ---- Units ----

namespace {

using ModelCore::DegreeFormatType;
using ModelCore::ImperialFormatType;
using ModelCore::Unit;

std::string Text(const char* key) { return ModelCore::Localization::LocalizedString(key); }

// The notation examples, made once per process in the language and culture of first use.
struct UnitExamples {
  std::string inchFractional, inchDecimal, footArchitectural, footDecimal, degreeFractional, degreeDecimal;
};

const UnitExamples& Examples() {
  static const UnitExamples examples = [] {
    // Goes into the three decimal examples: with a comma as separator they show 16,5", 1,375' and
    // 27,15°.
    const std::string separator = ModelCore::NumberFormatter::GetDecimalSeparator();
    const std::string example = Text("Overlay.OrientationCubeMenu.UnitsMenu.example");
    const std::string fractional = Text("Overlay.OrientationCubeMenu.UnitsMenu.Format.fractional");
    const std::string decimal = Text("Overlay.OrientationCubeMenu.UnitsMenu.Format.decimal");
    const std::string architectural = Text("Overlay.OrientationCubeMenu.UnitsMenu.Format.architectural");
    UnitExamples e;
    e.inchFractional = fractional + " (" + example + " 16 1/2)";
    e.inchDecimal = decimal + " (" + example + " 16" + separator + "5\")";
    // The same length as the decimal foot example: 4 1/2 inches are 4.5 / 12 = 0.375 foot, so
    // 1.375 feet.
    e.footArchitectural = architectural + " (" + example + " 1' \u2013 4 1/2\")";
    e.footDecimal = decimal + " (" + example + " 1" + separator + "375')";
    e.degreeFractional = fractional + " (" + example + " 27\u00B0 15')";
    // Without the stray prime after the degree sign.
    e.degreeDecimal = decimal + " (" + example + " 27" + separator + "15\u00B0)";
    return e;
  }();
  return examples;
}

template <typename Item, typename T>
std::shared_ptr<Item> FirstWith(const std::vector<std::shared_ptr<Item>>& list, T format) {
  for (const auto& item : list)
    if (item->Format() == format) return item;
  // No match gives null, which UpdateImperialFormat uses to notice a notation that the list does
  // not offer.
  return nullptr;
}

}  // namespace

UnitsSideMenuFlyoutViewModel::UnitsSideMenuFlyoutViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor) {
  const auto& examples = Examples();
  _unitList = {
      std::make_shared<UnitListItem>(Unit::Millimeter, Text("Overlay.OrientationCubeMenu.UnitsMenu.Units.millimeter")),
      std::make_shared<UnitListItem>(Unit::Centimeter, Text("Overlay.OrientationCubeMenu.UnitsMenu.Units.centimeter")),
      std::make_shared<UnitListItem>(Unit::Meter, Text("Overlay.OrientationCubeMenu.UnitsMenu.Units.meter")),
      std::make_shared<UnitListItem>(Unit::Inch, Text("Overlay.OrientationCubeMenu.UnitsMenu.Units.inch")),
      std::make_shared<UnitListItem>(Unit::Foot, Text("Overlay.OrientationCubeMenu.UnitsMenu.Units.foot")),
  };
  // Starts with the pair for feet. Position 1 stays Decimal, while UpdateImperialFormat rewrites
  // position 0 to suit the unit, so the order and the count of two must stay.
  _imperialFormatList = {std::make_shared<ImperialFormatTypeListItem>(ImperialFormatType::Architectural, examples.footArchitectural),
                         std::make_shared<ImperialFormatTypeListItem>(ImperialFormatType::Decimal, examples.footDecimal)};
  _degreeFormatList = {std::make_shared<DegreeFormatListItem>(DegreeFormatType::Fractional, examples.degreeFractional),
                       std::make_shared<DegreeFormatListItem>(DegreeFormatType::Decimal, examples.degreeDecimal)};
  _modelEditor = std::move(modelEditor);
  // These fields must be filled before UpdateImperialFormat, which compares them and may already
  // send the editor a notation that fits the unit.
  _workspaceUnit = _modelEditor->GetWorkspaceUnit();
  _degreeFormat = _modelEditor->GetDegreeFormat();
  _imperialFormat = _modelEditor->GetImperialFormat();
  UpdateImperialFormat();
}

UnitsSideMenuFlyoutViewModel::~UnitsSideMenuFlyoutViewModel() = default;

void UnitsSideMenuFlyoutViewModel::SetIsGridLocked(bool value) {
  // ToggleGridLock takes no value, so it is called only when the field really changed.
  // OnGridLockChanged writes the field directly, so a report from the editor does not toggle the
  // lock again.
  if (SetProperty(_isGridLockEnabled, value, "IsGridLocked")) _modelEditor->ToggleGridLock();
}

bool UnitsSideMenuFlyoutViewModel::IsImperialUnit() const {
  switch (_workspaceUnit) {
    case Unit::Millimeter:
    case Unit::Centimeter:
    case Unit::Meter: return false;
    case Unit::Inch:
    case Unit::Foot: return true;
  }
  // Reached only by a value outside the five units, which is refused rather than taken for metric.
  throw std::logic_error("This should be unreachable!");
}

std::shared_ptr<UnitsSideMenuFlyoutViewModel::UnitListItem> UnitsSideMenuFlyoutViewModel::SelectedUnit() const {
  return FirstWith(_unitList, _workspaceUnit);
}

void UnitsSideMenuFlyoutViewModel::SetSelectedUnit(const std::shared_ptr<UnitListItem>& value) {
  // A cleared selection has no unit to take.
  if (!value) return;
  SetCurrentUnit(value->Format());
  // Needed here because SetCurrentUnit has already stored the unit: when the editor reports it
  // back, OnWorkspaceUnitChanged sees an equal value and returns before adapting the notations.
  UpdateImperialFormat();
}

std::shared_ptr<UnitsSideMenuFlyoutViewModel::ImperialFormatTypeListItem> UnitsSideMenuFlyoutViewModel::SelectedImperialFormat() const {
  return FirstWith(_imperialFormatList, _imperialFormat);
}

void UnitsSideMenuFlyoutViewModel::SetSelectedImperialFormat(const std::shared_ptr<ImperialFormatTypeListItem>& value) {
  // A cleared selection keeps the notation as it was.
  if (value) SetImperialFormat(value->Format());
}

std::shared_ptr<UnitsSideMenuFlyoutViewModel::DegreeFormatListItem> UnitsSideMenuFlyoutViewModel::SelectedDegreeFormat() const {
  return FirstWith(_degreeFormatList, _degreeFormat);
}

void UnitsSideMenuFlyoutViewModel::SetSelectedDegreeFormat(const std::shared_ptr<DegreeFormatListItem>& value) {
  if (value) SetDegreeFormat(value->Format());
}

void UnitsSideMenuFlyoutViewModel::SetCurrentUnit(Unit value) {
  if (value == _workspaceUnit) return;
  // Stored before the editor is called, so that the editor's own report of this unit finds it
  // equal and ends in OnWorkspaceUnitChanged.
  _workspaceUnit = value;
  UnitFormatChanged.Raise();
  _modelEditor->SetWorkspaceUnit(value);
}

void UnitsSideMenuFlyoutViewModel::SetDegreeFormat(DegreeFormatType value) {
  if (value == _degreeFormat) return;
  _degreeFormat = value;
  _modelEditor->SetDegreeFormat(value);
}

void UnitsSideMenuFlyoutViewModel::SetImperialFormat(ImperialFormatType value) {
  if (value == _imperialFormat) return;
  // Stored first, as for the unit: a report raised during the editor call then stops at the
  // equality check instead of running UpdateImperialFormat again.
  _imperialFormat = value;
  _modelEditor->SetImperialFormat(value);
}

// Fits the imperial notations to the unit: inches offer Fractional and Decimal, feet Architectural
// and Decimal. The two items are changed in place, so the objects a view already holds stay valid.
// Decimal suits both units and is never replaced.
void UnitsSideMenuFlyoutViewModel::UpdateImperialFormat() {
  const auto& examples = Examples();
  auto set = [this](ImperialFormatType first, const std::string& firstName, const std::string& secondName) {
    _imperialFormatList[0]->SetFormat(first);
    _imperialFormatList[0]->SetName(firstName);
    _imperialFormatList[1]->SetFormat(ImperialFormatType::Decimal);
    _imperialFormatList[1]->SetName(secondName);
  };
  if (_workspaceUnit == Unit::Inch) {
    set(ImperialFormatType::Fractional, examples.inchFractional, examples.inchDecimal);
    // Going from feet to inches with Architectural chosen, the first item has just become
    // Fractional, so the choice follows it and the editor is told. Otherwise no item would match
    // the current notation.
    if (_imperialFormat == ImperialFormatType::Architectural) SetImperialFormat(ImperialFormatType::Fractional);
  } else if (_workspaceUnit == Unit::Foot) {
    set(ImperialFormatType::Architectural, examples.footArchitectural, examples.footDecimal);
    if (_imperialFormat == ImperialFormatType::Fractional) SetImperialFormat(ImperialFormatType::Architectural);
  } else if (!SelectedImperialFormat()) {
    // A metric unit leaves the list as it was and steps in only when the notation is missing from
    // it. Opened with millimetres and Fractional, the list still holds the pair for feet, so
    // Architectural is taken.
    SetImperialFormat(_imperialFormatList[0]->Format());
  }
}

void UnitsSideMenuFlyoutViewModel::SubscribeToEvents() {
  if (_subscribers++ > 0) return;
  auto& editor = *_modelEditor;
  _subscriptions.push_back(editor.WorkspaceUnitChanged.Subscribe([this](Unit unit) { OnWorkspaceUnitChanged(unit); }));
  _subscriptions.push_back(
      editor.ImperialFormatChanged.Subscribe([this](ImperialFormatType format) { OnImperialFormatChanged(format); }));
  _subscriptions.push_back(editor.DegreeFormatChanged.Subscribe([this](DegreeFormatType format) { OnDegreeFormatChanged(format); }));
  _subscriptions.push_back(editor.GridScaleChanged.Subscribe([this](const std::string& text) { OnGridScaleChanged(text); }));
  _subscriptions.push_back(editor.GridLockChanged.Subscribe([this](bool locked) { OnGridLockChanged(locked); }));
  // A long-lived view model may have missed changes while no view was shown.
  OnWorkspaceUnitChanged(editor.GetWorkspaceUnit());
  // Read only now, after the unit's handler, because that handler may have sent the editor a
  // different notation through UpdateImperialFormat.
  OnImperialFormatChanged(editor.GetImperialFormat());
  OnDegreeFormatChanged(editor.GetDegreeFormat());
  OnGridScaleChanged(editor.GetGridScaleText());
  OnGridLockChanged(editor.IsGridLocked());
}

void UnitsSideMenuFlyoutViewModel::UnsubscribeFromEvents() {
  // The first test keeps a surplus call from taking the count below zero; the second keeps the
  // handlers while another view still needs them.
  if (_subscribers == 0 || --_subscribers > 0) return;
  _subscriptions.clear();
}

void UnitsSideMenuFlyoutViewModel::OnWorkspaceUnitChanged(Unit unit) {
  if (unit == _workspaceUnit) return;
  _workspaceUnit = unit;
  // Runs before the notifications, so that views reading the lists in response find the notations
  // of the new unit.
  UpdateImperialFormat();
  OnPropertyChanged("SelectedUnit");
  // The views show or hide the imperial notations for a unit changed elsewhere too.
  UnitFormatChanged.Raise();
}

void UnitsSideMenuFlyoutViewModel::OnImperialFormatChanged(ImperialFormatType imperialFormat) {
  if (imperialFormat == _imperialFormat) return;
  _imperialFormat = imperialFormat;
  // A reported notation that does not fit the unit is replaced at once: with inches, Architectural
  // becomes Fractional and goes back to the editor. The notification follows, so views read the
  // final choice.
  UpdateImperialFormat();
  OnPropertyChanged("SelectedImperialFormat");
}

void UnitsSideMenuFlyoutViewModel::OnDegreeFormatChanged(DegreeFormatType degreeFormat) {
  if (degreeFormat == _degreeFormat) return;
  // Angle notations do not depend on the unit, so no list has to be adapted here.
  _degreeFormat = degreeFormat;
  OnPropertyChanged("SelectedDegreeFormat");
}

// Puts the scale in brackets after the caption: a scale text of "10 mm" adds " (10 mm)".
void UnitsSideMenuFlyoutViewModel::OnGridScaleChanged(const std::string& gridScaleText) {
  const std::string lock = Text("Overlay.OrientationCubeMenu.UnitsMenu.GridLock.text.Win");
  // Before the view has reported its size there is no scale to name.
  SetGridLockText(gridScaleText.empty() ? lock : lock + " (" + gridScaleText + ")");
}

void UnitsSideMenuFlyoutViewModel::OnGridLockChanged(bool isLocked) {
  // Written without SetIsGridLocked, which would answer the editor's report with another toggle.
  _isGridLockEnabled = isLocked;
  OnPropertyChanged("IsGridLocked");
}

}  // namespace Korvane::Overlay::NewSideMenu
