#include "AppLogic/UI.Controls/KorvaTreeViewListViewModel.h"

#include <stdexcept>
#include <unordered_set>

namespace Korvane::UI::Controls {

KorvaTreeViewListViewModel::KorvaTreeViewListViewModel() {
  _selectedNodes.UpdateSelection = [this](const NodePtr& node, State state) { UpdateSelectionAction(node, state); };
}

// The rows' and the root's subscriptions end with their members.
KorvaTreeViewListViewModel::~KorvaTreeViewListViewModel() = default;

void KorvaTreeViewListViewModel::Subscribe(Row& row) {
  row.childrenChanged = row.node->ChildrenChanged.Subscribe(
      [this](KorvaTreeViewNode& node, const VectorChangedEventArgs& args) { TreeViewNodeVectorChanged(node, args); });
  row.propertyChanged = row.node->PropertyChanged.Subscribe(
      [this](KorvaTreeViewNode& node, const KorvaTreeViewNodePropertyChangedEventArgs& args) {
        OnPropertyChanged(node, args);
      });
}

bool KorvaTreeViewListViewModel::IndexOfNode(const KorvaTreeViewNode* node, std::int64_t& index) {
  if (node && node == _lastFound.node) {
    index = _lastFound.index;
    return index >= 0;
  }
  auto it = _rowOf.find(node);
  index = it == _rowOf.end() ? -1 : static_cast<std::int64_t>(_rows.IndexOf(it->second));
  _lastFound = {node, index};
  return index >= 0;
}

// --- Row operations

void KorvaTreeViewListViewModel::InsertAt(std::uint32_t index, const NodePtr& node) {
  if (!node) throw std::invalid_argument("node");
  if (index > Count()) throw std::out_of_range("index");
  if (_rowOf.contains(node.get())) throw std::logic_error("The node is a row already");
  ClearCacheFrom(index);
  Row row{node, {}, {}};
  Subscribe(row);
  _rowOf.emplace(node.get(), _rows.Insert(index, std::move(row)));
  RaiseChange(CollectionChange::ItemInserted, index);
}

void KorvaTreeViewListViewModel::RemoveRow(std::uint32_t index) {
  ClearCacheFrom(index);
  Row row = _rows.RemoveAt(index);
  _rowOf.erase(row.node.get());
  row.childrenChanged.Reset();
  row.propertyChanged.Reset();
  RaiseChange(CollectionChange::ItemRemoved, index);
}

void KorvaTreeViewListViewModel::RemoveAt(std::uint32_t index) {
  if (index >= Count()) throw std::out_of_range("index");
  RemoveRow(index);
}

void KorvaTreeViewListViewModel::SetAt(std::uint32_t index, const NodePtr& node) {
  if (!node) throw std::invalid_argument("node");
  if (index >= Count()) throw std::out_of_range("index");
  if (GetNodeAt(index) == node) return;
  if (_rowOf.contains(node.get())) throw std::logic_error("The node is a row already");
  ClearCacheFrom(index);
  Row old = _rows.RemoveAt(index);
  _rowOf.erase(old.node.get());
  old.childrenChanged.Reset();
  old.propertyChanged.Reset();
  Row row{node, {}, {}};
  Subscribe(row);
  _rowOf.emplace(node.get(), _rows.Insert(index, std::move(row)));
  RaiseChange(CollectionChange::ItemChanged, index);
}

void KorvaTreeViewListViewModel::Clear() {
  ClearLastFoundIndex();
  _rowOf.clear();
  _rows.Clear();
  RaiseChange(CollectionChange::Reset, 0);
}

void KorvaTreeViewListViewModel::ReplaceAll(const std::vector<NodePtr>& nodes) {
  ClearLastFoundIndex();
  Clear();
  for (const auto& node : nodes) Append(node);
}

// --- Following the tree

void KorvaTreeViewListViewModel::PrepareView(const NodePtr& root) {
  if (_originNode) {
    const auto& children = _originNode->Children();
    for (std::uint32_t i = children.Count(); i-- > 0;) RemoveNodeAndDescendantsFromView(NodePtr(children[i]));
    _originChildrenChanged.Reset();
    _originPropertyChanged.Reset();
  }
  _originNode = root;
  if (!root) return;
  // Expanded before subscribing, so that the loop below lays the children out once.
  root->SetIsExpanded(true);
  _originChildrenChanged = root->ChildrenChanged.Subscribe(
      [this](KorvaTreeViewNode& node, const VectorChangedEventArgs& args) { TreeViewNodeVectorChanged(node, args); });
  _originPropertyChanged = root->PropertyChanged.Subscribe(
      [this](KorvaTreeViewNode& node, const KorvaTreeViewNodePropertyChangedEventArgs& args) {
        OnPropertyChanged(node, args);
      });
  std::uint32_t offset = 0;
  for (std::uint32_t i = 0; i < root->Children().Count(); ++i) {
    NodePtr child = root->Children()[i];
    InsertAt(i + offset, child);
    offset = AddNodeDescendantsToView(child, i, offset);
  }
}

std::uint32_t KorvaTreeViewListViewModel::AddNodeDescendantsToView(const NodePtr& node, std::uint32_t index,
                                                                   std::uint32_t offset) {
  if (!node->IsExpanded()) return offset;
  std::uint32_t count = node->Children().Count();
  for (std::uint32_t i = 0; i < count; ++i) {
    NodePtr child = node->Children()[i];
    ++offset;
    InsertAt(index + offset, child);
    offset = AddNodeDescendantsToView(child, index, offset);
  }
  return offset;
}

void KorvaTreeViewListViewModel::RemoveNodeAndDescendantsFromView(const NodePtr& node) {
  if (node->IsExpanded()) {
    // A copy: removing rows runs listeners, which may change the children.
    std::vector<NodePtr> children(node->Children().begin(), node->Children().end());
    for (const auto& child : children) RemoveNodeAndDescendantsFromView(child);
  }
  std::int64_t index = -1;
  if (IndexOfNode(node.get(), index)) RemoveRow(static_cast<std::uint32_t>(index));
}

void KorvaTreeViewListViewModel::OnPropertyChanged(KorvaTreeViewNode& sender,
                                                   const KorvaTreeViewNodePropertyChangedEventArgs& args) {
  NodePtr node = sender.shared_from_this();
  if (args.Property == KorvaTreeViewNodeProperty::IsExpanded) {
    if (args.NewValue) {
      std::int64_t row = -1;
      IndexOfNode(node.get(), row);
      std::uint32_t offset = 0;
      auto first = static_cast<std::uint32_t>(row + 1);
      for (std::uint32_t i = 0; i < node->Children().Count(); ++i) {
        NodePtr child = node->Children()[i];
        InsertAt(i + first + offset, child);
        offset = AddNodeDescendantsToView(child, i + first, offset);
      }
      NodeExpanding.Raise(node);
    } else {
      for (std::uint32_t i = 0; i < node->Children().Count(); ++i)
        RemoveNodeAndDescendantsFromView(NodePtr(node->Children()[i]));
      NodeCollapsed.Raise(node);
    }
  } else if (args.Property == KorvaTreeViewNodeProperty::HasChildren) {
    if (_listControl) _listControl->UpdateContainerGlyph(node);
  }
}

// --- Counting helpers

std::uint32_t KorvaTreeViewListViewModel::GetNextIndexInFlatTree(const KorvaTreeViewNode* node) {
  std::int64_t index = -1;
  return IndexOfNode(node, index) ? static_cast<std::uint32_t>(index + 1) : 0;
}

std::uint32_t KorvaTreeViewListViewModel::IndexOfNextSibling(const NodePtr& node) {
  NodePtr current = node;
  NodePtr parent = current->Parent();
  while (parent) {
    std::uint32_t position = 0;
    parent->Children().IndexOf(current, position);
    if (position + 1 < parent->Children().Count()) {
      std::int64_t index = -1;
      return IndexOfNode(parent->Children()[position + 1].get(), index) ? static_cast<std::uint32_t>(index) : Count();
    }
    current = parent;
    parent = current->Parent();
  }
  return Count();
}

std::uint32_t KorvaTreeViewListViewModel::GetExpandedDescendantCount(const KorvaTreeViewNode& node) {
  std::uint32_t count = node.Children().Count();
  for (const auto& child : node.Children())
    if (child->IsExpanded()) count += GetExpandedDescendantCount(*child);
  return count;
}

std::uint32_t KorvaTreeViewListViewModel::RowOfChild(const NodePtr& parent, std::uint32_t index) {
  // The row after the previous sibling's last visible descendant: the same row as counting every
  // expanded sibling's descendants, without walking their subtrees.
  if (index == 0 || index > parent->Children().Count()) {
    std::uint32_t start = GetNextIndexInFlatTree(parent.get());
    if (index == 0) return start;
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < index && i < parent->Children().Count(); ++i)
      if (parent->Children()[i]->IsExpanded()) sum += GetExpandedDescendantCount(*parent->Children()[i]);
    return start + index + sum;
  }
  NodePtr last = parent->Children()[index - 1];
  while (last->IsExpanded() && last->Children().Count() != 0) last = last->Children()[last->Children().Count() - 1];
  std::int64_t row = -1;
  if (IndexOfNode(last.get(), row)) return static_cast<std::uint32_t>(row + 1);
  return Count();
}

