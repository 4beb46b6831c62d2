/*
 * Shows the contents of a collection as floating panels on a canvas. Each non-null content is
 * wrapped in a container, which is placed when its first show event raises Loaded, stacked by
 * z-index and, if the content is draggable, moved by the pointer. OnNonModalsCollectionChanged
 * keeps _entries parallel to the collection; eventFilter receives the canvas's resizes and the
 * contents' pointer events. Adding, removing, moving or resizing a container leads to
 * UpdateInputRegion, so that input beside the panels passes through the layer.
 */
#include "Korvane/Layout/NonModalPanel.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QRegion>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Foundation/TypeName.h"
#include "Platform.UI/HitTest.h"
#include "Platform.UI/InputAdaptor.h"
#include "Platform.UI/UIHelper.h"

namespace Korvane::Layout {

namespace {

using Platform::AppModel::PointerAction;
using Platform::AppModel::PointerEvent;
using Platform::UI::UIHelper;
using UI::Controls::CollectionChange;

// Dynamic properties of the content widget; unset, the getters give Center for both alignments and
// (0, 0) for the offset.
constexpr const char* kHorizontalAlignmentProperty = "HorizontalNonModalAlignment";
constexpr const char* kVerticalAlignmentProperty = "VerticalNonModalAlignment";
constexpr const char* kInitialOffsetProperty = "InitialOffset";
// The band along a resizable content's edges that is left to the content.
constexpr double kResizeBorderBand = 10;
// Room around a panel in which its shadow is drawn and input still goes to the layer.
constexpr int kShadowRoom = 24;
const QByteArray kTranslateXProperty = "translateX";

// Takes the dynamic type, so the breadcrumb names the concrete content. The content must not be
// null: typeid on a dereferenced null pointer throws.
std::string FullTypeName(const QWidget* content) { return Foundation::QualifiedTypeName(typeid(*content)); }

bool IsMaximizable(const QWidget* content) { return qobject_cast<const MaximizableNonModalContent*>(content); }

}  // namespace

NonModalContainer::NonModalContainer(NonModalContent* child, QWidget* canvas) : QWidget(canvas), _child(child) {
  setObjectName("NonModalContainer");
  auto* layout = new QVBoxLayout(this);
  // The container follows the size its layout asks for, the child plus its margins. The placement
  // sums below rely on that when they add the margins to the content's own size.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setContentsMargins(UIHelper::Margin(child));
  layout->addWidget(child);
}

void NonModalContainer::SetCanvasLeft(double value) {
  _canvasLeft = value;
  Reposition();
}

void NonModalContainer::SetCanvasTop(double value) {
  _canvasTop = value;
  Reposition();
}

void NonModalContainer::SetTranslateX(double value) {
  _translateX = value;
  Reposition();
}

// The translation shifts the container sideways without touching _canvasLeft, so an animation
// leaves the placed position as it was.
void NonModalContainer::Reposition() {
  move(static_cast<int>(std::lround(_canvasLeft + _translateX)), static_cast<int>(std::lround(_canvasTop)));
  Moved.Raise();
}

bool NonModalContainer::event(QEvent* event) {
  bool result = QWidget::event(event);
  // Loaded comes once, on the first show, so hiding and showing again does not place the panel
  // anew. A resize is reported as a move because the input region depends on the size too.
  if (event->type() == QEvent::Show && !_isLoaded) {
    _isLoaded = true;
    Loaded.Raise();
  } else if (event->type() == QEvent::Resize) {
    Moved.Raise();
  }
  return result;
}

NonModalPanel::NonModalPanel(QWidget* parent) : QWidget(parent), _rootCanvas(new QWidget(this)) {
  setObjectName("nonModalPanel");
  _rootCanvas->setObjectName("rootCanvas");
  _rootCanvas->installEventFilter(this);
  _collectionChanged = _nonModals.VectorChanged.Subscribe(
      [this](NonModalCollection&, const UI::Controls::VectorChangedEventArgs& args) { OnNonModalsCollectionChanged(args); });
  UpdateInputRegion();
}

NonModalPanel::~NonModalPanel() {
  _collectionChanged.Reset();
  for (auto& entry : _entries)
    if (entry.container && entry.container->Child()) entry.container->Child()->removeEventFilter(this);
}

void NonModalPanel::SetHorizontalNonModalAlignment(QWidget* element, HorizontalNonModalAlignment value) {
  element->setProperty(kHorizontalAlignmentProperty, static_cast<int>(value));
}

NonModalPanel::HorizontalNonModalAlignment NonModalPanel::GetHorizontalNonModalAlignment(const QWidget* element) {
  QVariant value = element->property(kHorizontalAlignmentProperty);
  return value.isValid() ? static_cast<HorizontalNonModalAlignment>(value.toInt()) : HorizontalNonModalAlignment::Center;
}

void NonModalPanel::SetVerticalNonModalAlignment(QWidget* element, VerticalNonModalAlignment value) {
  element->setProperty(kVerticalAlignmentProperty, static_cast<int>(value));
}

NonModalPanel::VerticalNonModalAlignment NonModalPanel::GetVerticalNonModalAlignment(const QWidget* element) {
  QVariant value = element->property(kVerticalAlignmentProperty);
  return value.isValid() ? static_cast<VerticalNonModalAlignment>(value.toInt()) : VerticalNonModalAlignment::Center;
}

void NonModalPanel::SetInitialOffset(QWidget* element, QPointF value) { element->setProperty(kInitialOffsetProperty, value); }

QPointF NonModalPanel::GetInitialOffset(const QWidget* element) { return element->property(kInitialOffsetProperty).toPointF(); }

std::vector<NonModalContainer*> NonModalPanel::Containers() const {
  std::vector<NonModalContainer*> result;
  for (QObject* child : _rootCanvas->children())
    if (auto* container = qobject_cast<NonModalContainer*>(child)) result.push_back(container);
  return result;
}

NonModalContainer* NonModalPanel::ContainerOf(const NonModalContent* content) {
  return content ? qobject_cast<NonModalContainer*>(content->parentWidget()) : nullptr;
}

// The new canvas geometry sends a resize event through eventFilter, and that is where the panels
// are placed again.
void NonModalPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _rootCanvas->setGeometry(rect());
}

