/*
 * Holds the gesture tables of the navigation presets, derives how each preset is presented, and
 * runs the selection of the chooser. The constructor looks up the preset in force in the list from
 * Presets(); from then on the selection is an index into that list, and ApplyPreset hands the
 * preset at that index to the navigation component. The pan, orbit and zoom tables are separate
 * maps keyed by preset, so a new preset needs an entry in each of them as well as in Presets().
 */
#include "AppLogic/Dialogs/NavigationPresetDialogViewModel.h"

#include <algorithm>
#include <map>

#include "AppLogic/Foundation/AssetsHelper.h"

namespace Korvane::Dialogs {

namespace {

using P = ViewNavigationPreset;
using B = NavigationButtonOption;
using M = NavigationModifierOption;
using Map = std::map<P, std::vector<NavigationConfiguration>>;

// The three tables are built on first use and shared afterwards. Several entries for one preset
// are alternatives: KorvaClassic pans with the right or the middle button.
const Map& PanMap() {
  static const Map map{
      {P::KorvaDefault, {{B::Right, M::Any}, {B::Middle, M::None}}},
      {P::KorvaClassic, {{B::Right, M::None}, {B::Middle, M::None}}},
      {P::ThreeDSMax, {{B::Middle, M::None}}},
      {P::AutoCAD, {{B::Middle, M::None}}},
      {P::Blender, {{B::Middle, M::Shift}}},
      {P::Cinema4D, {{B::Middle, M::Alt}}},
      {P::Fusion360, {{B::Middle, M::None}}},
      {P::LEGOStudio, {{B::Middle, M::None}, {B::Right, M::Shift}}},
      {P::OnShape, {{B::Middle, M::None}, {B::Right, M::Ctrl}}},
      {P::Rhino_MouseTrackpad, {{B::Right, M::Shift}}},
      {P::SketchUp, {{B::Middle, M::Shift}}},
      {P::SolidWorks, {{B::Middle, M::Ctrl}}},
  };
  return map;
}

// Within a preset, pan and orbit differ by button or by modifier: Blender orbits with the plain
// middle button and pans with Shift added.
const Map& OrbitMap() {
  static const Map map{
      {P::KorvaDefault, {{B::Right, M::None}}},
      {P::KorvaClassic, {{B::Right, M::Shift}, {B::Middle, M::Shift}}},
      {P::ThreeDSMax, {{B::Middle, M::Alt}}},
      {P::AutoCAD, {{B::Middle, M::Shift}}},
      {P::Blender, {{B::Middle, M::None}}},
      {P::Cinema4D, {{B::Left, M::Alt}}},
      {P::Fusion360, {{B::Middle, M::Shift}}},
      {P::LEGOStudio, {{B::Right, M::None}}},
      {P::OnShape, {{B::Right, M::None}}},
      {P::Rhino_MouseTrackpad, {{B::Right, M::None}}},
      {P::SketchUp, {{B::Middle, M::None}}},
      {P::SolidWorks, {{B::Middle, M::None}}},
  };
  return map;
}

const Map& ZoomMap() {
  static const Map map{
      {P::KorvaDefault, {{B::Wheel, M::None}}},
      {P::KorvaClassic, {{B::Wheel, M::None}, {B::RightVertical, M::Alt}}},
      {P::ThreeDSMax, {{B::Wheel, M::None}, {B::MiddleVertical, M::CtrlAlt}}},
      {P::AutoCAD, {{B::Wheel, M::None}}},
      {P::Blender, {{B::Wheel, M::None}, {B::MiddleVertical, M::Ctrl}}},
      {P::Cinema4D, {{B::Wheel, M::None}, {B::RightVertical, M::Alt}}},
      {P::Fusion360, {{B::Wheel, M::None}}},
      {P::LEGOStudio, {{B::Wheel, M::None}}},
      {P::OnShape, {{B::Wheel, M::None}}},
      {P::Rhino_MouseTrackpad, {{B::Wheel, M::None}, {B::RightVertical, M::CtrlOrAlt}}},
      {P::SketchUp, {{B::Wheel, M::None}}},
      {P::SolidWorks, {{B::Wheel, M::None}}},
  };
  return map;
}

// Returns a copy of the gestures, or none for a preset without an entry, so callers can tell "not
// listed" from an empty list.
NavigationPresetDialogViewModel::Configurations Lookup(const Map& map, P preset) {
  auto found = map.find(preset);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

// Searches the enumeration's member table; a value it does not hold gives an empty name, which
// GetPresentation uses to detect unknown presets.
std::string_view MemberName(P preset) {
  for (const auto& member : EnumInfo<P>::Members)
    if (member.value == preset) return member.name;
  return {};
}

}  // namespace

// Popular is the catch-all: whatever is not one of the two Korva presets lands there, even a value
// outside the enumeration.
NavigationPresetCategory NavigationPresetExtensions::GetCategory(ViewNavigationPreset preset) {
  return preset == P::KorvaDefault || preset == P::KorvaClassic ? NavigationPresetCategory::Korva
                                                                : NavigationPresetCategory::Popular;
}

std::string NavigationPresetExtensions::ToStringWithoutPostfix(ViewNavigationPreset preset) {
  std::string_view name = MemberName(preset);
  // Without an underscore find gives npos, and substr then keeps the whole name, so "Blender"
  // stays "Blender".
  return std::string(name.substr(0, name.find('_')));
}

NavigationPresetPresentation NavigationPresetExtensions::GetPresentation(ViewNavigationPreset preset) {
  NavigationPresetPresentation presentation;
  std::string name = ToStringWithoutPostfix(preset);
  if (name.empty()) return presentation;  // outside the enumeration
  presentation.NameKey = "ViewNavigation.Presets." + name + ".title";
  const auto& offered = NavigationPresetDialogViewModel::Presets();
  // Presets that can be named but are not in the list keep an empty caption, yet still get a name
  // key and a logo suffix.
  if (std::find(offered.begin(), offered.end(), preset) != offered.end())
    presentation.CaptionKey = GetCategory(preset) == NavigationPresetCategory::Korva
                                  ? "ViewNavigation.Presets.Caption.MouseTrackpad.Win"
                                  : "ViewNavigation.Presets.Caption.Mouse.Win";
  // Both Korva presets share one logo; the others use their shortened name, so Rhino_MouseTrackpad
  // gives "Rhino".
  presentation.LogoSuffix = GetCategory(preset) == NavigationPresetCategory::Korva ? "Korva" : name;
  presentation.HasNewBadge = preset == P::KorvaDefault;
  presentation.HasRecommendedTag = preset == P::KorvaDefault;
  return presentation;
}

std::string NavigationPresetExtensions::GetLogoUri(ViewNavigationPreset preset) {
  auto suffix = GetPresentation(preset).LogoSuffix;
  if (suffix.empty()) return {};
  return Foundation::AssetsHelper::ToUri("ViewNavigation/Logos/view-navigation-" + suffix);
}

NavigationPresetDialogViewModel::NavigationPresetDialogViewModel(
    std::shared_ptr<ModelCore::IMTViewNavigation> viewNavigation)
    : _viewNavigation(std::move(viewNavigation)) {
  // Without a component the list still works, but nothing is marked active and ApplyPreset does
  // nothing.
  if (!_viewNavigation) return;
  const auto& presets = Presets();
  auto found = std::find(presets.begin(), presets.end(), _viewNavigation->GetCurrentPreset());
  if (found == presets.end()) return;
  // Set directly, without change notifications. With Blender in force the index becomes 4.
  _selectedPresetIndex = static_cast<int>(found - presets.begin());
  _currentlyActivePreset = *found;
}

// The selected index counts positions in this list, so reordering it changes which preset an index
// means.
const std::vector<ViewNavigationPreset>& NavigationPresetDialogViewModel::Presets() {
  static const std::vector<P> presets{P::KorvaDefault, P::KorvaClassic, P::ThreeDSMax,  P::AutoCAD,
                                      P::Blender,      P::Cinema4D,     P::Fusion360,   P::LEGOStudio,
                                      P::OnShape,      P::Rhino_MouseTrackpad, P::SketchUp, P::SolidWorks};
  return presets;
}

void NavigationPresetDialogViewModel::SetSelectedPresetIndex(int value) {
  // Anything outside the list clears the selection: with twelve presets, 12 and -5 both become -1.
  if (value < -1 || value >= static_cast<int>(Presets().size())) value = -1;
  if (!SetProperty(_selectedPresetIndex, value, "SelectedPresetIndex")) return;
  // Both properties are computed from the index and have no setter of their own, so their change
  // has to be announced here.
  OnPropertyChanged("SelectedPreset");
  OnPropertyChanged("IsTrackPadAvailable");
}

std::optional<ViewNavigationPreset> NavigationPresetDialogViewModel::SelectedPreset() const {
  if (_selectedPresetIndex < 0) return std::nullopt;
  // The setter and the constructor keep the index between -1 and the last position, so after the
  // check above it is a valid subscript.
  return Presets()[static_cast<std::size_t>(_selectedPresetIndex)];
}

std::vector<NavigationGroups> NavigationPresetDialogViewModel::PresetValues() const {
  // The order matters: the loop below addresses the Korva group as 0 and the Popular one as 1.
  std::vector<NavigationGroups> groups{{NavigationPresetCategory::Korva, {}}, {NavigationPresetCategory::Popular, {}}};
  for (P preset : Presets())
    groups[NavigationPresetExtensions::GetCategory(preset) == NavigationPresetCategory::Korva ? 0 : 1]
        .PresetValues.push_back(GetPresetInfo(preset));
  return groups;
}

bool NavigationPresetDialogViewModel::IsTrackPadAvailable() const {
  auto preset = SelectedPreset();
  return preset && NavigationPresetExtensions::GetCategory(*preset) == NavigationPresetCategory::Korva;
}

NavigationPresetDialogViewModel::Configurations NavigationPresetDialogViewModel::GetPanConfigs(P preset) {
  return Lookup(PanMap(), preset);
}
NavigationPresetDialogViewModel::Configurations NavigationPresetDialogViewModel::GetOrbitConfigs(P preset) {
  return Lookup(OrbitMap(), preset);
}
NavigationPresetDialogViewModel::Configurations NavigationPresetDialogViewModel::GetZoomConfigs(P preset) {
  return Lookup(ZoomMap(), preset);
}

std::vector<NavigationConfiguration> NavigationPresetDialogViewModel::GetTrackPadPanConfigs(std::optional<P>) {
  return {{B::PanOneFinger, M::CtrlAlt}};
}
std::vector<NavigationConfiguration> NavigationPresetDialogViewModel::GetTrackPadOrbitConfigs(std::optional<P>) {
  return {{B::PanOneFinger, M::CtrlShift}};
}
std::vector<NavigationConfiguration> NavigationPresetDialogViewModel::GetTrackPadZoomConfigs(std::optional<P>) {
  return {{B::Pinch, M::None}};
}

// Leaves _currentlyActivePreset alone, so the active mark stays on the preset that was in force at
// construction.
void NavigationPresetDialogViewModel::ApplyPreset() {
  auto preset = SelectedPreset();
  if (preset && _viewNavigation) _viewNavigation->SetCurrentPreset(*preset, true);
}

NavigationPresetInfo NavigationPresetDialogViewModel::GetPresetInfo(P preset) const {
  // An empty optional equals no preset, so no entry is marked when the preset in force was not in
  // the list.
  return {preset, _currentlyActivePreset == preset};
}

}  // namespace Korvane::Dialogs