KorvaTreeViewListViewModel::NodePtr KorvaTreeViewListViewModel::GetRemovedChildTreeViewNodeByIndex(
    const NodePtr& parent, std::uint32_t index) {
  std::uint32_t row = RowOfChild(parent, index);
  return row < Count() ? GetNodeAt(row) : nullptr;
}

void KorvaTreeViewListViewModel::RemoveNodesAndDescendentsWithFlatIndexRange(std::uint32_t lowIndex,
                                                                             std::uint32_t highIndex) {
  if (highIndex < lowIndex) throw std::out_of_range("lowIndex");
  if (highIndex >= Count()) throw std::out_of_range("highIndex");
  for (std::uint32_t row = highIndex + 1; row-- > lowIndex;) RemoveNodeAndDescendantsFromView(NodePtr(GetNodeAt(row)));
}

void KorvaTreeViewListViewModel::TreeViewNodeVectorChanged(KorvaTreeViewNode& sender,
                                                           const VectorChangedEventArgs& args) {
  NodePtr node = sender.shared_from_this();
  const auto& children = node->Children();
  switch (args.GetCollectionChange()) {
    case CollectionChange::Reset: {
      if (!node->IsExpanded()) break;
      std::uint32_t low = GetNextIndexInFlatTree(node.get());
      std::uint32_t next = IndexOfNextSibling(node);
      if (next > low) RemoveNodesAndDescendentsWithFlatIndexRange(low, next - 1);
      // Lays the current children out anew: NodeCollapsed and NodeExpanding for the node.
      node->SetIsExpanded(false);
      node->SetIsExpanded(true);
      if (_selectedNodes.GetSelectionState(node.get()) == State::PartialSelected)
        _selectedNodes.Set(node, State::UnSelected);
      break;
    }
    case CollectionChange::ItemInserted: {
      if (!node->IsExpanded() || children.Count() == 0 || args.Index() >= children.Count()) break;
      NodePtr child = children[args.Index()];
      std::uint32_t row = RowOfChild(node, args.Index());
      InsertAt(row, child);
      // AddNodeDescendantsToView places them from index + offset + 1 on.
      if (child->IsExpanded()) AddNodeDescendantsToView(child, row, 0);
      break;
    }
    case CollectionChange::ItemRemoved: {
      if (node->IsExpanded())
        if (NodePtr removed = GetRemovedChildTreeViewNodeByIndex(node, args.Index()))
          RemoveNodeAndDescendantsFromView(removed);
      _selectedNodes.Set(node, State::UnSelected);
      break;
    }
    case CollectionChange::ItemChanged: {
      if (node->IsExpanded() && args.Index() < children.Count()) {
        NodePtr replacement = children[args.Index()];
        NodePtr old = GetRemovedChildTreeViewNodeByIndex(node, args.Index());
        std::int64_t row = -1;
        if (!old || !IndexOfNode(old.get(), row)) throw std::logic_error("Node does not exist");
        RemoveNodeAndDescendantsFromView(old);
        InsertAt(static_cast<std::uint32_t>(row), replacement);
      }
      _selectedNodes.Set(node, State::UnSelected);
      break;
    }
  }
}