// Entries follow the collection index by index. A changed item is a removal and an insertion at
// the same index; a reset removes from the back, builds all entries again and restarts the z
// counter.
void NonModalPanel::OnNonModalsCollectionChanged(const UI::Controls::VectorChangedEventArgs& args) {
  const auto index = static_cast<std::size_t>(args.Index());
  switch (args.GetCollectionChange()) {
    case CollectionChange::Reset:
      while (!_entries.empty()) RemoveContainer(_entries.size() - 1);
      _lastTopZIndex = 1;
      for (std::size_t i = 0; i < _nonModals.Count(); ++i) AddNonModal(_nonModals[static_cast<std::uint32_t>(i)], i);
      break;
    case CollectionChange::ItemRemoved:
      if (index < _entries.size()) RemoveContainer(index);
      break;
    case CollectionChange::ItemInserted: AddNonModal(_nonModals[args.Index()], index); break;
    case CollectionChange::ItemChanged:
      if (index < _entries.size()) RemoveContainer(index);
      AddNonModal(_nonModals[args.Index()], index);
      break;
  }
  UpdateInputRegion();
}

void NonModalPanel::RemoveContainer(std::size_t at) {
  Entry entry = std::move(_entries[at]);
  _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(at));
  NonModalContainer* container = entry.container;
  if (!container) return;
  // A drag in progress is given up here, as the drag state and the mouse grab must not outlast the
  // panel.
  if (container == _draggedNonModal) _draggedNonModal = nullptr;
  if (NonModalContent* content = container->Child()) {
    content->removeEventFilter(this);
    if (content->mouseGrabber() == content) content->releaseMouse();
    Diagnostics::BreadCrumbCollector::Instance()->AddPopupBreadCrumb("Close " + FullTypeName(content));
  }
  // Removal may come from the content's own input handler: delete it once that has returned.
  container->hide();
  // Off the canvas, it no longer shows up in Containers() while its deletion is pending. The
  // content goes with it if it is still its child.
  container->setParent(nullptr);
  container->deleteLater();
}

