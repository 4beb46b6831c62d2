/*
 * Shows the view model's rows and turns pointer, key and drag events into selection, focus and
 * drop positions. Only rows in or next to the viewport have containers: a row change marks the
 * layout dirty, EnsureLayout sets the scroll range, and Realize reuses, recycles or makes
 * containers. Lookups by node or position run a pending layout first, so any of them may move
 * containers. One press record follows a pointer until release and decides between click, pan,
 * drag and context menu. Focus, hover and drop looks are remembered by node, so a row that scrolls
 * back in gets them again.
 */
#include "UI.Controls/TreeView/KorvaTreeViewList.h"

#include <QAbstractButton>

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStaticText>

#include "AppLogic/UI.Controls/KeyboardHelper.h"
#include "Platform.UI/InputAdaptor.h"
#include "Platform.UI/VisualStateManager.h"

namespace Korvane::UI::Controls {

using Platform::AppModel::HasButton;
using Platform::AppModel::PointerAction;
using Platform::AppModel::PointerButtons;
using Platform::AppModel::PointerDeviceType;
using Platform::AppModel::PointerEvent;
using Platform::AppModel::VirtualKey;
using Platform::UI::InputAdaptor;
using Platform::UI::VisualStateManager;

namespace {

// One operation for all lists in the process. While it is empty, OnDragItemsStarting runs the real
// QDrag::exec.
std::function<Qt::DropAction(QDrag&)>& DragOperation() {
  static std::function<Qt::DropAction(QDrag&)> operation;
  return operation;
}

constexpr int kDragImageOffset = 12;
constexpr qreal kDragImageOpacity = 0.7;

// The dragged row, see-through, so what lies under it still shows.
QPixmap DragImage(const QPixmap& row) {
  // Same pixel size and ratio as the grabbed row, so the row is copied pixel for pixel and only
  // its opacity changes.
  QPixmap image(row.size());
  image.setDevicePixelRatio(row.devicePixelRatio());
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setOpacity(kDragImageOpacity);
  painter.drawPixmap(0, 0, row);
  return image;
}

// The default row content. Its text is plain (a node's name is never markup) and laid out once per
// text rather than on every paint: rows repaint far more often than they are re-bound.
class RowLabel : public QLabel {
public:
  explicit RowLabel(QWidget* parent) : QLabel(parent) {
    setObjectName("ContentLabel");
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    // The text is drawn through the static layout and not by QLabel, so the layout needs the plain
    // format too; by default it would detect markup by itself.
    _layout.setTextFormat(Qt::PlainText);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    // A new text or font makes the layout stale. A new colour does not, as the pen is set on each
    // paint.
    if (_layout.text() != text() || _layoutFont != font()) {
      _layout.setText(text());
      _layoutFont = font();
      _layout.prepare(QTransform(), _layoutFont);
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QSizeF size = _layout.size();
    // Right-to-left text ends at the right edge: 60 pixels of text in a label 200 wide start at
    // 140.
    const double x = layoutDirection() == Qt::RightToLeft ? width() - size.width() : 0;
    painter.drawStaticText(QPointF(x, (height() - size.height()) / 2), _layout);
  }

private:
  QStaticText _layout;
  QFont _layoutFont;
};

KorvaTreeViewItemTemplate LabelTemplate() {
  return {[](QWidget* parent) { return new RowLabel(parent); },
          [](QWidget* content, const std::shared_ptr<KorvaTreeViewNode>& node) {
            // The cast relies on the content coming from the create function above. Both travel in
            // one template, so they are replaced together.
            static_cast<QLabel*>(content)->setText(QString::fromStdString(node->GetContentAsString()));
          }};
}

QString StateName(DragOverVisualState state) {
  switch (state) {
    case DragOverVisualState::DraggedOver: return KorvaTreeViewItem::kStateDraggedOver;
    case DragOverVisualState::DraggedOverTop: return KorvaTreeViewItem::kStateDraggedOverTop;
    case DragOverVisualState::DraggedOverBottom: return KorvaTreeViewItem::kStateDraggedOverBottom;
    case DragOverVisualState::NotDragOver: break;
  }
  // Also the answer for a value outside the enumeration, so a row falls back to showing no drop
  // mark.
  return KorvaTreeViewItem::kStateNotDragOver;
}

}  // namespace

#if KORVANE_INTERNAL_BUILD
void KorvaTreeViewList::SetDragOperationForTesting(std::function<Qt::DropAction(QDrag&)> operation) {
  // Applies to later drags of every list. Passing an empty function brings the real drag back.
  DragOperation() = std::move(operation);
}
#endif

KorvaTreeViewList::KorvaTreeViewList(QWidget* parent)
    : QAbstractScrollArea(parent), _listViewModel(std::make_unique<KorvaTreeViewListViewModel>()),
      _itemTemplate(LabelTemplate()) {
  setObjectName("ListControl");
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  // Without tracking, moves would arrive only while a button is down, and rows would show no
  // hover. The next line asks the same for pens.
  viewport()->setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_TabletTracking);
  verticalScrollBar()->setSingleStep(kRowHeight);
  // Rows can change many times in one go, so the handler only marks the layout dirty and queues a
  // single pass.
  _rowsChanged = _listViewModel->RowsChanged.Subscribe([this](auto&) { OnVectorChanged(); });
}

KorvaTreeViewList::~KorvaTreeViewList() {
  // The rows' events must not reach containers that are going.
  _listViewModel->SetOwners(nullptr, nullptr);
  // Ends the subscription while the view model still exists, so no row change can call into a list
  // that is being destroyed.
  _rowsChanged.Reset();
}

void KorvaTreeViewList::SetItemTemplate(KorvaTreeViewItemTemplate itemTemplate) {
  // A template without a create function is dropped whole, its bind included, in favour of the
  // plain label.
  _itemTemplate = itemTemplate.create ? std::move(itemTemplate) : LabelTemplate();
  // Containers made with the old template go; the next layout makes new ones.
  for (auto* container : _realized) container->deleteLater();
  for (auto* container : _recycled) container->deleteLater();
  // The containers are deleted later, so all three collections must forget them now, or a lookup
  // or the next layout would hand one out again.
  _realized.clear();
  _recycled.clear();
  _containerOf.clear();
  _dirty = true;
  ScheduleLayout();
}

// --- Layout

void KorvaTreeViewList::OnVectorChanged() {
  _dirty = true;
  ScheduleLayout();
}

void KorvaTreeViewList::ScheduleLayout() {
  // Any number of changes before the next turn of the event loop share one queued call. If a
  // lookup has laid out in the meantime, that call finds nothing dirty and returns.
  if (_layoutQueued) return;
  _layoutQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the layout, so a change that arrives during it can queue another pass.
        _layoutQueued = false;
        EnsureLayout();
      },
      Qt::QueuedConnection);
}

