#pragma once

#include <memory>
#include <string>

#include "AppLogic/Overlay/Items/ModelingItemCellViewModel.h"
#include "AppLogic/UI.Controls/KorvaTreeViewNode.h"

namespace Korvane::Overlay::Items {

// A node of the model tree's tree view: shows one row model, expanded as the row is when made
// (the sidebar has it follow the row's later changes). The model is its own, not the node's
// content: a large design then makes no content holder per node.
class ModelingItemsTreeViewNode : public UI::Controls::KorvaTreeViewNode {
public:
  explicit ModelingItemsTreeViewNode(std::shared_ptr<ModelingItemCellViewModel> model);

  const std::shared_ptr<ModelingItemCellViewModel>& Model() const { return _model; }
  bool IsEnabled() const override { return _model->IsEnabled(); }
  // The row's name, as a drag of the row lists it.
  std::string GetContentAsString() const override { return _model->Name(); }

private:
  std::shared_ptr<ModelingItemCellViewModel> _model;
};

// The row model a tree node shows; null for other nodes.
std::shared_ptr<ModelingItemCellViewModel> ModelOf(const std::shared_ptr<UI::Controls::KorvaTreeViewNode>& node);

}  // namespace Korvane::Overlay::Items
