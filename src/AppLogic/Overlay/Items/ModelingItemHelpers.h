#pragma once

#include <optional>
#include <string>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "ModelCore/IMTItem.h"
#include "ModelCore/ItemTypeFilter.h"
#include "ModelCore/ItemTypes.h"

namespace Korvane::Overlay::Items {

// The model tree's icons, empty-list texts and row looks.
struct ModelingItemHelpers {
  // None for a kind without an icon.
  static std::optional<Foundation::ThemedImageConfiguration> ItemFilterThemedImageConfiguration(ModelCore::MTItemType type,
                                                                                                 bool isSemiSelected);
  // Localized.
  static std::string EmptyFolderText(ModelCore::ItemTypeFilter filter);
  static Foundation::ThemedImageConfiguration EmptyFolderImage(ModelCore::ItemTypeFilter filter);
  static std::string GetVisibilityIcon(bool isHidden);
  // A colour resource's name.
  static std::string GetImageOpacityTextColor(ModelCore::ItemSelectionType selectionType);
  static double GetOpacity(bool isEnabled) { return isEnabled ? 1.0 : 0.6; }
};

}  // namespace Korvane::Overlay::Items