void KorvaTreeViewList::EnsureLayout() {
  if (!_dirty || _inLayout) return;
  // Counted in 64 bits, because rows times height can exceed an int in a very long list.
  const std::int64_t total = std::int64_t(_listViewModel->Count()) * kRowHeight;
  // The scroll bar shows exactly when the rows overflow, decided here: the scroll area would show
  // or hide it a turn later, and the viewport's resize would then lay out and paint the rows again.
  const auto barPolicy = total > viewport()->height() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (verticalScrollBarPolicy() != barPolicy) {
    // Changing the policy can resize the viewport and bring resizeEvent back here. The guard turns
    // that inner call away, and this one goes on with the new size.
    _inLayout = true;
    setVerticalScrollBarPolicy(barPolicy);
    _inLayout = false;
  }
  // Cleared before the steps below, so a lookup made during them does not start a second layout,
  // and a change made during them stays marked for the next one.
  _dirty = false;
  // Read again, since switching the scroll bar may have changed the viewport.
  const int viewportHeight = viewport()->height();
  verticalScrollBar()->setPageStep(viewportHeight);
  // The range is what does not fit: 1000 pixels of rows in a viewport of 300 scroll from 0 to 700,
  // and rows that all fit give 0.
  verticalScrollBar()->setRange(0, static_cast<int>(std::max<std::int64_t>(0, total - viewportHeight)));
  // Must follow setRange, because the bar clamps values to its range and would cut the saved
  // position down to an old, shorter one.
  if (_restoreScroll && _scrollPosition && isVisible()) {
    _restoreScroll = false;
    verticalScrollBar()->setValue(*_scrollPosition);
  }
  // Called even if the bar did not move, as the rows themselves may have changed.
  Realize();
}

KorvaTreeViewItem* KorvaTreeViewList::TakeContainer() {
  if (!_recycled.empty()) {
    // A recycled container keeps the content widget it was made with, so taking one saves the
    // template's create call.
    auto* container = _recycled.back();
    _recycled.pop_back();
    return container;
  }
  auto* container = new KorvaTreeViewItem(_itemTemplate, viewport());
  // Polished now, by the change that needs the row, rather than in some later turn of the loop.
  container->ensurePolished();
  return container;
}

void KorvaTreeViewList::Realize() {
  const std::uint32_t count = _listViewModel->Count();
  const int offset = verticalScrollBar()->value();
  const int height = viewport()->height();
  // With rows of 32 pixels, offset 100 and height 200, first is 3 and end is 300 / 32 + 1 = 10, so
  // rows 3 to 9 are made. Both are capped at the count, which gives no rows for an empty list.
  const std::uint32_t first = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(offset / kRowHeight));
  const std::uint32_t end =
      std::min<std::uint32_t>(count, static_cast<std::uint32_t>((std::int64_t(offset) + height) / kRowHeight + 1));

  // The old map is taken apart: rows still on screen claim their containers from it, and what is
  // left over has scrolled away or gone.
  std::unordered_map<const KorvaTreeViewNode*, KorvaTreeViewItem*> previous = std::move(_containerOf);
  _containerOf.clear();
  std::vector<NodePtr> nodes;
  nodes.reserve(end - first);
  for (std::uint32_t row = first; row < end; ++row) nodes.push_back(_listViewModel->GetNodeAt(row));
  std::vector<KorvaTreeViewItem*> next(nodes.size(), nullptr);
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (auto it = previous.find(nodes[i].get()); it != previous.end()) {
      // Keeping the same container for the same node avoids binding its content again and
      // preserves a long press in progress.
      next[i] = it->second;
      previous.erase(it);
    }
  // Containers of rows gone from the screen wait in the recycle queue, parked above the viewport
  // rather than hidden: hiding a row's parts and showing them again costs more than the layout.
  for (auto& [node, container] : previous) {
    // Unbinding also cancels a pending long press, so a parked container cannot report a hold.
    container->BindNode(nullptr);
    container->move(0, -2 * kRowHeight);
    _recycled.push_back(container);
  }
  const int width = viewport()->width();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!next[i]) next[i] = TakeContainer();
    // The looks are set before the container is moved and shown, so a recycled one does not appear
    // with its former row's state.
    PrepareContainerForItem(next[i], nodes[i]);
    _containerOf.emplace(nodes[i].get(), next[i]);
    // Viewport position: row 5 of 32 pixels at offset 100 lies at y 60. A first row that is partly
    // scrolled out gets a negative y.
    next[i]->setGeometry(0, static_cast<int>((first + i) * kRowHeight) - offset, width, kRowHeight);
    next[i]->show();
  }
  // Kept in row order: entry i shows row first + i.
  _realized = std::move(next);
  _firstRealized = first;
}

