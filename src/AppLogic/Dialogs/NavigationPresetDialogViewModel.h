#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "ModelCore/ViewNavigation.h"

namespace Korvane::Dialogs {

using ModelCore::ViewNavigationPreset;

enum class NavigationPresetCategory : std::int32_t { Korva = 0, Popular = 1 };

// What is dragged or turned. The Vertical ones are up-and-down drags; the last two are trackpad gestures.
enum class NavigationButtonOption : std::int32_t {
  Left = 0,
  Middle = 1,
  MiddleVertical = 2,
  Right = 3,
  RightVertical = 4,
  Wheel = 5,
  PanOneFinger = 6,
  Pinch = 7,
};

// The keys held.
enum class NavigationModifierOption : std::int32_t {
  None = 0,
  Any = 1,
  Ctrl = 2,
  Shift = 3,
  Alt = 4,
  CtrlShift = 5,
  CtrlAlt = 6,
  CtrlOrAlt = 7,
};

// One gesture.
struct NavigationConfiguration {
  NavigationButtonOption ButtonFlags;
  NavigationModifierOption Modifiers;
  friend bool operator==(const NavigationConfiguration&, const NavigationConfiguration&) = default;
};

// One list entry.
struct NavigationPresetInfo {
  ViewNavigationPreset Preset;
  bool IsCurrentlyActive = false;
};

// One group of the list.
struct NavigationGroups {
  NavigationPresetCategory Category;
  std::vector<NavigationPresetInfo> PresetValues;
};

// How a preset is shown: localization keys and the marks of its entry.
struct NavigationPresetPresentation {
  std::string NameKey;     // empty for a value outside the enumeration
  std::string CaptionKey;  // empty when the preset is not offered
  std::string LogoSuffix;  // empty: no logo
  bool HasNewBadge = false;
  bool HasRecommendedTag = false;
};

class NavigationPresetExtensions {
public:
  static NavigationPresetCategory GetCategory(ViewNavigationPreset preset);
  // The member name cut before its first underscore ("Rhino_MouseTrackpad" → "Rhino"); empty for unknown values.
  static std::string ToStringWithoutPostfix(ViewNavigationPreset preset);
  static NavigationPresetPresentation GetPresentation(ViewNavigationPreset preset);
  // The packaged logo's address; empty for a preset without one.
  static std::string GetLogoUri(ViewNavigationPreset preset);
};

// The navigation preset chooser. The list offers twelve presets (Rhino_MagicMouse is not one);
// a preset in force that the list does not offer leaves nothing selected until the user picks one.
class NavigationPresetDialogViewModel : public Foundation::BindableBase {
public:
  using Configurations = std::optional<std::vector<NavigationConfiguration>>;

  explicit NavigationPresetDialogViewModel(std::shared_ptr<ModelCore::IMTViewNavigation> viewNavigation);

  // The offered presets, in list order.
  static const std::vector<ViewNavigationPreset>& Presets();

  // −1 when nothing is selected.
  int SelectedPresetIndex() const { return _selectedPresetIndex; }
  void SetSelectedPresetIndex(int value);
  std::optional<ViewNavigationPreset> SelectedPreset() const;
  // The preset in force when the dialog opened, when the list offers it.
  std::optional<ViewNavigationPreset> CurrentlyActivePreset() const { return _currentlyActivePreset; }
  // A new list on every read: the Korva group, then the Popular one, each in list order.
  std::vector<NavigationGroups> PresetValues() const;
  bool IsTrackPadAvailable() const;

  // None when the preset has no mouse gestures of that kind.
  static Configurations GetPanConfigs(ViewNavigationPreset preset);
  static Configurations GetOrbitConfigs(ViewNavigationPreset preset);
  static Configurations GetZoomConfigs(ViewNavigationPreset preset);
  // The same one gesture for every preset; the argument only makes bindings re-evaluate.
  static std::vector<NavigationConfiguration> GetTrackPadPanConfigs(std::optional<ViewNavigationPreset> preset);
  static std::vector<NavigationConfiguration> GetTrackPadOrbitConfigs(std::optional<ViewNavigationPreset> preset);
  static std::vector<NavigationConfiguration> GetTrackPadZoomConfigs(std::optional<ViewNavigationPreset> preset);

  // Hands the selected preset to the component (nothing while none is selected).
  void ApplyPreset();
  NavigationPresetInfo GetPresetInfo(ViewNavigationPreset preset) const;

private:
  std::shared_ptr<ModelCore::IMTViewNavigation> _viewNavigation;
  int _selectedPresetIndex = -1;
  std::optional<ViewNavigationPreset> _currentlyActivePreset;
};

}  // namespace Korvane::Dialogs

template <>
struct Korvane::EnumTable<Korvane::Dialogs::NavigationButtonOption> {
  using E = Korvane::Dialogs::NavigationButtonOption;
  static constexpr std::string_view TypeName = "Korvane.Dialogs.NavigationButtonOption";
  static constexpr std::array<EnumMember<E>, 8> Members{{
      {E::Left, "Left"},
      {E::Middle, "Middle"},
      {E::MiddleVertical, "MiddleVertical"},
      {E::Right, "Right"},
      {E::RightVertical, "RightVertical"},
      {E::Wheel, "Wheel"},
      {E::PanOneFinger, "PanOneFinger"},
      {E::Pinch, "Pinch"},
  }};
  static constexpr E Last = E::Pinch;
};

template <>
struct Korvane::EnumTable<Korvane::Dialogs::NavigationModifierOption> {
  using E = Korvane::Dialogs::NavigationModifierOption;
  static constexpr std::string_view TypeName = "Korvane.Dialogs.NavigationModifierOption";
  static constexpr std::array<EnumMember<E>, 8> Members{{
      {E::None, "None"},
      {E::Any, "Any"},
      {E::Ctrl, "Ctrl"},
      {E::Shift, "Shift"},
      {E::Alt, "Alt"},
      {E::CtrlShift, "CtrlShift"},
      {E::CtrlAlt, "CtrlAlt"},
      {E::CtrlOrAlt, "CtrlOrAlt"},
  }};
  static constexpr E Last = E::CtrlOrAlt;
};
