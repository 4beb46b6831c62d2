#pragma once

#include <memory>

#include "AppLogic/Overlay/Items/ModelingItemCellViewModel.h"
#include "AppLogic/UI.Controls/KorvaTreeViewNode.h"

namespace Korvane::Overlay::Items {

// A node of the model tree's tree view: shows one row model, expanded as the row is when made
// (the sidebar has it follow the row's later changes).
class ModelingItemsTreeViewNode : public UI::Controls::KorvaTreeViewNode {
public:
  explicit ModelingItemsTreeViewNode(std::shared_ptr<ModelingItemCellViewModel> model);

  const std::shared_ptr<ModelingItemCellViewModel>& Model() const { return _model; }
  bool IsEnabled() const override { return _model->IsEnabled(); }

private:
  std::shared_ptr<ModelingItemCellViewModel> _model;
};

// The row model a tree node shows; null for other nodes.
std::shared_ptr<ModelingItemCellViewModel> ModelOf(const std::shared_ptr<UI::Controls::KorvaTreeViewNode>& node);

}  // namespace Korvane::Overlay::Items