// Brings every look of the row in line with the list and the model. Containers are reused, so a
// look that is not set here would carry over from the row shown before.
void KorvaTreeViewList::PrepareContainerForItem(KorvaTreeViewItem* container, const NodePtr& node) {
  // A container that already shows the node is not bound again, so a changed content text does not
  // reach it through this call.
  if (container->TreeNode() != node) container->BindNode(node);
  // Asking for a selected node matters: PrepareNodeForDrag selects an unselected one, and that
  // would change the selection in the middle of a layout.
  const bool held = _press && _press->held && !_press->dragStarted && !_press->panning && _press->node == node &&
                    IsSelected(node.get());
  QString state = KorvaTreeViewItem::kStateNotDragOver;
  // Gathers the indentation, glyph and indicator changes, so the row's parts are updated once and
  // not after each setter.
  container->BatchTemplateSettings([&] {
    container->SetIsExpanded(node->IsExpanded());
    container->SetGlyphIsEnabled(node->HasChildren());
    container->ApplyGlyphVisibility();
    container->UpdateIndentation(node->Depth());
    container->UpdateVisualForItem(_listViewModel->GetSelectionState(node.get()));
    container->SetIsFocusedRow(node == _focusedNode);
    container->SetPointerOver(node == _hoveredNode);
    container->SetIsDragging(_isDraggingTreeNode && IsSelected(node.get()));
    // The row a finger or pen holds keeps its prepared look through a relayout: its next move drags.
    if (!held) container->UpdateCellForDragging(false);
    // The drop line comes before the parent highlight: a node that is both shows the line's state.
    if (node == _itemWithDragVisualState && !_dragVisualStateName.isEmpty()) {
      state = _dragVisualStateName;
      container->SetDragOverIndicatorLeft(_dragIndicatorLeft);
    } else if (node == _itemWithDropParentHighlight && _parentHighlightShown) {
      state = KorvaTreeViewItem::kStateDraggedOver;
    }
  });
  // Compared with the state the row keeps, which spares a call to the visual state manager for the
  // many rows that have no drop mark.
  if (container->DragOverState() != state) VisualStateManager::GoToState(container, state, false);
  // A held row that comes back in another container gets the prepared look there too.
  if (held) PrepareNodeForDrag(container, node);
}

// Scrolling places the containers anew from the bar's value, so the distance moved is not needed.
void KorvaTreeViewList::scrollContentsBy(int, int) { Realize(); }

void KorvaTreeViewList::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  _dirty = true;
  // Laid out at once and not queued, so the rows fit the new size before the next paint.
  EnsureLayout();
}

void KorvaTreeViewList::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  // Set only if the list was hidden before. EnsureLayout then puts the saved position back after
  // it has set the range.
  if (_scrollPosition) _restoreScroll = true;
  _dirty = true;
  EnsureLayout();
}

void KorvaTreeViewList::hideEvent(QHideEvent* event) {
  // Saved because rows may go while the list is hidden, and a shorter range would then pull the
  // bar back.
  _scrollPosition = verticalScrollBar()->value();
  QAbstractScrollArea::hideEvent(event);
}

void KorvaTreeViewList::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
      event->type() == QEvent::ThemeChange) {
    // Row colours are worked out from the palette and accent when a state is applied, so the state
    // is applied again. Recycled containers are left alone; they get theirs when next prepared.
    for (auto* container : _realized)
      if (container->TreeNode()) container->UpdateVisual(_listViewModel->GetSelectionState(container->TreeNode().get()));
  }
}

// --- Lookups

KorvaTreeViewList::NodePtr KorvaTreeViewList::NodeFromContainer(const QWidget* container) const {
  auto* item = qobject_cast<const KorvaTreeViewItem*>(container);
  // Rows can leave the model before the next layout, so a container may still hold a node that is
  // no longer a row; such a node counts as none.
  if (!item || !item->TreeNode() || !_listViewModel->IsRow(item->TreeNode().get())) return nullptr;
  return item->TreeNode();
}

KorvaTreeViewItem* KorvaTreeViewList::ContainerFromNode(const KorvaTreeViewNode* node) {
  if (!node) return nullptr;
  // The pending layout may give containers to other nodes. A container pointer fetched earlier is
  // therefore not sure to show the same row after this call.
  EnsureLayout();
  auto it = _containerOf.find(node);
  // Null means that the row has no container at the moment, usually because it is scrolled out. It
  // does not mean that the node is unknown.
  return it == _containerOf.end() ? nullptr : it->second;
}

