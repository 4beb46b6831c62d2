#include "AppLogic/Overlay/NewSideMenu/MenuBarFlyoutViewModels.h"

#include "AppLogic/Preferences/KernelPreferences.h"
#include "ModelCore/CommandType.h"

namespace Korvane::Overlay::NewSideMenu {

using ModelCore::CommandType;
using ModelCore::Preference;
using Preferences::KernelPreferences;

namespace {

bool On(Preference preference) { return KernelPreferences::IsPreferenceEnabled(preference); }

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
  return On(Preference::SnappingShowGuidepoints) && ShowGuidepointsEnabled();
}
void SnappingSideMenuFlyoutViewModel::SetShowGuidepoints(bool value) {
  SetSwitch(Preference::SnappingShowGuidepoints, ShowGuidepoints(), value);
}
bool SnappingSideMenuFlyoutViewModel::ShowSnappingHints() const { return On(Preference::SnappingShowSnappingHints); }
void SnappingSideMenuFlyoutViewModel::SetShowSnappingHints(bool value) {
  SetSwitch(Preference::SnappingShowSnappingHints, ShowSnappingHints(), value);
}

bool SnappingSideMenuFlyoutViewModel::IsAnySnappingEnabled() const {
  return SnapToGrid() || SnapToSketchGuidelines() || SnapToSketchGuidepoints() || SnapTo3dGuidepoints();
}
bool SnappingSideMenuFlyoutViewModel::ShowGuidepointsEnabled() const {
  return SnapToSketchGuidepoints() || SnapTo3dGuidepoints();
}

// The command turns the switch over, so it goes only on a real difference.
void SnappingSideMenuFlyoutViewModel::SetSwitch(Preference preference, bool current, bool value) {
  if (value == current || !_commandStore) return;
  _commandStore->PerformActionOfCommand(ToggleCommandOf(preference));
}

void SnappingSideMenuFlyoutViewModel::SubscribeToEvents() {
  if (_subscribers++ > 0 || !_modelEditor) return;
  _kernelPreferenceChanged = _modelEditor->KernelPreferenceChanged.Subscribe(
      [this](Preference preference, bool, const std::string&) { OnKernelPreferenceChanged(preference); });
}

void SnappingSideMenuFlyoutViewModel::UnsubscribeFromEvents() {
  if (_subscribers == 0) return;
  if (--_subscribers == 0) _kernelPreferenceChanged.Reset();
}

void SnappingSideMenuFlyoutViewModel::OnKernelPreferenceChanged(Preference preference) {
  switch (preference) {
    case Preference::SnappingSnapToGrid: OnPropertyChanged("SnapToGrid"); break;
    case Preference::SnappingSnapToSketchGuidelines: OnPropertyChanged("SnapToSketchGuidelines"); break;
    case Preference::SnappingSnapToSketchGuidepoints:
      OnPropertyChanged("SnapToSketchGuidepoints");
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
  OnPropertyChanged("IsAnySnappingEnabled");
}

void SnappingSideMenuFlyoutViewModel::UpdateShowGuidepointsView() {
  OnPropertyChanged("ShowGuidepoints");
  OnPropertyChanged("ShowGuidepointsEnabled");
}

}  // namespace Korvane::Overlay::NewSideMenu
