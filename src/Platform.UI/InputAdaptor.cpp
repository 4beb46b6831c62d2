/*
 * Translates each Qt input event into the application's own events without keeping any state: the
 * methods are static and the result depends on the event alone. PointerEventsOf picks a builder by
 * event type, asking DeviceOf first which kind of device really stands behind mouse and tablet
 * events; the builders start from Common and add id, place, buttons and pressure. KeyEventOf and
 * CharacterOf read the same key press in two ways, as a key and as typed text. Casts follow the
 * event's type, so a type must be checked before its event is cast.
 */
#include "Platform.UI/InputAdaptor.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>

namespace Korvane::Platform::UI {

using AppModel::KeyEvent;
using AppModel::KeyModifiers;
using AppModel::PointerAction;
using AppModel::PointerButtons;
using AppModel::PointerDeviceType;
using AppModel::PointerEvent;
using AppModel::PointerPosition;
using AppModel::VirtualKey;

namespace {

// Pressure for a contact whose device measures none: halfway along Qt's range of 0 to 1.
constexpr float kContactPressure = 0.5f;

// Guards the cast to QMouseEvent in DeviceOf: wheel and hover events are pointer events of a mouse
// device too, but belong to other classes.
bool IsMouseEvent(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ||
         type == QEvent::MouseButtonDblClick;
}

PointerPosition PositionOf(QPointF point) { return {point.x(), point.y()}; }

// Other buttons are dropped, so a mouse holding down just its back button yields None, and
// FromMouse then gives it no pressure.
PointerButtons ButtonsOf(Qt::MouseButtons buttons) {
  auto result = PointerButtons::None;
  if (buttons & Qt::LeftButton) result = result | PointerButtons::Left;
  if (buttons & Qt::RightButton) result = result | PointerButtons::Right;
  if (buttons & Qt::MiddleButton) result = result | PointerButtons::Middle;
  return result;
}

// Asks what the device can do, not what this event says: a pressure of 0 could otherwise mean
// either a light touch or a device that measures none.
bool HasPressure(const QPointerEvent& event) {
  return event.pointingDevice() && event.pointingDevice()->capabilities().testFlag(QInputDevice::Capability::Pressure);
}

bool IsEraser(const QPointerEvent& event) {
  return event.pointingDevice() && event.pointingDevice()->pointerType() == QPointingDevice::PointerType::Eraser;
}

// Fills what every pointer event shares. The caller must still set id, positions, buttons and
// pressure, which the Qt classes store differently.
PointerEvent Common(const QPointerEvent& event, PointerDeviceType device, PointerAction action) {
  PointerEvent result;
  result.device = device;
  result.action = action;
  result.modifiers = InputAdaptor::KeyModifiersOf(event.modifiers());
  result.timestamp = event.timestamp();
  result.isEraser = device == PointerDeviceType::Pen && IsEraser(event);
  // A device may report no maximum; the floor of 1 keeps the count usable for the contact at hand.
  if (device == PointerDeviceType::Touch && event.pointingDevice())
    result.maximumContacts = std::max(1, event.pointingDevice()->maximumPoints());
  return result;
}

std::vector<PointerEvent> FromMouse(const QMouseEvent& mouse, PointerDeviceType device) {
  // Whatever is neither press nor release counts as a move, so PointerEventsOf must keep double
  // clicks away from here.
  PointerAction action = mouse.type() == QEvent::MouseButtonPress     ? PointerAction::Pressed
                         : mouse.type() == QEvent::MouseButtonRelease ? PointerAction::Released
                                                                      : PointerAction::Moved;
  PointerEvent result = Common(mouse, device, action);
  // One mouse and one pen; a copy of a touch contact keeps that contact's id.
  result.id = InputAdaptor::PointerId(device, device == PointerDeviceType::Touch ? mouse.points().first().id() : 0);
  result.position = PositionOf(mouse.position());
  result.globalPosition = PositionOf(mouse.globalPosition());
  result.buttons = ButtonsOf(mouse.buttons());
  // Qt's buttons() is the state after the event. Releasing the left button while the right is held
  // leaves Right and a pressure of 0.5; releasing the last button gives None and 0.
  result.pressure = result.buttons == PointerButtons::None ? 0 : kContactPressure;
  // Marks copies made by Qt itself. Those synthesized by the system stay unmarked, though DeviceOf
  // looks through them as well.
  result.isMouseCopy = mouse.source() == Qt::MouseEventSynthesizedByQt;
  return {result};
}

std::vector<PointerEvent> FromTablet(const QTabletEvent& tablet, PointerAction action) {
  PointerEvent result = Common(tablet, PointerDeviceType::Pen, action);
  result.id = InputAdaptor::PointerId(PointerDeviceType::Pen, 0);
  result.position = PositionOf(tablet.position());
  result.globalPosition = PositionOf(tablet.globalPosition());
  // A pen out of range can touch nothing, so buttons and pressure are cleared whatever the tablet
  // event still carries.
  result.buttons = action == PointerAction::Exited ? PointerButtons::None : ButtonsOf(tablet.buttons());
  result.pressure = action == PointerAction::Exited ? 0 : static_cast<float>(tablet.pressure());
  return {result};
}

// Qt puts all contacts of a touch device in one event, so this splits them. With one finger moving
// and another resting, the result holds a single Moved event.
std::vector<PointerEvent> FromTouch(const QTouchEvent& touch) {
  std::vector<PointerEvent> result;
  const bool cancelled = touch.type() == QEvent::TouchCancel;
  for (const QEventPoint& point : touch.points()) {
    PointerAction action;
    // A cancel ends every listed contact, whatever state the point itself has.
    if (cancelled) {
      action = PointerAction::Cancelled;
    } else {
      // The default's continue belongs to the loop, not the switch, so `action` is set whenever
      // the code below is reached.
      switch (point.state()) {
        case QEventPoint::Pressed: action = PointerAction::Pressed; break;
        case QEventPoint::Released: action = PointerAction::Released; break;
        case QEventPoint::Updated: action = PointerAction::Moved; break;
        default: continue;  // a contact that did not change
      }
    }
    PointerEvent event = Common(touch, PointerDeviceType::Touch, action);
    event.id = InputAdaptor::PointerId(PointerDeviceType::Touch, point.id());
    event.position = PositionOf(point.position());
    event.globalPosition = PositionOf(point.globalPosition());
    // A released point still has a position, but no longer touches: its buttons are None and its
    // pressure 0. A finger in contact counts as the left button held.
    const bool inContact = action == PointerAction::Pressed || action == PointerAction::Moved;
    event.buttons = inContact ? PointerButtons::Left : PointerButtons::None;
    event.pressure = !inContact ? 0 : HasPressure(touch) ? static_cast<float>(point.pressure()) : kContactPressure;
    result.push_back(event);
  }
  // A cancelled sequence need not name its contacts: then one event stands for all of them.
  if (cancelled && result.empty()) {
    // Its id is that of point 0, which need not be a contact pressed earlier, and its positions
    // keep their defaults.
    PointerEvent event = Common(touch, PointerDeviceType::Touch, PointerAction::Cancelled);
    event.id = InputAdaptor::PointerId(PointerDeviceType::Touch, 0);
    result.push_back(event);
  }
  return result;
}

}  // namespace

// For a device kind of value 1 and point 5 the id is (1 + 1) << 24 | 5 = 0x02000005. Adding 1
// keeps the id of kind 0, point 0 from being 0. The mask keeps a point's id out of the kind's
// bits: -1 becomes 0xFFFFFF. Points that differ just above the low 24 bits share an id.
std::uint32_t InputAdaptor::PointerId(PointerDeviceType device, int pointId) {
  return (static_cast<std::uint32_t>(device) + 1) << 24 | (static_cast<std::uint32_t>(pointId) & 0xFFFFFF);
}

std::optional<PointerDeviceType> InputAdaptor::DeviceOf(const QEvent& event) {
  // The cast below is valid for pointer events alone.
  if (!event.isPointerEvent()) return std::nullopt;
  const auto& pointer = static_cast<const QPointerEvent&>(event);
  switch (pointer.deviceType()) {
    case QInputDevice::DeviceType::TouchScreen: return PointerDeviceType::Touch;
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush: return PointerDeviceType::Pen;
    case QInputDevice::DeviceType::Mouse:
    case QInputDevice::DeviceType::TouchPad: break;
    default: return std::nullopt;
  }
  // A copy that still carries its touch screen was answered by the switch above. One that arrives
  // on a mouse device differs from real mouse input by its source alone.
  if (IsMouseEvent(event.type()) && static_cast<const QMouseEvent&>(event).source() != Qt::MouseEventNotSynthesized) {
    // Made from another device's input on a mouse device: the system's pointer emulation is touch.
    return pointer.pointingDevice() && pointer.pointingDevice()->type() == QInputDevice::DeviceType::Stylus
               ? PointerDeviceType::Pen
               : PointerDeviceType::Touch;
  }
  return PointerDeviceType::Mouse;
}

// An empty result means the event holds no pointer input for the application. One finger may be
// reported twice, as touch and as Qt's mouse copy, under the same id; isMouseCopy tells them
// apart.
std::vector<PointerEvent> InputAdaptor::PointerEventsOf(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
      // The device comes from DeviceOf, not from the event being a mouse event, so a copied touch
      // goes on as Touch.
      auto device = DeviceOf(event);
      if (!device) return {};
      return FromMouse(static_cast<const QMouseEvent&>(event), *device);
    }
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TabletLeaveProximity: {
      // An empty optional differs from Pen too, so tablet events from unlisted devices, such as a
      // puck, are dropped here.
      if (DeviceOf(event) != PointerDeviceType::Pen) return {};
      const auto action = event.type() == QEvent::TabletPress     ? PointerAction::Pressed
                          : event.type() == QEvent::TabletRelease ? PointerAction::Released
                          : event.type() == QEvent::TabletMove    ? PointerAction::Moved
                                                                  : PointerAction::Exited;
      return FromTablet(static_cast<const QTabletEvent&>(event), action);
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: return FromTouch(static_cast<const QTouchEvent&>(event));
    // Leave is a plain QEvent without device, position or time, so just the mouse's id and the
    // action are set. The id matches the one FromMouse gives, which lets a receiver pair the two.
    case QEvent::Leave: {
      PointerEvent left;
      left.id = PointerId(PointerDeviceType::Mouse, 0);
      left.action = PointerAction::Exited;
      return {left};
    }
    default: return {};
  }
}