std::optional<std::uint32_t> KorvaTreeViewList::RowAt(QPointF viewportPosition) {
  EnsureLayout();
  // Tested before the scroll offset is added; otherwise a point above the viewport would match a
  // row that is scrolled out.
  if (viewportPosition.y() < 0) return std::nullopt;
  const double y = viewportPosition.y() + verticalScrollBar()->value();
  // Only the height counts: y 20 at scroll position 100 is 120, which is row 3 when rows are 32
  // high.
  const auto row = static_cast<std::int64_t>(y / kRowHeight);
  if (row >= _listViewModel->Count()) return std::nullopt;
  return static_cast<std::uint32_t>(row);
}

bool KorvaTreeViewList::IsControlPressed() const { return KeyboardHelper::IsControlDown(); }
bool KorvaTreeViewList::IsShiftPressed() const { return KeyboardHelper::IsShiftDown(); }

void KorvaTreeViewList::ScrollIntoView(const NodePtr& node) {
  EnsureLayout();
  std::int64_t row = -1;
  if (!node || !_listViewModel->IndexOfNode(node.get(), row)) return;
  const int top = static_cast<int>(row * kRowHeight);
  const int value = verticalScrollBar()->value();
  // Scrolls no further than needed. With rows of 32 in a viewport of 200 at position 0, row 9 ends
  // at 320, so the bar goes to 120; a row already in full view moves nothing.
  if (top < value) verticalScrollBar()->setValue(top);
  else if (top + kRowHeight > value + viewport()->height()) verticalScrollBar()->setValue(top + kRowHeight - viewport()->height());
}

bool KorvaTreeViewList::FocusNode(const NodePtr& node) {
  if (!node || !_listViewModel->IsRow(node.get())) return false;
  // Set before scrolling, because the scroll may make the row's container, and
  // PrepareContainerForItem reads the focused node from here.
  _focusedNode = node;
  for (auto* container : _realized) container->SetIsFocusedRow(container->TreeNode() == node);
  ScrollIntoView(node);
  // Keyboard focus stays with the list. The focused row is only a mark, and keyPressEvent passes
  // keys on to it.
  setFocus(Qt::OtherFocusReason);
  return true;
}

// --- Selection rules

void KorvaTreeViewList::SelectOrDeselectItem(const NodePtr& node, PointerDeviceType deviceType, bool forceAdditive,
                                             bool secondary) {
  // Collects the device, modifier keys and current selection; the rule itself lives in
  // DecidePointerSelection, and only its answer is carried out here.
  auto decision = DecidePointerSelection({deviceType, IsControlPressed(), IsShiftPressed(),
                                          _touchAndPencilAdditiveSelection, forceAdditive, secondary,
                                          IsSelected(node.get())});
  _listViewModel->SelectNode(node, decision.select, decision.clearOthers);
}

void KorvaTreeViewList::OnItemClick(const NodePtr& node) {
  if (_selectionMode == TreeViewSelectionMode::None || !node) return;
  // Cleared before the decision is made, so in this mode the clicked row goes in as not selected,
  // even if it was.
  if (_selectionMode == TreeViewSelectionMode::Single) _listViewModel->ClearSelected();
  if (!IsShiftPressed()) {
    SelectOrDeselectItem(node, _lastPointerDeviceType, _forceAdditiveSelection, false);
    return;
  }
  // A shift click on a selected row leaves the selection as it is.
  if (IsSelected(node.get())) return;
  const std::int64_t row = FlatIndex(node.get());
  if (row < 0) return;
  // The callback lets the search ask for the selection by row number. The clicked row is not
  // selected at this point.
  const std::int64_t anchor = FindShiftRangeAnchor(row, _listViewModel->Count(), [this](std::int64_t r) {
    return IsSelected(_listViewModel->GetNodeAt(static_cast<std::uint32_t>(r)).get());
  });
  std::vector<NodePtr> range;
  // Both ends are included and the anchor may lie on either side: a click on row 3 with anchor 6
  // takes rows 3, 4, 5 and 6.
  for (std::int64_t r = std::min(row, anchor); r <= std::max(row, anchor); ++r)
    range.push_back(_listViewModel->GetNodeAt(static_cast<std::uint32_t>(r)));
  _listViewModel->SelectNodes(range, true, false);
}

// --- Pointer input

bool KorvaTreeViewList::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Leave: {
      // Handlers of a click may destroy the list, and a drag runs its own event loop in here, so
      // the list is checked after each pointer.
      QPointer<KorvaTreeViewList> self(this);
      for (const PointerEvent& pointer : InputAdaptor::PointerEventsOf(*event)) {
        OnPointer(pointer);
        if (!self) return true;
      }
      event->accept();
      // Pointer events end here. Accepting a tablet event also keeps Qt from sending a mouse event
      // made from it, which would count the press twice. Leave goes on to the base class as well.
      return event->type() != QEvent::Leave || QAbstractScrollArea::viewportEvent(event);
    }
    default: return QAbstractScrollArea::viewportEvent(event);
  }
}

void KorvaTreeViewList::OnPointer(const PointerEvent& e) {
  switch (e.action) {
    case PointerAction::Pressed: OnPointerPressed(e); break;
    case PointerAction::Moved: OnPointerMoved(e); break;
    case PointerAction::Released: OnPointerReleased(e); break;
    case PointerAction::Cancelled:
      if (_press)
        if (auto* container = ContainerFromNode(_press->node.get())) container->OnPointerCanceled();
      // With the record gone, a later release of this pointer does nothing: no click, no menu and
      // no selection.
      _press.reset();
      break;
    case PointerAction::Exited: SetHoveredNode(nullptr); break;
  }
}

