/*
 * Keeps a flat list of rows in step with a tree of nodes, each visible node's descendants
 * following it directly. The list observes the nodes it shows, so expanding, collapsing or
 * changing children arrives here and becomes the insertion or removal of one run of rows. The
 * origin node is followed too but has no row; its children start at row 0. A row change clears the
 * cached lookup first, then alters the rows, and raises events last, so listeners see the finished
 * list. Selection is kept apart in _selectedNodes and reported to the tree view and the list
 * control.
 */
#include "AppLogic/UI.Controls/KorvaTreeViewListViewModel.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <unordered_set>

namespace Korvane::UI::Controls {

KorvaTreeViewListViewModel::KorvaTreeViewListViewModel() {
  _selectedNodes.UpdateSelection = [this](const NodePtr& node, State state) { UpdateSelectionAction(node, state); };
}

// Nodes outlive the rows: they stop reporting here.
KorvaTreeViewListViewModel::~KorvaTreeViewListViewModel() {
  _rows.RemoveRange(0, Count(), [this](NodePtr&& node, CountedList<NodePtr>::Handle row) { Unfollow(*node, row); });
  // The origin is followed without being a row, so the removal above does not reach it.
  if (_originNode && Follows(*_originNode)) _originNode->SetObserver(nullptr);
}

bool KorvaTreeViewListViewModel::RowOf(const KorvaTreeViewNode& node, std::uint32_t& row) const {
  // A followed node's handle names the item that holds it in the rows.
  return Follows(node) && node.RowHandle() && _rows.IndexIfLive(node.RowHandle(), row);
}

// Remembers the last answer, misses included: a node without a row is stored with -1, and asking
// again costs no walk. An insertion can therefore make the cache wrong as well as a removal, and
// must clear it.
bool KorvaTreeViewListViewModel::IndexOfNode(const KorvaTreeViewNode* node, std::int64_t& index) {
  if (node && node == _lastFound.node) {
    index = _lastFound.index;
    return index >= 0;
  }
  std::uint32_t row = 0;
  index = node && RowOf(*node, row) ? static_cast<std::int64_t>(row) : -1;
  _lastFound = {node, index};
  return index >= 0;
}

// --- Row operations

void KorvaTreeViewListViewModel::CheckCanShow(const KorvaTreeViewNode& node) const {
  // An observer that no longer shows the node is no obstacle; the next SetObserver simply replaces
  // it.
  if (!node.Observer() || !node.Observer()->IsShowing(node)) return;
  if (Follows(node)) throw std::logic_error("The node is a row already");
  throw std::logic_error("The node is shown by another list");
}

// The rows have all changed before the first event goes out. Removals are reported from the last
// row down, so a listener that mirrors the list can apply them one by one: three rows removed from
// 4 on give 6, 5, 4, while three inserted there give 4, 5, 6.
void KorvaTreeViewListViewModel::RaiseChanges(CollectionChange change, std::uint32_t first, std::uint32_t count,
                                              bool descending) {
  RowsChanged.Raise(*this);
  VectorChanged.RaiseEach(count, [&](std::size_t i) {
    const auto offset = static_cast<std::uint32_t>(descending ? count - 1 - i : i);
    return std::tuple<KorvaTreeViewListViewModel&, VectorChangedEventArgs>(*this, {change, first + offset});
  });
}

void KorvaTreeViewListViewModel::InsertRows(std::uint32_t index, const std::vector<NodePtr>& nodes) {
  if (nodes.empty()) return;
  // All nodes are checked before anything changes, so a refused node leaves the rows as they were.
  for (const auto& node : nodes) CheckCanShow(*node);
  ClearCacheFrom(index);
  // The handle stored in the node is what RowOf later turns into a row number. The callback runs
  // before the run is merged into the list, so no row number can be asked for inside it.
  _rows.InsertRange(index, nodes.begin(), nodes.end(),
                    [this](const NodePtr& node, CountedList<NodePtr>::Handle row) { node->SetObserver(this, row); });
  RaiseChanges(CollectionChange::ItemInserted, index, static_cast<std::uint32_t>(nodes.size()), false);
}

// Takes out the rows from first up to but not including end. An empty range does nothing and
// raises nothing, which callers rely on for nodes without visible descendants.
void KorvaTreeViewListViewModel::RemoveRows(std::uint32_t first, std::uint32_t end) {
  if (end <= first) return;
  ClearCacheFrom(first);
  // Each node is let go as its row leaves: the owner's tree alone decides how long it lives.
  _rows.RemoveRange(first, end - first,
                    [this](NodePtr&& node, CountedList<NodePtr>::Handle row) { Unfollow(*node, row); });
  RaiseChanges(CollectionChange::ItemRemoved, first, end - first, true);
}

void KorvaTreeViewListViewModel::InsertAt(std::uint32_t index, const NodePtr& node) {
  if (!node) throw std::invalid_argument("node");
  if (index > Count()) throw std::out_of_range("index");
  InsertRows(index, {node});
}

void KorvaTreeViewListViewModel::RemoveAt(std::uint32_t index) {
  if (index >= Count()) throw std::out_of_range("index");
  RemoveRows(index, index + 1);
}

void KorvaTreeViewListViewModel::SetAt(std::uint32_t index, const NodePtr& node) {
  if (!node) throw std::invalid_argument("node");
  if (index >= Count()) throw std::out_of_range("index");
  if (GetNodeAt(index) == node) return;
  // Checked before the old node leaves, so a throw changes nothing. A node that is already another
  // row of this list is refused too.
  CheckCanShow(*node);
  ClearCacheFrom(index);
  NodePtr old = _rows.RemoveAt(index);
  if (Follows(*old)) old->SetObserver(nullptr);
  // The new node gets a new item, hence a new handle, though the row number stays the same;
  // listeners hear of one change, not of a removal and an insertion.
  node->SetObserver(this, _rows.Insert(index, node));
  RaiseChange(CollectionChange::ItemChanged, index);
}

// Raises Reset even when the list was empty. The origin node stays set and followed, so expanding
// it again still fills the rows from 0.
void KorvaTreeViewListViewModel::Clear() {
  ClearLastFoundIndex();
  _rows.RemoveRange(0, Count(), [this](NodePtr&& node, CountedList<NodePtr>::Handle row) { Unfollow(*node, row); });
  RaiseChange(CollectionChange::Reset, 0);
}

void KorvaTreeViewListViewModel::ReplaceAll(const std::vector<NodePtr>& nodes) {
  ClearLastFoundIndex();
  // The old rows are let go before the new ones are added, so a node may be in both; otherwise
  // CheckCanShow would refuse it as a row already.
  Clear();
  for (const auto& node : nodes) Append(node);
}

// --- Following the tree

void KorvaTreeViewListViewModel::AddVisibleDescendants(const KorvaTreeViewNode& node, std::vector<NodePtr>& out) {
  // Parents come before their children, in row order: with A expanded over A1 and A2, and B after
  // it, the result is A, A1, A2, B. The node itself is not added, and its own IsExpanded is left
  // to the caller.
  for (const auto& child : node.Children()) {
    out.push_back(child);
    if (child->IsExpanded()) AddVisibleDescendants(*child, out);
  }
}

// Returns the row after the node's last visible descendant, or first if there is none. The caller
// passes expanded because, on a collapse, the rows still show the open state. With A at row 5, A1
// and A2 at 6 and 7, and B as the last child at 8, the result is 9.
std::uint32_t KorvaTreeViewListViewModel::EndOfVisibleDescendants(const KorvaTreeViewNode& node, std::uint32_t first,
                                                                  bool expanded) const {
  // The last visible descendant ends them; in step with the tree, every row from `first` to it is one.
  const KorvaTreeViewNode* last = &node;
  for (bool open = expanded; open && last->Children().Count() != 0; open = last->IsExpanded())
    last = last->Children()[last->Children().Count() - 1].get();
  if (last == &node) return first;
  std::uint32_t row = 0;
  if (RowOf(*last, row) && row >= first) return row + 1;
  // Out of step: the rows from `first` on that descend from the node.
  std::uint32_t end = first;
  // Climbs the parent links, since the child lists cannot be trusted to match the rows here; the
  // scan stops at the first row that is not below the node.
  auto descends = [&node](const NodePtr& candidate) {
    for (NodePtr n = candidate->Parent(); n; n = n->Parent())
      if (n.get() == &node) return true;
    return false;
  };
  while (end < Count() && descends(GetNodeAt(end))) ++end;
  return end;
}

void KorvaTreeViewListViewModel::RemoveNodeAndDescendantsFromView(const NodePtr& node) {
  std::uint32_t row = 0;
  if (RowOf(*node, row)) {
    RemoveRows(row, EndOfVisibleDescendants(*node, row + 1, node->IsExpanded()));
  } else if (node->IsExpanded()) {
    // Not a row itself: any descendant that is one goes on its own. A copy: listeners may change
    // the children.
    std::vector<NodePtr> children(node->Children().begin(), node->Children().end());
    for (const auto& child : children) RemoveNodeAndDescendantsFromView(child);
  }
}

// False means the node is not shown, so a change to its expansion has no rows to add or remove.
bool KorvaTreeViewListViewModel::FirstRowBelow(const KorvaTreeViewNode& node, std::uint32_t& first) const {
  if (&node == _originNode.get()) {
    first = 0;
    return true;
  }
  if (!RowOf(node, first)) return false;
  ++first;
  return true;
}

void KorvaTreeViewListViewModel::PrepareView(const NodePtr& root) {
  if (root && root->Observer() && !Follows(*root) && root->Observer()->IsShowing(*root))
    throw std::logic_error("The node is shown by another list");
  if (_originNode) {
    // The old rows are measured against the old origin's tree, so this must come before
    // _originNode is replaced. With a null root the list just stays empty.
    RemoveRows(0, EndOfVisibleDescendants(*_originNode, 0, _originNode->IsExpanded()));
    if (Follows(*_originNode)) _originNode->SetObserver(nullptr);
  }
  _originNode = root;
  if (!root) return;
  // Expanded before it is followed, so that its children are laid out once, below.
  root->SetIsExpanded(true);
  root->SetObserver(this);
  std::vector<NodePtr> rows;
  AddVisibleDescendants(*root, rows);
  InsertRows(0, rows);
}

void KorvaTreeViewListViewModel::OnNodePropertyChanged(KorvaTreeViewNode& sender,
                                                       const KorvaTreeViewNodePropertyChangedEventArgs& args) {
  // Holds the node for the whole call, as listeners raised below may drop it from its tree; the
  // node must be owned by a shared_ptr.
  NodePtr node = sender.shared_from_this();
  if (args.Property == KorvaTreeViewNodeProperty::IsExpanded) {
    std::uint32_t first = 0;
    if (!FirstRowBelow(*node, first)) return;
    if (args.NewValue) {
      std::vector<NodePtr> rows;
      AddVisibleDescendants(*node, rows);
      InsertRows(first, rows);
      NodeExpanding.Raise(node);
    } else {
      // True is passed instead of the node's own flag: the rows to remove are those of the
      // expanded state being left.
      RemoveRows(first, EndOfVisibleDescendants(*node, first, true));
      NodeCollapsed.Raise(node);
    }
  } else if (args.Property == KorvaTreeViewNodeProperty::HasChildren) {
    if (_listControl && IsShowing(*node)) _listControl->UpdateContainerGlyph(node);
  }
}

// --- Counting helpers

std::uint32_t KorvaTreeViewListViewModel::GetNextIndexInFlatTree(const KorvaTreeViewNode* node) {
  // A node without a row gives 0, which is the right answer for the origin, whose first child is
  // row 0.
  std::int64_t index = -1;
  return IndexOfNode(node, index) ? static_cast<std::uint32_t>(index + 1) : 0;
}

// Finds where the node's visible subtree ends by looking at what comes after it, climbing until an
// ancestor has a next sibling. With A over A1 and A2, then B at row 3, asking for A2 climbs to A
// and returns 3. Count() means nothing follows.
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

// Counts the direct children whether or not the node itself is expanded, and goes deeper only
// below expanded ones.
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
    // For an index past the children, say parent at row 3, index 2 and one child with three
    // visible descendants: start 4, plus 2, plus 3, gives 9.
    return start + index + sum;
  }
  // Only siblings before index are looked at, so this also works when the child at index has
  // already left the tree but not the rows.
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
  // The range and the visible descendants of its nodes: only the last row and those of its
  // ancestors that are in the range can have some beyond it.
  const KorvaTreeViewNode* top = GetNodeAt(highIndex).get();
  // Ancestors lie above their descendants in the rows, so the climb can stop at the first one
  // before lowIndex. For rows 2 to 3, with A at 2 and its children A1 and A2 at 3 and 4, top
  // becomes A and row 4 goes too.
  std::uint32_t topRow = highIndex;
  for (NodePtr parent = top->Parent(); parent; parent = parent->Parent()) {
    std::uint32_t row = 0;
    if (!RowOf(*parent, row) || row < lowIndex) break;
    top = parent.get();
    topRow = row;
  }
  RemoveRows(lowIndex, std::max(highIndex + 1, EndOfVisibleDescendants(*top, topRow + 1, top->IsExpanded())));
}