// --- Selection

void KorvaTreeViewListViewModel::SelectNodes(const std::vector<NodePtr>& nodes, bool select, bool clearOthers) {
  if (select) {
    if (clearOthers || IsInSingleSelectionMode()) _selectedNodes.ClearSelected();
    std::unordered_set<const KorvaTreeViewNode*> given;
    for (const auto& node : nodes) given.insert(node.get());
    std::unordered_map<const KorvaTreeViewNode*, bool> allChildrenGiven;
    std::vector<NodePtr> order;
    std::unordered_set<const KorvaTreeViewNode*> toSelect;
    for (const auto& node : nodes) {
      if (!node) continue;
      if (toSelect.insert(node.get()).second) order.push_back(node);
      NodePtr parent = node->Parent();
      if (!parent || !given.contains(parent.get())) continue;
      auto [it, added] = allChildrenGiven.try_emplace(parent.get(), true);
      if (added)
        for (const auto& child : parent->Children())
          if (!given.contains(child.get())) it->second = false;
      if (it->second) continue;
      // A partly covered parent is not selected itself, nor are its ancestors.
      for (NodePtr ancestor = parent; ancestor; ancestor = ancestor->Parent()) toSelect.erase(ancestor.get());
    }
    std::unordered_set<const KorvaTreeViewNode*> done;
    for (const auto& node : order)
      if (toSelect.contains(node.get()) && done.insert(node.get()).second) _selectedNodes.Set(node, State::Selected);
  } else {
    for (const auto& node : nodes) _selectedNodes.Set(node, State::UnSelected);
  }
  if (_treeView) _treeView->RaiseSelectionChanged();
}

void KorvaTreeViewListViewModel::DeselectAll() {
  if (!_selectedNodes.Any()) return;
  _selectedNodes.DeselectAll();
  if (_treeView) _treeView->RaiseSelectionChanged();
}

void KorvaTreeViewListViewModel::NotifyContainerOfSelectionChange(const NodePtr& node, State state) {
  if (_listControl && IsRow(node.get())) _listControl->NotifyContainerOfSelectionChange(node, state);
}

}  // namespace Korvane::UI::Controls
