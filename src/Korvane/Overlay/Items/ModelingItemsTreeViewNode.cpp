#include "Korvane/Overlay/Items/ModelingItemsTreeViewNode.h"

namespace Korvane::Overlay::Items {

ModelingItemsTreeViewNode::ModelingItemsTreeViewNode(std::shared_ptr<ModelingItemCellViewModel> model)
    : _model(std::move(model)) {
  SetIsExpanded(_model->IsExpanded());
}

std::shared_ptr<ModelingItemCellViewModel> ModelOf(const std::shared_ptr<UI::Controls::KorvaTreeViewNode>& node) {
  auto* modelingNode = dynamic_cast<ModelingItemsTreeViewNode*>(node.get());
  return modelingNode ? modelingNode->Model() : nullptr;
}

}  // namespace Korvane::Overlay::Items