void NonModalPanel::AddNonModal(NonModalContent* content, std::size_t at) {
  // A null item still gets an entry: without it, later indices would point at the wrong container.
  if (!content) {
    _entries.insert(_entries.begin() + static_cast<std::ptrdiff_t>(at), Entry{});
    return;
  }
  auto* container = new NonModalContainer(content, _rootCanvas);
  content->installEventFilter(this);
  Entry entry;
  entry.container = container;
  // Subscribed before the show() below, because Loaded is raised only once and the placement hangs
  // on it.
  entry.loaded = container->Loaded.Subscribe([this, container] { OnContainerLoaded(container); });
  entry.moved = container->Moved.Subscribe([this] { UpdateInputRegion(); });
  entry.inputRectChanged = content->InputRectChanged.Subscribe([this] { UpdateInputRegion(); });
  _entries.insert(_entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
  Diagnostics::BreadCrumbCollector::Instance()->AddPopupBreadCrumb("Open " + FullTypeName(content));
  RestackContainers();
  container->show();
}

void NonModalPanel::OnContainerLoaded(NonModalContainer* container) {
  SetInitialPosition(container);
  container->SetTranslateTransform();
  NonModalContent* content = container->Child();
  if (!content || !container->parentWidget()) return;
  if (!IsMaximizable(content)) content->setMaximumWidth(_rootCanvas->width());
  content->OnAddedToParent();
}

void NonModalPanel::SetInitialPosition(NonModalContainer* container) {
  NonModalContent* content = container->Child();
  if (!content || IsMaximizable(content)) return;
  QPointF alignment = GetOffsetForAlignments(content);
  QPointF offset = GetInitialOffset(content);
  double left = alignment.x() + offset.x();
  double top = alignment.y() + offset.y();
  // Corrected after the offset is added: a panel centred at 340 with an offset of 400 would start
  // at 740, but is held at 680 if that is the furthest it fits.
  CorrectOutOfBoundsPosition(content, left, top);
  container->SetCanvasLeft(left);
  container->SetCanvasTop(top);
}

// Measures the content with its margins, which is what the container covers. With a layer 1000
// wide, a content of 300 and margins of 10 on both sides, Center gives (1000 - 320) / 2 = 340 and
// Right gives 680. A content larger than the layer would come out negative and is set to 0, so its
// top-left corner stays in view.
QPointF NonModalPanel::GetOffsetForAlignments(const NonModalContent* content) const {
  const double W = width(), H = height();
  const double w = content->width(), h = content->height();
  const QMargins m = UIHelper::Margin(content);
  double x = 0, y = 0;
  switch (GetHorizontalNonModalAlignment(content)) {
    case HorizontalNonModalAlignment::Left: x = 0; break;
    case HorizontalNonModalAlignment::Center: x = (W - (m.left() + m.right() + w)) * 0.5; break;
    case HorizontalNonModalAlignment::Right: x = W - (m.left() + m.right() + w); break;
  }
  switch (GetVerticalNonModalAlignment(content)) {
    case VerticalNonModalAlignment::Top: y = 0; break;
    case VerticalNonModalAlignment::Center: y = (H - (m.top() + m.bottom() + h)) * 0.5; break;
    case VerticalNonModalAlignment::Bottom: y = H - (m.top() + m.bottom() + h); break;
  }
  return {static_cast<float>(std::max(x, 0.0)), static_cast<float>(std::max(y, 0.0))};
}

void NonModalPanel::CorrectOutOfBoundsPosition(const NonModalContent* content, double& left, double& top) const {
  // NaN has to go first: std::max and std::min, called as below, would hand it on to the rounding.
  // The upper limits are at least 0, so a content larger than the layer sits at the top-left.
  if (std::isnan(left)) left = 0;
  if (std::isnan(top)) top = 0;
  const QMargins m = UIHelper::Margin(content);
  const auto maxX = static_cast<float>(std::max(width() - (m.left() + m.right() + content->width()), 0));
  const auto maxY = static_cast<float>(std::max(height() - (m.top() + m.bottom() + content->height()), 0));
  left = std::min(std::max(left, 0.0), static_cast<double>(maxX));
  top = std::min(std::max(top, 0.0), static_cast<double>(maxY));
}

// Keeps the position in proportion to the free room, the layer less the panel. From 1000 to 800
// with 200 occupied, the room goes from 800 to 600, the ratio is 0.75 and a left of 400 becomes
// 300. With fromRight the distance to the far edge is scaled instead: 800 - 400 * 0.75 = 500,
// still in the old coordinates. For a panel at 0 that had no free room the result is NaN, which
// the callers catch.
QVector2D NonModalPanel::CalculateNewOffset(const NonModalContent* nonModalContent, QVector2D previousSize, QVector2D newSize,
                                            bool fromRight) {
  const QMargins m = UIHelper::Margin(nonModalContent);
  const QVector2D occupied(static_cast<float>(nonModalContent->width() + m.left() + m.right()),
                           static_cast<float>(nonModalContent->height() + m.top() + m.bottom()));
  const QVector2D previousFree = previousSize - occupied;
  const QVector2D newFree = newSize - occupied;
  const QVector2D ratio = newFree / previousFree;
  QVector2D position;
  if (auto* container = ContainerOf(nonModalContent))
    position = QVector2D(static_cast<float>(container->CanvasLeft()), static_cast<float>(container->CanvasTop()));
  if (!fromRight) return position * ratio;
  return previousFree - (previousFree - position) * ratio;
}

// Adds one animation for each visible panel that has to move to the sidebar's own group, with the
// sidebar's duration and easing curve, so that they run together.
void NonModalPanel::SetupSidebarAnimation(const SidebarAnimationData& animationData, Overlay::DockingPosition sidebarPosition) {
  QPropertyAnimation* sidebarAnimation = animationData.Animation();
  QParallelAnimationGroup* storyboard = animationData.Storyboard();
  if (!sidebarAnimation || !storyboard) return;
  if (!sidebarAnimation->startValue().isValid() || !sidebarAnimation->endValue().isValid()) return;
  const double delta = sidebarAnimation->endValue().toDouble() - sidebarAnimation->startValue().toDouble();
  // The canvas loses the width a left sidebar gains, hence the minus: growing by 200 turns 1000
  // into 800. For other positions the change is added as it stands.
  const double sign = sidebarPosition == Overlay::DockingPosition::Left ? -1 : 1;
  for (NonModalContainer* container : Containers()) {
    NonModalContent* content = container->Child();
    if (!container->IsLoaded() || !container->HasTranslateTransform() || !content || !content->isVisible()) continue;
    const double canvasWidth = _rootCanvas->width();
    const double newWidth = sign * delta + canvasWidth;
    QVector2D target = CalculateNewOffset(content, QVector2D(static_cast<float>(canvasWidth), 0),
                                          QVector2D(static_cast<float>(newWidth), 0),
                                          sidebarPosition == Overlay::DockingPosition::Left);
    const double dx = target.x() - container->CanvasLeft();
    if (std::isnan(dx) || dx == 0) continue;
    const double from = container->TranslateX();
    storyboard->addAnimation(Platform::UI::AnimationCreator::CreateDoubleAnimation(
        container, kTranslateXProperty, from, from + dx, sidebarAnimation->duration(), sidebarAnimation->easingCurve().type()));
  }
}

// A draggable panel keeps its relative place, the others return to their alignment.
// CalculateNewOffset reads the container's present position, so it has to run before the setters.
// A maximizable content is skipped, as it follows the layer through its own event filter.
void NonModalPanel::OnGridSizeChanged(QSizeF previousSize, QSizeF newSize) {
  const QVector2D previous(static_cast<float>(previousSize.width()), static_cast<float>(previousSize.height()));
  const QVector2D next(static_cast<float>(newSize.width()), static_cast<float>(newSize.height()));
  for (NonModalContent* content : _nonModals) {
    NonModalContainer* container = ContainerOf(content);
    if (!content || !container || !content->isVisible() || IsMaximizable(content)) continue;
    double left = 0, top = 0;
    if (content->IsDraggable()) {
      QVector2D offset = CalculateNewOffset(content, previous, next, false);
      left = offset.x();
      top = offset.y();
    } else {
      QPointF offset = GetOffsetForAlignments(content);
      left = offset.x();
      top = offset.y();
    }
    CorrectOutOfBoundsPosition(content, left, top);
    container->SetCanvasLeft(left);
    container->SetCanvasTop(top);
    content->setMaximumWidth(static_cast<int>(newSize.width()));
  }
}

// A draggable panel keeps its place when its size changes. The others are aligned again, but not
// before Loaded, when OnContainerLoaded places them with the size they then have.
void NonModalPanel::OnNonModalContentSizeChanged(NonModalContent* content) {
  if (content->IsDraggable()) return;
  if (auto* container = ContainerOf(content); container && container->IsLoaded()) SetInitialPosition(container);
}

// Only listens: it returns false on all paths, so the content still gets its own presses and
// moves.
bool NonModalPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _rootCanvas) {
    if (event->type() == QEvent::Resize) {
      auto* resize = static_cast<QResizeEvent*>(event);
      // The first size is not a change: nothing was placed in an earlier one.
      if (resize->oldSize().isValid()) OnGridSizeChanged(resize->oldSize(), resize->size());
      UpdateInputRegion();
    }
    return false;
  }
  auto* content = qobject_cast<NonModalContent*>(watched);
  if (!content || !ContainerOf(content)) return false;
  if (event->type() == QEvent::Resize) {
    OnNonModalContentSizeChanged(content);
    return false;
  }
  for (const PointerEvent& pointer : Platform::UI::InputAdaptor::PointerEventsOf(*event)) OnNonModalContentPointer(content, pointer);
  return false;
}

