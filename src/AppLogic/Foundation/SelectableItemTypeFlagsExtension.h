#pragma once

#include <cstdint>

#include "ModelCore/ItemTypes.h"

namespace Korvane::Foundation {

struct SelectableItemTypeFlagsExtension {
  // Whether a model-tree row is selectable under `flags`. `Item` is the model tree's row view
  // model: `ItemType()`, `IsMesh()` for bodies, and `Descendants()` (every row below it).
  template <typename Item>
  static bool AppliesTo(ModelCore::SelectableItemTypeFlags flags, const Item& item) {
    using ModelCore::MTItemType;
    using ModelCore::SelectableItemTypeFlags;
    if (flags == SelectableItemTypeFlags::All) return true;
    SelectableItemTypeFlags required;
    switch (item.ItemType()) {
      case MTItemType::Folder:
        for (const auto& descendant : item.Descendants())
          if (AppliesTo(flags, *descendant)) return true;
        return false;
      case MTItemType::Body:
        required = item.IsMesh() ? SelectableItemTypeFlags::MeshBodies : SelectableItemTypeFlags::SolidBodies;
        break;
      case MTItemType::SketchPlane: required = SelectableItemTypeFlags::SketchPlanes; break;
      case MTItemType::ConstructionGeometry: required = SelectableItemTypeFlags::ConstructionGeometries; break;
      case MTItemType::Image: required = SelectableItemTypeFlags::Images; break;
      default: return true;
    }
    return (flags & required) == required;
  }
};

}  // namespace Korvane::Foundation
