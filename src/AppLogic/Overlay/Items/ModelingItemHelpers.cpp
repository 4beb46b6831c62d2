/*
 * Maps item kinds, filters and row states to the icon, text and colour names that the model tree
 * shows. The functions keep no state and do not call one another. Asset and text keys are plain
 * strings, so a mistyped or renamed key is not caught at compile time.
 */
#include "AppLogic/Overlay/Items/ModelingItemHelpers.h"

#include "AppLogic/Foundation/AssetsHelper.h"
#include "ModelCore/Localization.h"

namespace Korvane::Overlay::Items {

using Foundation::EnumImageType;
using Foundation::ThemedImageConfiguration;
using ModelCore::ItemTypeFilter;
using ModelCore::MTItemType;

std::optional<ThemedImageConfiguration> ModelingItemHelpers::ItemFilterThemedImageConfiguration(MTItemType type,
                                                                                               bool isSemiSelected) {
  // Body, Folder and SketchPlane have a semi-selected icon of their own. The other kinds leave
  // this switch and get their plain icon from the next one: a semi-selected Image still gives
  // items_images.
  if (isSemiSelected) switch (type) {
      case MTItemType::Body: return ThemedImageConfiguration("items_bodies_semiselected", EnumImageType::DarkLight);
      case MTItemType::Folder: return ThemedImageConfiguration("items_folder_semiselected", EnumImageType::DarkLight);
      case MTItemType::SketchPlane: return ThemedImageConfiguration("items_sketches_semiselected", EnumImageType::DarkLight);
      default: break;
    }
  switch (type) {
    case MTItemType::Body: return ThemedImageConfiguration("items_bodies", EnumImageType::BaseOnly);
    case MTItemType::ConstructionGeometry: return ThemedImageConfiguration("items_cgs", EnumImageType::BaseOnly);
    case MTItemType::Folder: return ThemedImageConfiguration("items_folder", EnumImageType::BaseOnly);
    case MTItemType::Image: return ThemedImageConfiguration("items_images", EnumImageType::BaseOnly);
    case MTItemType::SketchPlane: return ThemedImageConfiguration("items_sketches", EnumImageType::BaseOnly);
  }
  // Reached by a value with no case above. The switch has no default label, so a compiler that
  // warns about unhandled enumerators can point out a newly added kind.
  return std::nullopt;
}

std::string ModelingItemHelpers::EmptyFolderText(ItemTypeFilter filter) {
  // Stays for All and for a value with no case below. Bodies has a Root text of its own, so the
  // two keys must not be merged.
  const char* key = "Overlay.Items.Bodies.Folder.noItemsText";
  switch (filter) {
    case ItemTypeFilter::All: break;
    case ItemTypeFilter::Bodies: key = "Overlay.Items.Bodies.Root.noItemsText"; break;
    case ItemTypeFilter::ConstructionGeometries: key = "Overlay.Items.ConstructionGeometries.noItemsText"; break;
    case ItemTypeFilter::Images: key = "Overlay.Items.Images.noItemsText"; break;
    case ItemTypeFilter::Sketches: key = "Overlay.Items.Sketches.noItemsText"; break;
  }
  return ModelCore::Localization::LocalizedString(key);
}

ThemedImageConfiguration ModelingItemHelpers::EmptyFolderImage(ItemTypeFilter filter) {
  const char* key = "items_empty_folder";
  switch (filter) {
    case ItemTypeFilter::All: break;
    case ItemTypeFilter::Bodies: key = "items_empty_bodies"; break;
    case ItemTypeFilter::ConstructionGeometries: key = "items_empty_construction"; break;
    case ItemTypeFilter::Images: key = "items_empty_images"; break;
    case ItemTypeFilter::Sketches: key = "items_empty_sketches"; break;
  }
  return ThemedImageConfiguration(key, EnumImageType::DarkLight);
}

std::string ModelingItemHelpers::GetVisibilityIcon(bool isHidden) {
  return Foundation::AssetsHelper::ToUri(isHidden ? "items_hidden" : "items_shown", "base");
}

// SemiSelected gets Grey06 just as None does; only a full selection changes the colour.
std::string ModelingItemHelpers::GetImageOpacityTextColor(ModelCore::ItemSelectionType selectionType) {
  return selectionType == ModelCore::ItemSelectionType::Selected ? "White10" : "Grey06";
}

}  // namespace Korvane::Overlay::Items
