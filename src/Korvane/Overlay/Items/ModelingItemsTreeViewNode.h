#pragma once

#include <memory>

#include "AppLogic/Overlay/Items/ModelingItemCellViewModel.h"
#include "AppLogic/UI.Controls/KorvaTreeViewNode.h"

namespace Korvane::Overlay::Items {

// A node of the model tree's tree view is the row model it shows: the row is its own node, so a
// large design makes no node and no lookup from row to node beside each row.
using ModelingItemsTreeViewNode = ModelingItemCellViewModel;

// The row model a tree node shows; null for other nodes.
std::shared_ptr<ModelingItemCellViewModel> ModelOf(const std::shared_ptr<UI::Controls::KorvaTreeViewNode>& node);

}  // namespace Korvane::Overlay::Items