void KorvaTreeViewList::OnPointerPressed(const PointerEvent& e) {
  _lastPointerDeviceType = e.device;
  if (_press) return;  // one pointer at a time
  const QPointF position(e.position.x, e.position.y);
  auto row = RowAt(position);
  if (!row) {
    // Only the left button counts as a press on the empty area.
    if (HasButton(e.buttons, PointerButtons::Left) && EmptyAreaPressed.HasHandlers()) EmptyAreaPressed.Raise(*this);
    return;
  }
  Press press;
  press.pointerId = e.id;
  press.device = e.device;
  press.start = position;
  // The node is kept and not the row number, since rows may be added or removed before the
  // release.
  press.node = _listViewModel->GetNodeAt(*row);
  press.secondaryButton =
      HasButton(e.buttons, PointerButtons::Right) && !HasButton(e.buttons, PointerButtons::Left);
  // A pan is computed from this position and the start point, so rounding does not add up from
  // move to move.
  press.startScroll = verticalScrollBar()->value();
  auto* container = ContainerFromNode(press.node.get());
  press.onChevron = container && container->IsOnChevron(container->mapFrom(viewport(), position.toPoint()));
  if (container && !press.secondaryButton && !press.onChevron)
    press.contentButton = container->ContentButtonAt(container->mapFrom(viewport(), position.toPoint()));
  if (press.contentButton) {
    // Rows are transparent to the mouse, so the button gets no events of its own; the list shows
    // it pressed here and clicks it on release. Such a press neither focuses nor selects the row.
    press.contentButton->setDown(true);
    _press = press;
    return;
  }
  // Stored before FocusNode, which may scroll and prepare containers, and that step reads the
  // press.
  _press = press;
  FocusNode(press.node);
  if (!container) return;
  // The chevron acts on the press, and the release then skips the click. Other presses may start
  // the row's long-press timer.
  if (press.onChevron && !press.secondaryButton) container->OnChevronPressed();
  else container->OnPointerPressed(e);
}

void KorvaTreeViewList::SetHoveredNode(const NodePtr& node) {
  if (node == _hoveredNode) return;
  if (auto* old = _hoveredNode ? ContainerFromNode(_hoveredNode.get()) : nullptr) old->SetPointerOver(false);
  // The node is remembered even if it has no container, and PrepareContainerForItem shows the
  // hover when the row appears.
  _hoveredNode = node;
  if (auto* now = node ? ContainerFromNode(node.get()) : nullptr) now->SetPointerOver(true);
}

void KorvaTreeViewList::OnPointerMoved(const PointerEvent& e) {
  const QPointF position(e.position.x, e.position.y);
  if (!_press) {
    // Pen and mouse hover; a finger does not.
    if (e.device == PointerDeviceType::Touch) return;
    auto row = RowAt(position);
    SetHoveredNode(row ? _listViewModel->GetNodeAt(*row) : nullptr);
    return;
  }
  if (e.id != _press->pointerId) return;
  if (_press->contentButton) return;
  if (_press->panning) {
    // The rows follow the finger: moving up by 40 from scroll position 100 gives 140. The scroll
    // bar keeps the value in its range.
    verticalScrollBar()->setValue(_press->startScroll - static_cast<int>(position.y() - _press->start.y()));
    return;
  }
  // Small movements do not count. The distance is the sum of both directions, so 3 across and 4
  // down make 7.
  if (_press->dragStarted || (position - _press->start).manhattanLength() < QApplication::startDragDistance()) return;
  auto* container = ContainerFromNode(_press->node.get());
  if (_press->onChevron || _press->secondaryButton || _press->moved) {
    // Such a press can become neither drag nor pan. Once it has moved this far, its release does
    // nothing either, so sliding off cancels it.
    _press->moved = true;
    return;
  }
  if (e.device == PointerDeviceType::Mouse) {
    if (!HasButton(e.buttons, PointerButtons::Left)) return;
    // Set before the call, which may refuse the drag and leave the press in place; the release
    // then still does not count as a click. A drag that does start drops the press record and runs
    // until the drop, so nothing may follow the call here.
    _press->dragStarted = true;
    OnDragItemsStarting(_press->node, viewport()->mapTo(this, position.toPoint()));
  } else if (container && container->IsPreparedForDrag()) {
    // Touch and pen get here only after the hold has put the row in its prepared look; without it
    // the same move is a pan.
    _press->dragStarted = true;
    OnDragItemsStarting(_press->node, viewport()->mapTo(this, position.toPoint()));
  } else {
    // Moved before the hold: a pan, which ends the wait for a drag.
    _press->panning = true;
    if (container) container->OnDirectManipulationStarted();
    // The first step is applied at once, so the distance covered before the threshold is not lost.
    verticalScrollBar()->setValue(_press->startScroll - static_cast<int>(position.y() - _press->start.y()));
  }
}

