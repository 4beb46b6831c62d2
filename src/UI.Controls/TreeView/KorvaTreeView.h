#pragma once

#include <any>
#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QPointF>
#include <QWidget>

#include "AppLogic/UI.Controls/KorvaTreeViewListViewModel.h"
#include "AppLogic/UI.Controls/TreeViewSelectionRules.h"
#include "Core/Event.h"
#include "UI.Controls/TreeView/KorvaTreeViewItem.h"
#include "UI.Controls/TreeView/KorvaTreeViewList.h"

namespace Korvane::UI::Controls {

struct TreeViewSelectionChangedEventArgs {
  // None without a list part.
  std::optional<std::vector<std::shared_ptr<KorvaTreeViewNode>>> SelectedNodes;
};
struct TreeViewItemInvokedEventArgs {
  std::shared_ptr<KorvaTreeViewNode> InvokedItem;
};
struct TreeViewExpandingEventArgs {
  std::shared_ptr<KorvaTreeViewNode> Node;
  const std::any& Item() const { return Node->Content(); }
};
struct TreeViewCollapsedEventArgs {
  std::shared_ptr<KorvaTreeViewNode> Node;
  const std::any& Item() const { return Node->Content(); }
};
struct TreeViewItemManipulationEventArgs {
  std::shared_ptr<KorvaTreeViewNode> Node;
  QPointF Point;  // relative to the tree view
  const std::any& Item() const { return Node->Content(); }
};
struct KorvaTreeViewDropItemsCompletedEventArgs {
  std::vector<std::shared_ptr<KorvaTreeViewNode>> SelectedNodes;  // a copy taken at the drop
  std::shared_ptr<KorvaTreeViewNode> InsertationReferenceNode;
  std::int32_t InsertationMode = 0;  // 0 into, 1 before, 2 after the reference
};

// The application's tree view: a tree of nodes under an invisible root, shown as a flat list of
// indented rows with its own selection, context-menu requests and drag and drop that reports
// where the dropped nodes should go. Its list part "ListControl" is made with it.
class KorvaTreeView : public QWidget, public IKorvaTreeView {
  Q_OBJECT
public:
  using NodePtr = std::shared_ptr<KorvaTreeViewNode>;

  static inline const QString kListControlName = "ListControl";
  static inline const QString kExpandCollapseChevronName = "ExpandCollapseChevron";

  explicit KorvaTreeView(QWidget* parent = nullptr);
  // A tree view whose template has no list part: it shows nothing and raises no node events.
  struct WithoutListPart {};
  KorvaTreeView(WithoutListPart, QWidget* parent = nullptr);
  ~KorvaTreeView() override;

  Event<KorvaTreeView&, const TreeViewSelectionChangedEventArgs&> SelectionChanged;
  Event<KorvaTreeView&, const TreeViewItemInvokedEventArgs&> ItemInvoked;
  Event<KorvaTreeView&, const TreeViewExpandingEventArgs&> NodeExpanding;
  Event<KorvaTreeView&, const TreeViewCollapsedEventArgs&> NodeCollapsed;
  Event<KorvaTreeView&, const TreeViewItemManipulationEventArgs&> ContextMenuRequested;
  Event<KorvaTreeView&, DragItemsStartingEventArgs&> DragItemsStarting;
  Event<KorvaTreeView&, const KorvaTreeViewDropItemsCompletedEventArgs&> DropItemsCompleted;
  Event<KorvaTreeView&> EmptyAreaPressed;
  // Sender: the row's node.
  Event<const NodePtr&, KorvaTreeViewDragEventArgs&> ItemDrop;
  Event<const NodePtr&, KorvaTreeViewDragEventArgs&> ItemDragOver;
  Event<const NodePtr&, KorvaTreeViewDragEventArgs&> ItemDragLeave;

  KorvaTreeViewList* ListControl() const { return _listControl; }
  KorvaTreeViewNodeVector& RootNodes() { return _rootNode->Children(); }
  bool IsExpanded() const { return _rootNode->IsExpanded(); }
  void SetIsExpanded(bool value) { _rootNode->SetIsExpanded(value); }
  std::optional<std::vector<NodePtr>> SelectedNodes() const;
  NodePtr NodeFromContainer(const QWidget* container) const;
  KorvaTreeViewItem* ContainerFromNode(const NodePtr& node) const;
  std::vector<NodePtr> GetAllNodesInTree() const { return _rootNode->Descendants(); }
  void ScrollIntoView(const NodePtr& item);
  void UpdateSelection(const NodePtr& node, bool isSelected);
  void SetNodeSelectionStates(const NodeSelectionStates& states);
  void DeselectAll();
  void RaiseSelectionChanged() override;

  // Dependency properties.
  TreeViewSelectionMode SelectionMode() const { return _selectionMode; }
  void SetSelectionMode(TreeViewSelectionMode mode);
  bool CanDragItems() const { return _canDragItems; }
  void SetCanDragItems(bool value);
  bool TouchAndPencilAdditiveSelection() const { return _touchAndPencilAdditiveSelection; }
  void SetTouchAndPencilAdditiveSelection(bool value);
  bool ForceAdditiveSelection() const { return _forceAdditiveSelection; }
  void SetForceAdditiveSelection(bool value);
  bool ClearSelectionOnEmptyArea() const { return _clearSelectionOnEmptyArea; }
  void SetClearSelectionOnEmptyArea(bool value) { _clearSelectionOnEmptyArea = value; }
  const std::optional<QColor>& ItemSelectionForeground() const { return _itemSelectionForeground; }
  void SetItemSelectionForeground(std::optional<QColor> value);
  // Kept for the template; the rows' own look comes from the shared style.
  const std::any& ItemContainerStyle() const { return _itemContainerStyle; }
  void SetItemContainerStyle(std::any value) { _itemContainerStyle = std::move(value); }
  const std::any& ItemContainerStyleSelector() const { return _itemContainerStyleSelector; }
  void SetItemContainerStyleSelector(std::any value) { _itemContainerStyleSelector = std::move(value); }
  const std::any& ItemContainerTransitions() const { return _itemContainerTransitions; }
  void SetItemContainerTransitions(std::any value) { _itemContainerTransitions = std::move(value); }
  const std::any& ItemTemplateSelector() const { return _itemTemplateSelector; }
  void SetItemTemplateSelector(std::any value) { _itemTemplateSelector = std::move(value); }
  // The rows' content; a label of the node's text when empty.
  const KorvaTreeViewItemTemplate& ItemTemplate() const { return _itemTemplate; }
  void SetItemTemplate(KorvaTreeViewItemTemplate value);

private:
  void OnApplyTemplate();
  void OnNodeExpanding(const NodePtr& node);
  void OnNodeCollapsed(const NodePtr& node);
  void OnRightTapped(const KorvaTreeViewRightTappedEventArgs& args);
  void OnEmptyAreaPressed();
  void OnDropCompleted();

  NodePtr _rootNode;
  KorvaTreeViewList* _listControl = nullptr;
  std::vector<Subscription> _subscriptions;
  TreeViewSelectionMode _selectionMode = TreeViewSelectionMode::Single;
  bool _canDragItems = true;
  bool _touchAndPencilAdditiveSelection = false;
  bool _forceAdditiveSelection = false;
  bool _clearSelectionOnEmptyArea = false;
  std::optional<QColor> _itemSelectionForeground;
  std::any _itemContainerStyle;
  std::any _itemContainerStyleSelector;
  std::any _itemContainerTransitions;
  std::any _itemTemplateSelector;
  KorvaTreeViewItemTemplate _itemTemplate;
};

}  // namespace Korvane::UI::Controls
