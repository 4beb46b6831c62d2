/*
 * Watches the events of the whole application to feed the input detector, the record of used
 * pointer devices and the request for the admin menu. eventFilter first drops repeat deliveries,
 * then sends keys one way and pointer events another: a move only registers its device, while a
 * press also goes to the triple-tap recogniser and the preferences. The filter answers false on
 * every path, so the widgets still receive their events.
 */
#include "Platform/UI/GlobalInputHooks.h"

#include <QApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QTouchEvent>

#include "AppLogic/Account/UserPreferences.h"
#include "AppLogic/App/KeyboardAndPointerInputDetector.h"

namespace Korvane::Platform::UI {

using AppModel::PointerDeviceType;
using AppModel::VirtualKey;
using App::KeyboardAndPointerInputDetector;

namespace {

ModelCore::InputType InputTypeOf(PointerDeviceType type) {
  switch (type) {
    case PointerDeviceType::Touch: return ModelCore::InputType::Touch;
    case PointerDeviceType::Pen: return ModelCore::InputType::Pencil;
    case PointerDeviceType::Mouse: break;
  }
  return ModelCore::InputType::Mouse;
}

// Builds the flags that the chord test takes. Qt's other modifiers, such as Meta and the keypad
// flag, are dropped.
std::uint32_t KeyModifiersOf(Qt::KeyboardModifiers modifiers) {
  std::uint32_t result = 0;
  if (modifiers & Qt::ShiftModifier) result |= static_cast<std::uint32_t>(App::KeyModifiers::Shift);
  if (modifiers & Qt::AltModifier) result |= static_cast<std::uint32_t>(App::KeyModifiers::Menu);
  if (modifiers & Qt::ControlModifier) result |= static_cast<std::uint32_t>(App::KeyModifiers::Control);
  return result;
}

}  // namespace

GlobalInputHooks::GlobalInputHooks(QObject* parent) : QObject(parent) {
  if (qApp) qApp->installEventFilter(this);
}

GlobalInputHooks::~GlobalInputHooks() {
  // qApp is null once the application object is gone, and then there is nothing left to remove the
  // filter from.
  if (qApp) qApp->removeEventFilter(this);
}

std::optional<PointerDeviceType> GlobalInputHooks::PointerDeviceOf(const QEvent& event) {
  if (!event.isPointerEvent()) return std::nullopt;
  const auto& pointer = static_cast<const QPointerEvent&>(event);
  switch (pointer.deviceType()) {
    case QInputDevice::DeviceType::TouchScreen: return PointerDeviceType::Touch;
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush: return PointerDeviceType::Pen;
    case QInputDevice::DeviceType::Mouse:
    case QInputDevice::DeviceType::TouchPad: break;
    // Other kinds of device have no answer here, and eventFilter then leaves the event alone.
    default: return std::nullopt;
  }
  // Only these types are sure to be a QMouseEvent, which the cast needs; eventFilter lets no mouse
  // release or double click get this far.
  if (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseMove) {
    auto source = static_cast<const QMouseEvent&>(event).source();
    if (source == Qt::MouseEventSynthesizedBySystem || source == Qt::MouseEventSynthesizedByQt) {
      // Mouse events made from touch count as touch, those made from a tablet as the pen.
      return pointer.pointingDevice() && pointer.pointingDevice()->type() == QInputDevice::DeviceType::Stylus
                 ? PointerDeviceType::Pen
                 : PointerDeviceType::Touch;
    }
  }
  return PointerDeviceType::Mouse;
}

// A key not listed here becomes None in eventFilter, so the detector still hears that some key
// changed.
std::optional<VirtualKey> GlobalInputHooks::VirtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Shift: return VirtualKey::Shift;
    case Qt::Key_Control: return VirtualKey::Control;
    case Qt::Key_Alt: return VirtualKey::Menu;
    case Qt::Key_A: return VirtualKey::A;
    case Qt::Key_Backspace: return VirtualKey::Back;
    case Qt::Key_Tab: return VirtualKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VirtualKey::Enter;
    case Qt::Key_Escape: return VirtualKey::Escape;
    case Qt::Key_Space: return VirtualKey::Space;
    case Qt::Key_Delete: return VirtualKey::Delete;
    default: return std::nullopt;
  }
}

