#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QAbstractScrollArea>
#include <QPointer>
#include <QPointF>

#include "AppLogic/UI.Controls/KorvaTreeViewListViewModel.h"
#include "AppLogic/UI.Controls/TreeViewDropPosition.h"
#include "AppLogic/UI.Controls/TreeViewSelectionRules.h"
#include "Core/Event.h"
#include "Platform/AppModel/InputEvents.h"
#include "UI.Controls/TreeView/KorvaTreeViewItem.h"

class QDrag;
class QAbstractButton;
class QMimeData;

namespace Korvane::UI::Controls {

// What a drag over, onto or off a row carries; an owner that handles a foreign drag says so here.
struct KorvaTreeViewDragEventArgs {
  QPointF Position;  // relative to the list
  const QMimeData* Data = nullptr;
  bool Handled = false;
  Qt::DropAction AcceptedOperation = Qt::IgnoreAction;
};

struct DragItemsStartingEventArgs {
  std::vector<std::shared_ptr<KorvaTreeViewNode>> Items;
  bool Cancel = false;
};

// A right tap on a row: the right mouse button, the pen's barrel button, or a touch or pen hold
// released without moving.
struct KorvaTreeViewRightTappedEventArgs {
  std::shared_ptr<KorvaTreeViewNode> Node;
  QPointF Position;  // relative to the list
  Platform::AppModel::PointerDeviceType Device = Platform::AppModel::PointerDeviceType::Mouse;
  bool OnChevron = false;
};

// The tree view's list part: the flattened rows as a virtualized list of uniform rows. Only the
// rows on screen have containers, recycled as the list scrolls; row changes mark the layout dirty
// and it catches up once per event-loop turn, or at once before a geometry question.
class KorvaTreeViewList : public QAbstractScrollArea, public IKorvaTreeViewList {
  Q_OBJECT
public:
  using NodePtr = std::shared_ptr<KorvaTreeViewNode>;
  using State = KorvaTreeViewListNodeSelectionState;

  static constexpr int kRowHeight = 32;
  static constexpr double kHorizontalDragDelta = Controls::kHorizontalDragDelta;
  // Marks the drags of a tree's own rows.
  static inline const char* kDragMimeType = "application/x-korvane-tree-view-nodes";

  explicit KorvaTreeViewList(QWidget* parent = nullptr);
  ~KorvaTreeViewList() override;

  KorvaTreeViewListViewModel& ListViewModel() { return *_listViewModel; }

  Event<KorvaTreeViewList&, DragItemsStartingEventArgs&> DragItemsStarting;
  Event<KorvaTreeViewList&> DropCompleted;
  Event<KorvaTreeViewList&> EmptyAreaPressed;
  Event<const NodePtr&, KorvaTreeViewDragEventArgs&> ItemDrop;
  Event<const NodePtr&, KorvaTreeViewDragEventArgs&> ItemDragOver;
  Event<const NodePtr&, KorvaTreeViewDragEventArgs&> ItemDragLeave;
  // The item-click event: after the click rule has run.
  Event<const NodePtr&> ItemClick;
  Event<const KorvaTreeViewRightTappedEventArgs&> RightTapped;

  void SetSelectionMode(TreeViewSelectionMode mode) { _selectionMode = mode; }
  void SetCanDragItems(bool value) { _canDragItems = value; }
  void SetTouchAndPencilAdditiveSelection(bool value) { _touchAndPencilAdditiveSelection = value; }
  void SetForceAdditiveSelection(bool value) { _forceAdditiveSelection = value; }
  void SetItemTemplate(KorvaTreeViewItemTemplate itemTemplate);

  // Lookups.
  NodePtr NodeFromContainer(const QWidget* container) const;
  NodePtr NodeAtFlatIndex(std::uint32_t index) const { return _listViewModel->GetNodeAt(index); }
  KorvaTreeViewItem* ContainerFromNode(const KorvaTreeViewNode* node);
  // The container on screen now, without catching the layout up first (a dirty layout re-prepares
  // every container from its node anyway).
  KorvaTreeViewItem* RealizedContainerFromNode(const KorvaTreeViewNode* node) const {
    auto it = node ? _containerOf.find(node) : _containerOf.end();
    return it == _containerOf.end() ? nullptr : it->second;
  }
  bool IsIndexValid(std::int64_t index) const { return index >= 0 && index < _listViewModel->Count(); }
  bool IsSelected(const KorvaTreeViewNode* node) const {
    return _listViewModel->GetSelectionState(node) == State::Selected;
  }
  std::int64_t FlatIndex(const KorvaTreeViewNode* node) { return _listViewModel->IndexOfNode(node); }
  bool IsInNormalMode() const { return !IsControlPressed() && !IsShiftPressed(); }
  bool IsControlPressed() const;
  bool IsShiftPressed() const;
  void ScrollIntoView(const NodePtr& node);
  // Keyboard focus to the node's row (scrolled into view); false when it is not a row.
  bool FocusNode(const NodePtr& node);
  const NodePtr& FocusedNode() const { return _focusedNode; }
  // The row under a point of the viewport, or none.
  std::optional<std::uint32_t> RowAt(QPointF viewportPosition);