void KorvaTreeViewListViewModel::OnNodeChildrenChanged(KorvaTreeViewNode& sender, const VectorChangedEventArgs& args) {
  if (!IsShowing(sender)) return;
  NodePtr node = sender.shared_from_this();
  const auto& children = node->Children();
  switch (args.GetCollectionChange()) {
    case CollectionChange::Reset: {
      if (!node->IsExpanded()) break;
      std::uint32_t low = GetNextIndexInFlatTree(node.get());
      // The old children are gone from the node, so their rows are bounded by its next sibling
      // instead of by its last descendant.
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
      // A collapsed node needs no rows now; AddVisibleDescendants picks the child up when the node
      // is expanded.
      if (!node->IsExpanded() || children.Count() == 0 || args.Index() >= children.Count()) break;
      NodePtr child = children[args.Index()];
      std::vector<NodePtr> rows{child};
      if (child->IsExpanded()) AddVisibleDescendants(*child, rows);
      InsertRows(RowOfChild(node, args.Index()), rows);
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
        // The row is read before the old node is removed, since afterwards it has none to tell
        // where the replacement goes.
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
    // One answer per parent, so its children are scanned once however many of them are given.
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
      // Given P, then P1 but not its sibling P2, P is taken out again and only P1 is selected.
      // With P2 given as well, all three stay.
      if (it->second) continue;
      // A partly covered parent is not selected itself, nor are its ancestors.
      for (NodePtr ancestor = parent; ancestor; ancestor = ancestor->Parent()) toSelect.erase(ancestor.get());
    }
    // A node taken out of toSelect and given again stands in order twice; this keeps it from being
    // selected twice.
    std::unordered_set<const KorvaTreeViewNode*> done;
    for (const auto& node : order)
      if (toSelect.contains(node.get()) && done.insert(node.get()).second) _selectedNodes.Set(node, State::Selected);
  } else {
    for (const auto& node : nodes) _selectedNodes.Set(node, State::UnSelected);
  }
  // Raised once for the whole batch, after all nodes are set.
  if (_treeView) _treeView->RaiseSelectionChanged();
}

void KorvaTreeViewListViewModel::DeselectAll() {
  // With nothing selected, the tree view is not told of a change.
  if (!_selectedNodes.Any()) return;
  _selectedNodes.DeselectAll();
  if (_treeView) _treeView->RaiseSelectionChanged();
}

void KorvaTreeViewListViewModel::NotifyContainerOfSelectionChange(const NodePtr& node, State state) {
  // A node hidden under a collapsed one can change its selection without having a row, so the
  // control is not told.
  if (_listControl && IsRow(node.get())) _listControl->NotifyContainerOfSelectionChange(node, state);
}

}  // namespace Korvane::UI::Controls
