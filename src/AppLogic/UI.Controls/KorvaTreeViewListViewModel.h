#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "AppLogic/UI.Controls/CountedList.h"
#include "AppLogic/UI.Controls/KorvaTreeViewNode.h"
#include "AppLogic/UI.Controls/SelectedNodesDictionary.h"
#include "Core/Event.h"

namespace Korvane::UI::Controls {

// What the rows need of the list part that shows them.
class IKorvaTreeViewList {
public:
  virtual ~IKorvaTreeViewList() = default;
  // Repaints the node's row, when it has one on screen, in its selection state.
  virtual void NotifyContainerOfSelectionChange(const std::shared_ptr<KorvaTreeViewNode>& node,
                                                KorvaTreeViewListNodeSelectionState state) = 0;
  // The node's HasChildren changed: its row's glyph follows.
  virtual void UpdateContainerGlyph(const std::shared_ptr<KorvaTreeViewNode>& node) = 0;
  virtual bool IsInSingleSelectionMode() const = 0;
};

// What the rows need of the tree view that owns them.
class IKorvaTreeView {
public:
  virtual ~IKorvaTreeView() = default;
  virtual void RaiseSelectionChanged() = 0;
};

// The visible nodes of a tree as a flat list of rows: every node below the invisible root whose
// ancestors are all expanded, in pre-order. Every row change is one VectorChanged; insertion,
// removal and IndexOfNode take O(log n). A subtree that comes or goes (an expansion, a collapse,
// an inserted or removed child) changes the rows at once, then raises one VectorChanged per row.
// The rows follow their nodes (and the root) as each node's one observer, and hold each node
// only while it is a row.
class KorvaTreeViewListViewModel : private IKorvaTreeViewNodeObserver {
public:
  using Node = KorvaTreeViewNode;
  using NodePtr = std::shared_ptr<KorvaTreeViewNode>;
  using State = KorvaTreeViewListNodeSelectionState;

  KorvaTreeViewListViewModel();
  KorvaTreeViewListViewModel(const KorvaTreeViewListViewModel&) = delete;
  KorvaTreeViewListViewModel& operator=(const KorvaTreeViewListViewModel&) = delete;
  ~KorvaTreeViewListViewModel();

  Event<KorvaTreeViewListViewModel&, const VectorChangedEventArgs&> VectorChanged;
  // Once for each change of the rows, a run of rows included, before its VectorChanged: for a view
  // that only needs to know that they changed.
  Event<KorvaTreeViewListViewModel&> RowsChanged;
  // After a node's children were added to the rows / its descendants were removed from them.
  Event<const NodePtr&> NodeExpanding;
  Event<const NodePtr&> NodeCollapsed;

  void SetOwners(IKorvaTreeViewList* list, IKorvaTreeView* treeView) {
    _listControl = list;
    _treeView = treeView;
  }
  void PrepareView(const NodePtr& root);
  const NodePtr& OriginNode() const { return _originNode; }
  void ExpandNode(const NodePtr& node) { node->SetIsExpanded(true); }
  void CollapseNode(const NodePtr& node) { node->SetIsExpanded(false); }

  // Rows.
  std::uint32_t Count() const { return _rows.Count(); }
  std::uint32_t Size() const { return Count(); }
  const NodePtr& GetNodeAt(std::uint32_t index) const { return _rows.At(index); }
  const NodePtr& GetAt(std::uint32_t index) const { return GetNodeAt(index); }
  const NodePtr& operator[](std::uint32_t index) const { return GetNodeAt(index); }
  bool IndexOfNode(const KorvaTreeViewNode* node, std::int64_t& index);
  std::int64_t IndexOfNode(const KorvaTreeViewNode* node) {
    std::int64_t index = -1;
    IndexOfNode(node, index);
    return index;
  }
  bool IsRow(const KorvaTreeViewNode* node) const {
    std::uint32_t row = 0;
    return node && RowOf(*node, row);
  }
  void ClearLastFoundIndex() { _lastFound = {}; }

  void InsertAt(std::uint32_t index, const NodePtr& node);
  void Insert(std::uint32_t index, const NodePtr& node) { InsertAt(index, node); }
  void RemoveAt(std::uint32_t index);
  void SetAt(std::uint32_t index, const NodePtr& node);
  void Append(const NodePtr& node) { InsertAt(Count(), node); }
  void Add(const NodePtr& node) { Append(node); }
  void Clear();
  void ReplaceAll(const std::vector<NodePtr>& nodes);

  // Counting helpers.
  std::uint32_t GetNextIndexInFlatTree(const KorvaTreeViewNode* node);
  std::uint32_t IndexOfNextSibling(const NodePtr& node);
  static std::uint32_t GetExpandedDescendantCount(const KorvaTreeViewNode& node);
  NodePtr GetRemovedChildTreeViewNodeByIndex(const NodePtr& parent, std::uint32_t index);
  // Throws std::out_of_range "lowIndex" when high < low; nothing changes then.
  void RemoveNodesAndDescendentsWithFlatIndexRange(std::uint32_t lowIndex, std::uint32_t highIndex);