std::optional<KeyEvent> InputAdaptor::KeyEventOf(const QEvent& event) {
  if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) return std::nullopt;
  const auto& key = static_cast<const QKeyEvent&>(event);
  const bool pressed = event.type() == QEvent::KeyPress;
  // A held key thus gives a run of presses flagged as repeats, then one release when it is let go.
  if (key.isAutoRepeat() && !pressed) return std::nullopt;
  // A key without a counterpart is still reported, as VirtualKey::None, so receivers see that
  // something was pressed. The modifiers go into the lookup as well, or a keypad digit would pass
  // for one of the main row.
  return KeyEvent{VirtualKeyOf(key.key(), key.modifiers()).value_or(VirtualKey::None), pressed, key.isAutoRepeat(),
                  KeyModifiersOf(key.modifiers()), key.timestamp()};
}

std::optional<char32_t> InputAdaptor::CharacterOf(const QEvent& event) {
  if (event.type() != QEvent::KeyPress) return std::nullopt;
  // Counting in UCS-4 makes a character outside the basic plane one element, although it takes two
  // QChars. A dead key's empty text has size 0, and Backspace's control character is not
  // printable.
  const QList<uint> text = static_cast<const QKeyEvent&>(event).text().toUcs4();
  if (text.size() != 1 || !QChar::isPrint(static_cast<char32_t>(text[0]))) return std::nullopt;
  return static_cast<char32_t>(text[0]);
}