// Panel coordinates rather than the content's, because a dragged content moves along with the
// pointer and its own coordinates would shift under it.
QPointF NonModalPanel::PositionInPanel(const PointerEvent& pointer) const {
  return mapFromGlobal(QPointF(pointer.globalPosition.x, pointer.globalPosition.y));
}

void NonModalPanel::OnNonModalContentPointer(NonModalContent* content, const PointerEvent& pointer) {
  switch (pointer.action) {
    case PointerAction::Pressed: {
      if (!content->IsDraggable() || _draggedNonModal) return;
      if (content->IsResizable()) {
        const QRectF bounds(0, 0, content->width(), content->height());
        const QMarginsF band(kResizeBorderBand, kResizeBorderBand, kResizeBorderBand, kResizeBorderBand);
        // Too small to have an interior: all of it is the band.
        if (bounds.width() <= 2 * kResizeBorderBand || bounds.height() <= 2 * kResizeBorderBand) return;
        // On a content of 300 x 200 the interior runs from (10, 10) to (290, 190), so a press at x
        // = 5 starts no drag.
        if (!UIHelper::Shrink(bounds, band).contains(QPointF(pointer.position.x, pointer.position.y))) return;
      }
      NonModalContainer* container = ContainerOf(content);
      _draggedNonModal = container;
      // The counter grows with each drag, so the panel taken last lies on top once restacked.
      container->SetZIndex(_lastTopZIndex++);
      RestackContainers();
      // Grabbed so that moves and the release still arrive when the pointer leaves the content.
      content->grabMouse();
      _dragMouseStartPosition = PositionInPanel(pointer);
      _draggedNonModalStartOffset = QPointF(container->CanvasLeft(), container->CanvasTop());
      return;
    }
    case PointerAction::Moved:
      if (_draggedNonModal && _draggedNonModal->Child() == content) UpdateDraggedPosition(PositionInPanel(pointer));
      return;
    case PointerAction::Released:
    case PointerAction::Cancelled:
      if (!_draggedNonModal || _draggedNonModal->Child() != content) return;
      if (content->mouseGrabber() == content) content->releaseMouse();
      // A release applies its own position, a cancel leaves the panel where the last move put it.
      // _draggedNonModal is cleared afterwards, because UpdateDraggedPosition needs it.
      if (pointer.action == PointerAction::Released) UpdateDraggedPosition(PositionInPanel(pointer));
      _draggedNonModal = nullptr;
      return;
    case PointerAction::Exited: return;
  }
}