  // Drop result of the current drag.
  const NodePtr& InsertationReferenceItem() const { return _insertationReferenceItem; }
  void SetInsertationReferenceItem(NodePtr node) { _insertationReferenceItem = std::move(node); }
  std::int32_t InsertationMode() const { return _insertationMode; }
  void SetInsertationMode(std::int32_t mode) { _insertationMode = mode; }

  // Selection.
  void SelectNode(const NodePtr& node, bool select, bool clearOthers) { SelectNodes({node}, select, clearOthers); }
  void SelectNodes(const std::vector<NodePtr>& nodes, bool select, bool clearOthers);
  void DeselectAll();
  // Drops every Selected entry, without SelectionChanged (a click in single mode, before its rule).
  void ClearSelected() { _selectedNodes.ClearSelected(); }
  std::vector<NodePtr> SelectedNodes() const { return _selectedNodes.GetSelectedNodes(); }
  State GetSelectionState(const KorvaTreeViewNode* node) const { return _selectedNodes.GetSelectionState(node); }
  void SetNodeSelectionStates(const NodeSelectionStates& states) { _selectedNodes.SetNodeSelectionStates(states); }
  bool IsInSingleSelectionMode() const { return _listControl && _listControl->IsInSingleSelectionMode(); }
  void NotifyContainerOfSelectionChange(const NodePtr& node, State state);
  void UpdateSelectionAction(const NodePtr& node, State state) { NotifyContainerOfSelectionChange(node, state); }

private:
  struct FoundIndex {
    const KorvaTreeViewNode* node = nullptr;
    std::int64_t index = -1;
  };

  bool Follows(const KorvaTreeViewNode& node) const {
    return node.Observer() == static_cast<const IKorvaTreeViewNodeObserver*>(this);
  }
  // The node's row, without the cache.
  bool RowOf(const KorvaTreeViewNode& node, std::uint32_t& row) const;
  void ClearCacheFrom(std::int64_t index) {
    // A cached "not a row" answer is stale after any insertion as well.
    if (_lastFound.node && (_lastFound.index >= index || _lastFound.index < 0)) ClearLastFoundIndex();
  }
  void RaiseChange(CollectionChange change, std::uint32_t index) {
    RowsChanged.Raise(*this);
    VectorChanged.Raise(*this, VectorChangedEventArgs(change, index));
  }
  // Fails before any change when a node is a row already or another list follows it.
  void CheckCanShow(const KorvaTreeViewNode& node) const;
  // Puts the nodes in as rows from `index` on, then raises their ItemInserted in order.
  void InsertRows(std::uint32_t index, const std::vector<NodePtr>& nodes);
  // Takes out the rows [first, end), then raises their ItemRemoved from the last to the first.
  void RemoveRows(std::uint32_t first, std::uint32_t end);
  void Unfollow(KorvaTreeViewNode& node, CountedList<NodePtr>::Handle row) {
    if (Follows(node) && node.RowHandle() == row) node.SetObserver(nullptr);
  }
  void RaiseChanges(CollectionChange change, std::uint32_t first, std::uint32_t count, bool descending);
  // The node's visible descendants in pre-order, the node itself taken as expanded.
  static void AddVisibleDescendants(const KorvaTreeViewNode& node, std::vector<NodePtr>& out);
  // The row after the node's visible descendants, which begin at row `first`; the node's own
  // expansion taken as `expanded`.
  std::uint32_t EndOfVisibleDescendants(const KorvaTreeViewNode& node, std::uint32_t first, bool expanded) const;
  void RemoveNodeAndDescendantsFromView(const NodePtr& node);
  // The row where the node's child number `index` is (or would be) shown.
  std::uint32_t RowOfChild(const NodePtr& parent, std::uint32_t index);
  // The first row below the node: after its own row, or 0 for the root.
  bool FirstRowBelow(const KorvaTreeViewNode& node, std::uint32_t& first) const;
  void OnNodePropertyChanged(KorvaTreeViewNode& node, const KorvaTreeViewNodePropertyChangedEventArgs& args) override;
  void OnNodeChildrenChanged(KorvaTreeViewNode& node, const VectorChangedEventArgs& args) override;
  bool IsShowing(const KorvaTreeViewNode& node) const override {
    return &node == _originNode.get() || IsRow(&node);
  }

  SelectedNodesDictionary _selectedNodes;
  NodePtr _originNode;
  IKorvaTreeView* _treeView = nullptr;
  IKorvaTreeViewList* _listControl = nullptr;
  NodePtr _insertationReferenceItem;
  std::int32_t _insertationMode = 0;
  CountedList<NodePtr> _rows;
  FoundIndex _lastFound;
};

}  // namespace Korvane::UI::Controls
