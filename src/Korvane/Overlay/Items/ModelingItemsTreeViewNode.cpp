/*
 * Recovers the row model from a tree node by a checked cast that shares ownership.
 */
#include "Korvane/Overlay/Items/ModelingItemsTreeViewNode.h"

namespace Korvane::Overlay::Items {

std::shared_ptr<ModelingItemCellViewModel> ModelOf(const std::shared_ptr<UI::Controls::KorvaTreeViewNode>& node) {
  return std::dynamic_pointer_cast<ModelingItemCellViewModel>(node);
}

}  // namespace Korvane::Overlay::Items
