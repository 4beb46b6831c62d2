#pragma once

#include <memory>

#include "AppLogic/UI.Controls/ObservableVector.h"

namespace Korvane::UI::Controls {

class KorvaTreeViewNode;

// A node's children. Keeps each child's parent and depth in step with where it is.
class KorvaTreeViewNodeVector : public ObservableVector<std::shared_ptr<KorvaTreeViewNode>> {
public:
  // Set once, by the owning node.
  void SetParent(KorvaTreeViewNode* parent) { _parent = parent; }
  KorvaTreeViewNode* Parent() const { return _parent; }

  // Throws std::logic_error "Parent node must be set" without an owner, std::out_of_range
  // "Index out of range for Insert" beyond Count, std::invalid_argument for no node, std::logic_error
  // "The node has a parent already" for a node in a child vector (this one included); nothing
  // changes then.
  void InsertAt(std::uint32_t index, std::shared_ptr<KorvaTreeViewNode> node) override;
  // Removes, then inserts: listeners see ItemRemoved and ItemInserted, never ItemChanged. Refuses
  // as InsertAt does, before the removal.
  void SetAt(std::uint32_t index, std::shared_ptr<KorvaTreeViewNode> node) override;
  // Detaches the child; an owner that is not the invisible root collapses when it has no child left.
  void RemoveAt(std::uint32_t index) override;
  // Detaches every child; collapses an owner that is not the invisible root, even when empty already.
  void Clear() override;
  // Through Clear and single insertions, so every child is attached as an insertion attaches it.
  // Refuses as InsertAt does (a node given twice included), before the clearing.
  void ResetTo(std::vector<std::shared_ptr<KorvaTreeViewNode>> nodes) override;

private:
  // The owner hears of the change first (its HasChildren, then its ChildrenChanged), then this
  // vector's own listeners.
  void RaiseChange(CollectionChange change, std::uint32_t index);
  void RemoveAtCore(std::uint32_t index, bool updateParent);

  KorvaTreeViewNode* _parent = nullptr;
};

}  // namespace Korvane::UI::Controls