void KorvaTreeViewList::OnPointerReleased(const PointerEvent& e) {
  if (!_press || e.id != _press->pointerId) return;
  // Taken out of the member first, because the handlers below may lay out, open a menu or receive
  // a new press.
  Press press = std::move(*_press);
  _press.reset();
  if (press.contentButton) {
    QAbstractButton* button = press.contentButton;
    button->setDown(false);
    const QPoint at = button->mapFrom(viewport(), QPointF(e.position.x, e.position.y).toPoint());
    // As with an ordinary button, letting go outside it cancels the click.
    if (button->rect().contains(at)) button->click();
    return;
  }
  if (auto* container = ContainerFromNode(press.node.get())) container->OnPointerReleased(e);
  if (press.dragStarted || press.panning || press.moved) return;
  const QPointF position(e.position.x, e.position.y);
  // A finger or pen that held the row and did not move asks for the context menu, just as the
  // right button does.
  if (press.secondaryButton || (press.device != PointerDeviceType::Mouse && press.held)) {
    RightTapped.Raise({press.node, viewport()->mapTo(this, position.toPoint()), press.device, press.onChevron});
    return;
  }
  if (press.onChevron) return;
  // The selection is updated before the event is raised, so ItemClick handlers see the new one.
  OnItemClick(press.node);
  ItemClick.Raise(press.node);
}

// --- Keys

void KorvaTreeViewList::keyPressEvent(QKeyEvent* event) {
  auto key = InputAdaptor::KeyEventOf(*event);
  if (!key) return QAbstractScrollArea::keyPressEvent(event);
  if (_focusedNode && _listViewModel->IsRow(_focusedNode.get())) {
    // Only rows on or near the screen have a container, so the focused row is brought back into
    // view before it is offered the key.
    ScrollIntoView(_focusedNode);
    if (auto* container = ContainerFromNode(_focusedNode.get()); container && container->OnKeyDown(*key)) {
      event->accept();
      return;
    }
  }
  // The list's own navigation.
  const std::int64_t count = _listViewModel->Count();
  if (count == 0) return QAbstractScrollArea::keyPressEvent(event);
  // With no focused row this is -1: Down then leads to row 0, and Up is sent there too.
  std::int64_t row = _focusedNode ? FlatIndex(_focusedNode.get()) : -1;
  // At least one row, so the page keys still move in a viewport lower than a row.
  const std::int64_t page = std::max(1, viewport()->height() / kRowHeight);
  switch (key->key) {
    case VirtualKey::Up: row = row < 0 ? 0 : row - 1; break;
    case VirtualKey::Down: row = row + 1; break;
    case VirtualKey::PageUp: row -= page; break;
    case VirtualKey::PageDown: row += page; break;
    case VirtualKey::Home: row = 0; break;
    case VirtualKey::End: row = count - 1; break;
    default: return QAbstractScrollArea::keyPressEvent(event);
  }
  // Clamping keeps steps past either end on the first or last row: in a list of 10, PageDown from
  // row 8 ends on row 9.
  FocusNode(_listViewModel->GetNodeAt(static_cast<std::uint32_t>(std::clamp<std::int64_t>(row, 0, count - 1))));
  event->accept();
}

void KorvaTreeViewList::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The focus rectangle depends on where the window's focus is, which the rows are not told, so
  // they are repainted here and when focus is lost.
  for (auto* container : _realized) container->update();
}

void KorvaTreeViewList::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  for (auto* container : _realized) container->update();
}

// --- Drag and drop

void KorvaTreeViewList::PrepareNodeForDrag(KorvaTreeViewItem* row, const NodePtr& node) {
  if (!row || row->IsPreparedForDrag()) return;
  // A drag carries the selection, so a row that is not part of it is first put through the
  // selection rules as a secondary press.
  if (!IsSelected(node.get())) SelectOrDeselectItem(node, _lastPointerDeviceType, _forceAdditiveSelection, true);
  QStringList texts;
  int count = 0;
  for (const auto& selected : _listViewModel->SelectedNodes()) {
    auto parent = selected->Parent();
    // A node whose parent is selected goes along with it and is not listed: a selected parent with
    // two selected children gives one name and a count of 1.
    if (parent && IsSelected(parent.get())) continue;
    texts.append(QString::fromStdString(selected->GetContentAsString()));
    ++count;
  }
  row->TreeViewItemTemplateSettings().SetDragItemsText(texts.join(", "));
  row->TreeViewItemTemplateSettings().SetDragItemsCount(count);
  // Shown last, when the names and the count are already in place.
  row->UpdateCellForDragging(true);
}

void KorvaTreeViewList::OnItemHeld(KorvaTreeViewItem* row, const NodePtr& node) {
  // Noted on the press, so a release without a move opens the context menu, and a relayout can
  // give the look back.
  if (_press && _press->node == node) _press->held = true;
  PrepareNodeForDrag(row, node);
}

bool KorvaTreeViewList::IsOwnDrag(const QMimeData* data) const {
  // The payload is this list's address written as a number. It is only compared, so a drag from
  // another list does not match and is treated as foreign.
  return _isDraggingTreeNode && data && data->hasFormat(kDragMimeType) &&
         data->data(kDragMimeType) == QByteArray::number(reinterpret_cast<quintptr>(this));
}