// A filter on the application sees one event again for each object it is offered to, as when an
// unhandled key press travels up to the parent widgets. The same address, type and timestamp mean
// the same event. The address alone would not do, since a later event can reuse the memory: a
// press and then a release at one address differ in type and both count. The stored pointer is
// only compared, never followed, as its event may be gone.
bool GlobalInputHooks::IsRepeatDelivery(const QEvent* event) {
  auto timestamp = event->isInputEvent() ? static_cast<const QInputEvent*>(event)->timestamp() : 0;
  bool repeat = event == _lastEvent && static_cast<int>(event->type()) == _lastType && timestamp == _lastTimestamp;
  _lastEvent = event;
  _lastType = static_cast<int>(event->type());
  _lastTimestamp = timestamp;
  return repeat;
}

bool GlobalInputHooks::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::MouseMove:
    case QEvent::TabletMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: break;
    default: return false;
  }
  // Comes before anything is counted: otherwise one press offered to a widget and then to its
  // parent could pass for two taps.
  if (IsRepeatDelivery(event)) return false;
  auto& detector = KeyboardAndPointerInputDetector::Instance();

  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    const auto& key = static_cast<const QKeyEvent&>(*event);
    bool pressed = event->type() == QEvent::KeyPress;
    // Qt repeats a held key as release and press pairs; only the press counts then.
    if (key.isAutoRepeat() && !pressed) return false;
    auto virtualKey = VirtualKeyOf(key.key()).value_or(VirtualKey::None);
    detector.OnKeyChanged(virtualKey, pressed);
    // Whether the key was down before this event: false for a first press, true for a release and
    // for the repeats of a held key.
    bool wasKeyDown = !pressed || key.isAutoRepeat();
    if (App::IsAdminMenuChord(virtualKey, wasKeyDown, KeyModifiersOf(key.modifiers()))) AdminMenuRequested.Raise();
    return false;
  }

  auto device = PointerDeviceOf(*event);
  if (!device) return false;
  const auto& pointer = static_cast<const QPointerEvent&>(*event);
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::TabletMove) {
    detector.RegisterPointerDeviceUsed(*device);
    return false;
  }
  // A touch update can move one finger and bring down another, so it registers the device like a
  // move and then goes on to look for new presses.
  if (event->type() == QEvent::TouchUpdate) detector.RegisterPointerDeviceUsed(*device);

  bool anyPressed = false;
  for (const QEventPoint& point : pointer.points()) {
    // With one finger resting and a second one landing, the update lists two points but only the
    // second is Pressed, so OnPress runs once.
    if (event->type() == QEvent::TouchUpdate && point.state() != QEventPoint::Pressed) continue;
    anyPressed = true;
    OnPress(static_cast<float>(point.globalPosition().x()), static_cast<float>(point.globalPosition().y()),
            pointer.timestamp());
  }
  // Once per event, however many points went down; OnPress has already run for each of them.
  if (anyPressed) OnPointerPressed(*device);
  return false;
}

void GlobalInputHooks::OnPointerPressed(PointerDeviceType type) {
  KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(InputTypeOf(type));
  Account::UserPreferences::AddUsedPointerDevice(type);
}

void GlobalInputHooks::OnPress(float x, float y, std::uint64_t timestampMs) {
  // Qt's timestamps are milliseconds and are passed on as microseconds: 250 becomes 250000.
  if (_tripleTap.OnPointerPressed({x, y, timestampMs * 1000})) AdminMenuRequested.Raise();
}

}  // namespace Korvane::Platform::UI