std::optional<VirtualKey> InputAdaptor::VirtualKeyOf(int qtKey) {
  // Qt's letter and digit keys carry the same numbers as the platform's.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return static_cast<VirtualKey>(qtKey);
  // Relies on both enumerations numbering F1 to F24 in sequence: F5 is VirtualKey::F1 + 4.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    return static_cast<VirtualKey>(static_cast<int>(VirtualKey::F1) + (qtKey - Qt::Key_F1));
  switch (qtKey) {
    case Qt::Key_Shift: return VirtualKey::Shift;
    case Qt::Key_Control: return VirtualKey::Control;
    // The names cross over: Alt is the platform's Menu, while Qt's Key_Menu further down is
    // Application. Likewise Backspace is Back, and Qt's Key_Back is GoBack.
    case Qt::Key_Alt: return VirtualKey::Menu;
    case Qt::Key_Backspace: return VirtualKey::Back;
    case Qt::Key_Tab: return VirtualKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VirtualKey::Enter;
    case Qt::Key_Escape: return VirtualKey::Escape;
    case Qt::Key_Space: return VirtualKey::Space;
    case Qt::Key_PageUp: return VirtualKey::PageUp;
    case Qt::Key_PageDown: return VirtualKey::PageDown;
    case Qt::Key_End: return VirtualKey::End;
    case Qt::Key_Home: return VirtualKey::Home;
    case Qt::Key_Left: return VirtualKey::Left;
    case Qt::Key_Up: return VirtualKey::Up;
    case Qt::Key_Right: return VirtualKey::Right;
    case Qt::Key_Down: return VirtualKey::Down;
    case Qt::Key_Insert: return VirtualKey::Insert;
    case Qt::Key_Delete: return VirtualKey::Delete;
    case Qt::Key_Pause: return VirtualKey::Pause;
    case Qt::Key_Print: return VirtualKey::Snapshot;
    case Qt::Key_ScrollLock: return VirtualKey::Scroll;
    case Qt::Key_NumLock: return VirtualKey::NumberKeyLock;
    case Qt::Key_Meta: return VirtualKey::LeftWindows;
    case Qt::Key_Menu: return VirtualKey::Application;
    case Qt::Key_Help: return VirtualKey::Help;
    case Qt::Key_Clear: return VirtualKey::Clear;
    case Qt::Key_Select: return VirtualKey::Select;
    case Qt::Key_Execute: return VirtualKey::Execute;
    case Qt::Key_Cancel: return VirtualKey::Cancel;
    case Qt::Key_Sleep: return VirtualKey::Sleep;
    case Qt::Key_Back: return VirtualKey::GoBack;
    case Qt::Key_Forward: return VirtualKey::GoForward;
    case Qt::Key_Refresh: return VirtualKey::Refresh;
    case Qt::Key_Stop: return VirtualKey::Stop;
    case Qt::Key_Search: return VirtualKey::Search;
    case Qt::Key_Favorites: return VirtualKey::Favorites;
    case Qt::Key_HomePage: return VirtualKey::GoHome;
    case Qt::Key_CapsLock: return VirtualKey::CapitalLock;
    case Qt::Key_Comma: return VirtualKey::OemComma;
    case Qt::Key_Minus: return VirtualKey::OemMinus;
    case Qt::Key_Period: return VirtualKey::OemPeriod;
    default: return std::nullopt;
  }
}