void KorvaTreeViewList::OnDragItemsStarting(const NodePtr& node, QPointF position) {
  auto* row = ContainerFromNode(node.get());
  if (!_canDragItems || _isDraggingTreeNode || !row) {
    // A refused drag must not leave the row in its prepared look.
    if (row) row->UpdateCellForDragging(false);
    return;
  }
  // Set before anything is raised, so that a second drag cannot start from a handler or from
  // within the drag's event loop.
  _isDraggingTreeNode = true;
  _dragStartPositionInParent = position;
  _lastDragOverAccepted = false;
  PrepareNodeForDrag(row, node);
  // The drag shows the row in its prepared look: the count and the dragged names.
  const QPixmap image = DragImage(row->grab());
  row->UpdateCellForDragging(false);
  // The drag takes over the pointer, so the press ends here. The node parameter refers into this
  // record and must not be used below.
  _press.reset();

  DragItemsStartingEventArgs args{_listViewModel->SelectedNodes(), false};
  for (const auto& selected : args.Items)
    if (auto* container = ContainerFromNode(selected.get())) container->SetIsDragging(true);
  DragItemsStarting.Raise(*this, args);
  if (args.Cancel) {
    // A cancelled drag goes through the same clean-up as a finished one. Ignore keeps
    // DropCompleted from being raised.
    OnDropCompleted(Qt::IgnoreAction);
    return;
  }
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  data->setData(kDragMimeType, QByteArray::number(reinterpret_cast<quintptr>(this)));
  drag->setMimeData(data);
  drag->setPixmap(image);
  // Beside and below the pointer by more than a row: the row it is over and the drop line stay in sight.
  drag->setHotSpot(QPoint(-kDragImageOffset, -(kRowHeight + kDragImageOffset)));
  QPointer<KorvaTreeViewList> self(this);
  // Returns only when the drag is over. Events are handled meanwhile, dragMoveEvent and dropEvent
  // of this list included, and the list may be destroyed.
  const Qt::DropAction result = DragOperation() ? DragOperation()(*drag) : drag->exec(Qt::MoveAction);
  if (!self) return;
  drag->deleteLater();
  OnDropCompleted(result);
}

void KorvaTreeViewList::OnDropCompleted(Qt::DropAction result) {
  // Cleared first, so a row prepared from here on is no longer drawn as dragged.
  _isDraggingTreeNode = false;
  CleanUpVisualStates();
  _dragHoveredNode = nullptr;
  for (auto* container : _realized) container->SetIsDragging(false);
  // The list moves no node itself; it only reports that a drop was accepted. Raised last, when the
  // rows already look normal again.
  if (result != Qt::IgnoreAction && DropCompleted.HasHandlers()) DropCompleted.Raise(*this);
}

void KorvaTreeViewList::SetVisualState(const NodePtr& node, const QString& state) {
  // A row without a container is skipped. Its state comes from the remembered fields when it is
  // next prepared.
  if (auto* container = node ? ContainerFromNode(node.get()) : nullptr) VisualStateManager::GoToState(container, state, false);
}

void KorvaTreeViewList::CleanUpVisualStates() {
  SetVisualState(_itemWithDragVisualState, KorvaTreeViewItem::kStateNotDragOver);
  SetVisualState(_itemWithDropParentHighlight, KorvaTreeViewItem::kStateNotDragOver);
  // The nodes themselves stay set. Without a state name or the highlight flag
  // PrepareContainerForItem ignores them, and dragMoveEvent can still see which row was marked
  // last.
  _dragVisualStateName.clear();
  _parentHighlightShown = false;
}

void KorvaTreeViewList::ApplyDropPosition(const DropPosition& position) {
  // Overwrites the remembered nodes, so callers run CleanUpVisualStates first; otherwise the rows
  // marked before would keep their looks.
  _itemWithDragVisualState = position.visualRow ? _listViewModel->GetNodeAt(*position.visualRow) : nullptr;
  _itemWithDropParentHighlight =
      position.parentHighlightRow ? _listViewModel->GetNodeAt(*position.parentHighlightRow) : nullptr;
  if (_itemWithDragVisualState) {
    // Name and offset are kept besides being applied, so the mark survives when the row scrolls
    // out and returns in another container.
    _dragVisualStateName = StateName(position.visualState);
    _dragIndicatorLeft = position.indicatorLeft;
    if (auto* container = ContainerFromNode(_itemWithDragVisualState.get())) {
      container->SetDragOverIndicatorLeft(position.indicatorLeft);
      VisualStateManager::GoToState(container, _dragVisualStateName, false);
    }
  }
  if (_itemWithDropParentHighlight) {
    _parentHighlightShown = true;
    SetVisualState(_itemWithDropParentHighlight, KorvaTreeViewItem::kStateDraggedOver);
  }
  _listViewModel->SetInsertationMode(static_cast<std::int32_t>(position.mode));
  // The insertion place is left in the view model, where dropEvent looks for the reference to tell
  // whether there is somewhere to drop.
  _listViewModel->SetInsertationReferenceItem(position.reference);
}

