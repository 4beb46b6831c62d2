/*
 * Works out what a search row displays from its subtype, enabled flag and icon description.
 * Highlighting, icon presence and image configuration are computed at each read instead of being
 * stored, so a change of subtype has to announce the highlights that depend on it.
 */
#include "AppLogic/Overlay/CommandSearch/CommandSearchItem.h"

namespace Korvane::Overlay::CommandSearch {

using Foundation::EnumImageType;
using ModelCore::CommandSearchResultSubtype;
using ModelCore::IconStyle;

void CommandSearchItem::SetSubType(CommandSearchResultSubtype value) {
  SetProperty(_subtypeInfo, value, "SubType");
  // Sent after the value is set, so a listener that reads the highlights back gets them for the
  // new subtype.
  OnPropertyChanged("HighlightPrimaryTextResult");
  OnPropertyChanged("HighlightSecondaryTextResult");
}

bool CommandSearchItem::HighlightPrimaryTextResult() const {
  return _subtypeInfo == CommandSearchResultSubtype::FoundByName ||
         _subtypeInfo == CommandSearchResultSubtype::FoundByNameAndAlias;
}

// A FoundByNameAndAlias row is left out: it highlights its name, so the two highlights are not on
// together.
bool CommandSearchItem::HighlightSecondaryTextResult() const {
  return IsEnabled && (_subtypeInfo == CommandSearchResultSubtype::FoundByAlias ||
                       _subtypeInfo == CommandSearchResultSubtype::FoundByShortcut);
}

namespace {
IconStyle StyleOf(const std::optional<IconStyle>& style) { return style.value_or(IconStyle::None); }
}  // namespace

// Tests the same style that ThemedImageConfiguration switches on for the current enabled state;
// the two have to change together.
bool CommandSearchItem::HasIcon() const {
  return StyleOf(IsEnabled ? Icon.Style : Icon.DisabledIconStyle) != IconStyle::None;
}

std::optional<Foundation::ThemedImageConfiguration> CommandSearchItem::ThemedImageConfiguration() const {
  if (IsEnabled) {
    switch (StyleOf(Icon.Style)) {
      case IconStyle::BaseOnly: return Foundation::ThemedImageConfiguration(Icon.BaseAssetName, EnumImageType::BaseOnly);
      case IconStyle::BaseAndAccent:
        return Foundation::ThemedImageConfiguration(Icon.BaseAssetName, EnumImageType::AccentBase);
      case IconStyle::Custom: return Foundation::ThemedImageConfiguration(Icon.BaseAssetName, EnumImageType::DarkLight);
      case IconStyle::None: return std::nullopt;
    }
    return std::nullopt;
  }
  // Only Custom takes the separate disabled asset, and without theming; the other styles reuse the
  // base asset.
  switch (StyleOf(Icon.DisabledIconStyle)) {
    case IconStyle::BaseOnly:
      // With Icon.Style Custom and a disabled style of BaseOnly, the row keeps the DarkLight image
      // it has when enabled.
      return Foundation::ThemedImageConfiguration(
          Icon.BaseAssetName, StyleOf(Icon.Style) == IconStyle::Custom ? EnumImageType::DarkLight : EnumImageType::BaseOnly);
    case IconStyle::BaseAndAccent:
      return Foundation::ThemedImageConfiguration(Icon.BaseAssetName, EnumImageType::AccentBase);
    case IconStyle::Custom: return Foundation::ThemedImageConfiguration(Icon.DisabledAssetName, EnumImageType::NoTheming);
    case IconStyle::None: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace Korvane::Overlay::CommandSearch