// Qt uses one key code for both places and tells them apart by modifier: Key_7 with the keypad
// modifier becomes NumberPad0 + 7, without it the main row's 7. Keys not named here fall through
// to the plain lookup.
std::optional<VirtualKey> InputAdaptor::VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
      return static_cast<VirtualKey>(static_cast<int>(VirtualKey::NumberPad0) + (qtKey - Qt::Key_0));
    switch (qtKey) {
      case Qt::Key_Asterisk: return VirtualKey::Multiply;
      case Qt::Key_Plus: return VirtualKey::Add;
      case Qt::Key_Minus: return VirtualKey::Subtract;
      case Qt::Key_Period: return VirtualKey::Decimal;
      case Qt::Key_Comma: return VirtualKey::Separator;
      case Qt::Key_Slash: return VirtualKey::Divide;
      default: break;  // keypad Enter and the navigation keys are the ordinary ones
    }
  }
  return VirtualKeyOf(qtKey);
}

// Qt's Meta and keypad modifiers have no counterpart in the result and are dropped.
KeyModifiers InputAdaptor::KeyModifiersOf(Qt::KeyboardModifiers modifiers) {
  auto result = KeyModifiers::None;
  if (modifiers & Qt::ShiftModifier) result = result | KeyModifiers::Shift;
  if (modifiers & Qt::AltModifier) result = result | KeyModifiers::Menu;
  if (modifiers & Qt::ControlModifier) result = result | KeyModifiers::Control;
  return result;
}

bool InputAdaptor::IsBackRequest(const QEvent& event) {
  if (event.type() == QEvent::MouseButtonPress) {
    // button() is the one that caused this press, so a left click with the back button held is no
    // request.
    return static_cast<const QMouseEvent&>(event).button() == Qt::BackButton;
  }
  if (event.type() == QEvent::KeyPress) {
    const auto& key = static_cast<const QKeyEvent&>(event);
    // Arrow keys can carry the keypad modifier, on macOS for one, and would then fail the exact
    // comparison. That comparison is deliberate in effect: Ctrl+Alt+Left is not a request.
    auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return key.key() == Qt::Key_Back || (key.key() == Qt::Key_Left && modifiers == Qt::AltModifier);
  }
  return false;
}

}  // namespace Korvane::Platform::UI