// Counts from the start of the drag, not from the last move, so the clamp causes no drift. Started
// at left 100 with the pointer at 150, a pointer at 20 gives -30, held at 0; back at 100 it gives
// 50.
void NonModalPanel::UpdateDraggedPosition(QPointF pos) {
  NonModalContent* content = _draggedNonModal ? _draggedNonModal->Child() : nullptr;
  if (!content) return;
  double top = _draggedNonModalStartOffset.y() + (pos.y() - _dragMouseStartPosition.y());
  double left = _draggedNonModalStartOffset.x() + (pos.x() - _dragMouseStartPosition.x());
  CorrectOutOfBoundsPosition(content, left, top);
  _draggedNonModal->SetCanvasTop(top);
  _draggedNonModal->SetCanvasLeft(left);
}

void NonModalPanel::RestackContainers() {
  std::vector<NonModalContainer*> containers;
  for (const Entry& entry : _entries)
    if (entry.container) containers.push_back(entry.container);
  // Qt has no z-index: raise in z-index order, the order of addition breaking ties.
  std::stable_sort(containers.begin(), containers.end(),
                   [](const NonModalContainer* a, const NonModalContainer* b) { return a->ZIndex() < b->ZIndex(); });
  for (NonModalContainer* container : containers) container->raise();
}

// A widget's mask bounds its painting as well as its input, so it is built from what the
// containers cover. isVisibleTo, unlike isVisible, also counts containers while the layer itself
// is hidden.
void NonModalPanel::UpdateInputRegion() {
  QRegion region;
  for (const Entry& entry : _entries) {
    if (!entry.container || !entry.container->isVisibleTo(this)) continue;
    // Room for the shadow the container casts; a panel without one (the bubbles keep theirs
    // inside) takes input over itself only, so that what lies just beside it can be clicked.
    const NonModalContent* child = entry.container->Child();
    if (auto own = child ? child->InputRect() : std::nullopt) {
      // From content to layer coordinates: a container at (100, 50), a child at (10, 10) in it and
      // a rectangle at (20, 30) give (130, 90).
      region += own->translated(entry.container->geometry().topLeft() + child->pos());
      continue;
    }
    const int room = child && child->HasShadow() ? kShadowRoom : 0;
    region += entry.container->geometry().adjusted(-room, -room, room, room);
  }
  // An empty mask means none; with no panel, the whole layer lets input through.
  Platform::UI::HitTest::SetHasContent(this, !region.isEmpty());
  if (region.isEmpty())
    clearMask();
  else
    setMask(region);
}

}  // namespace Korvane::Layout