  // Selection rules.
  void SelectOrDeselectItem(const NodePtr& node, Platform::AppModel::PointerDeviceType deviceType, bool forceAdditive,
                            bool secondary);
  void OnItemClick(const NodePtr& node);

  // Drag and drop.
  void PrepareNodeForDrag(KorvaTreeViewItem* row, const NodePtr& node);
  void OnItemHeld(KorvaTreeViewItem* row, const NodePtr& node);
  bool IsDraggingTreeNode() const { return _isDraggingTreeNode; }
  void CleanUpVisualStates();

  // Catches the layout up with the rows now (scroll range, realized containers).
  void EnsureLayout();
  const std::vector<KorvaTreeViewItem*>& RealizedContainers() { return _realized; }

  // IKorvaTreeViewList
  void NotifyContainerOfSelectionChange(const NodePtr& node, State state) override;
  void UpdateContainerGlyph(const NodePtr& node) override;
  bool IsInSingleSelectionMode() const override { return _selectionMode == TreeViewSelectionMode::Single; }

#if KORVANE_INTERNAL_BUILD
  // Runs in place of the platform drag loop and answers the drop's result.
  static void SetDragOperationForTesting(std::function<Qt::DropAction(QDrag&)> operation);
  std::size_t ContainerCountForTesting() const { return _realized.size() + _recycled.size(); }
#endif

protected:
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  struct Press {
    std::uint32_t pointerId = 0;
    Platform::AppModel::PointerDeviceType device{};
    QPointF start;
    NodePtr node;
    bool onChevron = false;
    bool secondaryButton = false;
    bool held = false;
    bool panning = false;
    bool dragStarted = false;
    bool moved = false;
    int startScroll = 0;
    // A button of the row's content took the press: it is clicked on release over it.
    QPointer<QAbstractButton> contentButton;
  };

  void OnVectorChanged();
  void ScheduleLayout();
  void Realize();
  KorvaTreeViewItem* TakeContainer();
  void PrepareContainerForItem(KorvaTreeViewItem* container, const NodePtr& node);
  void OnPointer(const Platform::AppModel::PointerEvent& e);
  void OnPointerPressed(const Platform::AppModel::PointerEvent& e);
  void OnPointerMoved(const Platform::AppModel::PointerEvent& e);
  void OnPointerReleased(const Platform::AppModel::PointerEvent& e);
  void SetHoveredNode(const NodePtr& node);
  void OnDragItemsStarting(const NodePtr& node, QPointF position);
  void OnDropCompleted(Qt::DropAction result);
  void ApplyDropPosition(const DropPosition& position);
  void SetVisualState(const NodePtr& node, const QString& state);
  bool IsOwnDrag(const QMimeData* data) const;

  std::unique_ptr<KorvaTreeViewListViewModel> _listViewModel;
  Subscription _rowsChanged;
  TreeViewSelectionMode _selectionMode = TreeViewSelectionMode::None;
  bool _canDragItems = true;
  bool _touchAndPencilAdditiveSelection = false;
  bool _forceAdditiveSelection = false;
  Platform::AppModel::PointerDeviceType _lastPointerDeviceType = Platform::AppModel::PointerDeviceType::Touch;
  bool _isDraggingTreeNode = false;
  NodePtr _itemWithDragVisualState;
  NodePtr _itemWithDropParentHighlight;
  QPointF _dragStartPositionInParent;
  NodePtr _dragHoveredNode;  // the row a drag is over now, for its leave
  QString _dragVisualStateName;  // shown on _itemWithDragVisualState's row; empty: none
  double _dragIndicatorLeft = 0;
  bool _parentHighlightShown = false;
  bool _lastDragOverAccepted = false;
  std::optional<int> _scrollPosition;
  bool _restoreScroll = false;

  KorvaTreeViewItemTemplate _itemTemplate;
  bool _dirty = true;
  bool _layoutQueued = false;
  bool _inLayout = false;  // the scroll bar is being shown or hidden: the resize it causes waits
  std::vector<KorvaTreeViewItem*> _realized;  // rows _firstRealized … on screen, in order
  std::uint32_t _firstRealized = 0;
  std::vector<KorvaTreeViewItem*> _recycled;
  std::unordered_map<const KorvaTreeViewNode*, KorvaTreeViewItem*> _containerOf;
  std::optional<Press> _press;
  NodePtr _hoveredNode;
  NodePtr _focusedNode;
};

}  // namespace Korvane::UI::Controls
