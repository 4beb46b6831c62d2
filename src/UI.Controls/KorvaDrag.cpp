/*
 * Turns presses on a marked widget into drags. SetCanDrag gives the widget a PressHandler child,
 * which filters its events and feeds them to a KorvaDragSequence. The sequence calls StartDrag
 * back when a drag is due, unless a release, a cancel or a scroll of the host stops it first.
 * StartDrag then runs the one drag operation shared by all elements.
 */
#include "UI.Controls/KorvaDrag.h"

#include <exception>
#include <memory>

#include <QAbstractScrollArea>
#include <QDrag>
#include <QEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QtDebug>

#include "AppLogic/Input/KorvaDragSequence.h"
#include "Platform.UI/InputAdaptor.h"

namespace Korvane::UI::Controls {

namespace {

using Platform::AppModel::PointerAction;
using Platform::AppModel::PointerDeviceType;

constexpr const char* kCanDragProperty = "CanDrag";
constexpr const char* kIsDragScrollHostProperty = "IsDragScrollHost";
constexpr const char* kPressHandlerName = "KorvaDragPressHandler";

// DragStarting handlers get the drag with empty mime data and must fill it before they return,
// because exec follows directly and blocks until the drag is over.
void DefaultDragOperation(QWidget* element, QPoint dragPosition) {
  auto* drag = new QDrag(element);
  drag->setMimeData(new QMimeData());
  drag->setHotSpot(dragPosition);
  KorvaDrag::DragStarting().Raise(element, *drag);
  drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
  drag->deleteLater();
}

// A function-local static, so it exists on first use whatever the order of static initialization.
KorvaDrag::DragOperation& Operation() {
  static KorvaDrag::DragOperation operation = DefaultDragOperation;
  return operation;
}

// The press handler of one element: one press sequence at a time.
class PressHandler : public QObject {
public:
  explicit PressHandler(QWidget* element) : QObject(element), _element(element) {
    setObjectName(kPressHandlerName);
    element->installEventFilter(this);
  }
  // The sequence's callback captures this handler, so the sequence must be stopped before the
  // handler goes.
  ~PressHandler() override { StopSequence(); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != _element) return false;
    for (const auto& pointer : Platform::UI::InputAdaptor::PointerEventsOf(*event)) {
      switch (pointer.action) {
        case PointerAction::Pressed: OnPointerPressed(pointer); break;
        case PointerAction::Moved:
          if (_sequence) _sequence->OnPointerMoved();
          break;
        case PointerAction::Released:
          // Lifting another finger leaves the sequence running; only the pointer that started it
          // ends it by release.
          if (pointer.id == _pointerId) StopSequence();
          break;
        case PointerAction::Cancelled: StopSequence(); break;
        case PointerAction::Exited: break;
      }
    }
    return false;  // others see the press as usual
  }

private:
  void OnPointerPressed(const Platform::AppModel::PointerEvent& pointer) {
    if (Input::KorvaDragSequence::IsStartingDrag()) return;
    // A second finger of a held contact does not start a sequence of its own.
    if (_sequence && _sequence->IsPending() && pointer.device == PointerDeviceType::Touch && pointer.id != _pointerId)
      return;
    // Drops what is left of an earlier press, including its scroll connections, before the new one
    // is recorded.
    StopSequence();
    _pointerId = pointer.id;
    _dragPosition = QPointF(pointer.position.x, pointer.position.y).toPoint();
    _sequence = Input::KorvaDragSequence::OnPointerPressed(pointer.device == PointerDeviceType::Mouse, [this] { StartDrag(); });
    // Without a sequence there is nothing for scrolling to stop, so the host is not watched.
    if (!_sequence) return;
    if (auto* scrollHost = KorvaDrag::FindScrollHost(_element)) {
      // The host's view starting to change means the touch was a swipe, not a drag.
      for (QScrollBar* bar : {scrollHost->horizontalScrollBar(), scrollHost->verticalScrollBar()})
        _scrollConnections.push_back(connect(bar, &QScrollBar::valueChanged, this, [this] { StopSequence(); }));
    }
  }

  // Can be called repeatedly. _sequence is emptied before Stop runs, so a nested call finds
  // nothing left to stop.
  void StopSequence() {
    for (const auto& connection : _scrollConnections) disconnect(connection);
    _scrollConnections.clear();
    if (auto sequence = std::exchange(_sequence, nullptr)) sequence->Stop();
  }

  void StartDrag() {
    // From here on, scrolling of the host must no longer stop the sequence, for instance when the
    // view scrolls during the drag.
    for (const auto& connection : _scrollConnections) disconnect(connection);
    _scrollConnections.clear();
    // The operation may run an event loop in which the element, and this handler with it, is
    // deleted. Working on local copies means no member is touched after the call, and a
    // SetDragOperation made meanwhile does not replace the running function.
    QPointer<QWidget> element = _element;
    const QPoint from = _dragPosition;
    auto operation = Operation();
    // A failed drag ends only that drag; the application and later drags go on.
    try {
      operation(element, from);
    } catch (const std::exception& e) {
      qWarning("Drag failed: %s", e.what());
    } catch (...) {
      qWarning("Drag failed");
    }
  }

  QPointer<QWidget> _element;
  std::uint32_t _pointerId = 0;
  QPoint _dragPosition;
  std::shared_ptr<Input::KorvaDragSequence> _sequence;
  std::vector<QMetaObject::Connection> _scrollConnections;
};

}  // namespace

bool KorvaDrag::GetCanDrag(const QWidget* element) { return element && element->property(kCanDragProperty).toBool(); }

void KorvaDrag::SetCanDrag(QWidget* element, bool value) {
  if (!element) return;
  element->setProperty(kCanDragProperty, value);
  // PressHandler has no Q_OBJECT, so the object name identifies it. Searching direct children only
  // keeps the handler of a nested widget from being taken for this one's.
  auto* handler = element->findChild<PressHandler*>(kPressHandlerName, Qt::FindDirectChildrenOnly);
  // Setting true twice keeps the one handler, since a second would run its own sequence for the
  // same press. The element owns it as its parent.
  if (value && !handler) new PressHandler(element);
  if (!value && handler) delete handler;
}

bool KorvaDrag::GetIsDragScrollHost(const QAbstractScrollArea* obj) {
  return obj && obj->property(kIsDragScrollHostProperty).toBool();
}

void KorvaDrag::SetIsDragScrollHost(QAbstractScrollArea* obj, bool value) {
  if (obj) obj->setProperty(kIsDragScrollHostProperty, value);
}

QAbstractScrollArea* KorvaDrag::FindScrollHost(const QWidget* element) {
  for (QWidget* parent = element ? element->parentWidget() : nullptr; parent; parent = parent->parentWidget())
    if (auto* scrollArea = qobject_cast<QAbstractScrollArea*>(parent); scrollArea && GetIsDragScrollHost(scrollArea))
      return scrollArea;
  return nullptr;
}

Event<QWidget*, QDrag&>& KorvaDrag::DragStarting() {
  static Event<QWidget*, QDrag&> event;
  return event;
}

void KorvaDrag::SetDragOperation(DragOperation operation) {
  Operation() = operation ? std::move(operation) : DragOperation(DefaultDragOperation);
}

}  // namespace Korvane::UI::Controls