void KorvaTreeViewList::dragEnterEvent(QDragEnterEvent* event) {
  // Everything is let in, because Qt sends no move events for a drag that was refused on entry.
  // The real answer is given for each move.
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void KorvaTreeViewList::dragMoveEvent(QDragMoveEvent* event) {
  EnsureLayout();
  const bool own = IsOwnDrag(event->mimeData());
  const QPointF position = event->position();
  const QPointF inList = viewport()->mapTo(this, position.toPoint());
  const auto row = RowAt(position);
  const NodePtr node = row ? _listViewModel->GetNodeAt(*row) : nullptr;
  if (node != _dragHoveredNode) {
    // Foreign drags are announced to handlers per node, so the old node gets its leave before the
    // new one gets a drag-over. The list's own drag only resets the mark.
    if (_dragHoveredNode && !own) {
      KorvaTreeViewDragEventArgs leave{inList, event->mimeData()};
      ItemDragLeave.Raise(_dragHoveredNode, leave);
      CleanUpVisualStates();
    } else {
      SetVisualState(_itemWithDragVisualState, KorvaTreeViewItem::kStateNotDragOver);
    }
    _dragHoveredNode = node;
  }
  // Reset on each move, so the paths that return early leave the last position as not accepted.
  _lastDragOverAccepted = false;
  if (!row) {
    // Over the list below the rows (or above them): after the last row, or before the first.
    auto drop = ComputeListDropPosition(*_listViewModel, inList.y());
    if (!drop) return event->ignore();
    CleanUpVisualStates();
    ApplyDropPosition(*drop);
    _lastDragOverAccepted = true;
    event->setDropAction(Qt::MoveAction);
    return event->accept();
  }
  KorvaTreeViewDragEventArgs args{inList, event->mimeData()};
  // Handlers see a foreign drag before the list does. If they mark it handled, their operation is
  // the answer and no drop position is computed.
  if (!own) ItemDragOver.Raise(node, args);
  if (args.Handled) {
    if (args.AcceptedOperation == Qt::IgnoreAction) return event->ignore();
    event->setDropAction(args.AcceptedOperation);
    return event->accept();
  }
  std::optional<std::uint32_t> previousVisualRow;
  // Looked up before the new position replaces the marked node. A node that is no longer a row
  // leaves the value empty.
  if (std::int64_t index = -1; _itemWithDragVisualState && _listViewModel->IndexOfNode(_itemWithDragVisualState.get(), index))
    previousVisualRow = static_cast<std::uint32_t>(index);
  // Distance from the top of the row: y 20 at scroll position 100, over row 3 of 32 pixels, is 120
  // - 96 = 24.
  const double yInRow = position.y() + verticalScrollBar()->value() - double(*row) * kRowHeight;
  DropPosition drop = ComputeRowDropPosition(
      *_listViewModel,
      {*row, yInRow, double(kRowHeight), own, inList.x(), _dragStartPositionInParent.x(), previousVisualRow});
  CleanUpVisualStates();
  ApplyDropPosition(drop);
  // The computation may shift the point from which sideways movement is measured, so its result is
  // kept for the next move.
  _dragStartPositionInParent.setX(drop.dragStartX);
  if (drop.acceptAsMove) {
    _lastDragOverAccepted = true;
    event->setDropAction(Qt::MoveAction);
    return event->accept();
  }
  // Where the list's own rules do not allow a move, a foreign drag can still be accepted with the
  // operation its handler chose.
  if (!own && args.AcceptedOperation != Qt::IgnoreAction) {
    event->setDropAction(args.AcceptedOperation);
    return event->accept();
  }
  event->ignore();
}

void KorvaTreeViewList::dragLeaveEvent(QDragLeaveEvent* event) {
  // The list's own drag raises no leave event, only the marks are removed.
  if (_dragHoveredNode && !_isDraggingTreeNode) {
    KorvaTreeViewDragEventArgs leave{};
    ItemDragLeave.Raise(_dragHoveredNode, leave);
  }
  _dragHoveredNode = nullptr;
  CleanUpVisualStates();
  QAbstractScrollArea::dragLeaveEvent(event);
}

void KorvaTreeViewList::dropEvent(QDropEvent* event) {
  const bool own = IsOwnDrag(event->mimeData());
  _dragHoveredNode = nullptr;
  if (own) {
    // Accepting is all that is done here. It ends the drag in OnDragItemsStarting with a move, and
    // OnDropCompleted then raises DropCompleted.
    if (_lastDragOverAccepted && _listViewModel->InsertationReferenceItem()) {
      event->setDropAction(Qt::MoveAction);
      event->accept();
    } else {
      event->ignore();
    }
    return;
  }
  const auto row = RowAt(event->position());
  // A foreign drop needs a row to land on, since ItemDrop is raised for a node.
  if (!row) return event->ignore();
  KorvaTreeViewDragEventArgs args{viewport()->mapTo(this, event->position().toPoint()), event->mimeData()};
  ItemDrop.Raise(_listViewModel->GetNodeAt(*row), args);
  CleanUpVisualStates();
  // The handler's operation is the answer given to the drag source; Ignore tells it that nothing
  // was taken.
  if (args.AcceptedOperation == Qt::IgnoreAction) return event->ignore();
  event->setDropAction(args.AcceptedOperation);
  event->accept();
}

// --- Rows' looks

void KorvaTreeViewList::NotifyContainerOfSelectionChange(const NodePtr& node, State state) {
  // Uses the map directly and not ContainerFromNode, so a selection change forces no layout. Rows
  // without a container get their state when they are prepared.
  if (auto it = _containerOf.find(node.get()); it != _containerOf.end()) it->second->UpdateVisualForItem(state);
}

void KorvaTreeViewList::UpdateContainerGlyph(const NodePtr& node) {
  auto it = _containerOf.find(node.get());
  if (it == _containerOf.end()) return;
  // Both glyphs may change when a node gains or loses its children; the batch updates the row's
  // parts once for the two.
  it->second->BatchTemplateSettings([&] {
    it->second->SetGlyphIsEnabled(node->HasChildren());
    it->second->ApplyGlyphVisibility();
  });
}

}  // namespace Korvane::UI::Controls
