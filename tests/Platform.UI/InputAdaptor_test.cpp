/*
 * Checks the translation of Qt input events into the platform's own PointerEvent and KeyEvent, one
 * table row per situation. Small builders make Qt events with fixed positions, modifiers and
 * timestamps, and matching helpers make the expected result. Each test then runs its rows through
 * InputAdaptor and compares whole events, so a wrong value in one field fails the row. One Qt
 * event may give no pointer event, one, or several, while a key event gives at most one.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>

#include <functional>
#include <memory>
#include <ostream>

#include "TestSupport/PointerDevices.h"
#include "Platform.UI/InputAdaptor.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Platform::AppModel {
// Readable failures: every field of the event.
void PrintTo(const PointerEvent& e, std::ostream* os) {
  *os << "{id " << std::hex << e.id << std::dec << ", device " << static_cast<int>(e.device) << ", action "
      << static_cast<int>(e.action) << ", at (" << e.position.x << "," << e.position.y << "), global ("
      << e.globalPosition.x << "," << e.globalPosition.y << "), buttons " << static_cast<int>(e.buttons)
      << ", pressure " << e.pressure << ", eraser " << e.isEraser << ", modifiers " << static_cast<int>(e.modifiers)
      << ", time " << e.timestamp << ", copy " << e.isMouseCopy << ", contacts " << e.maximumContacts << "}";
}
// GoogleTest finds PrintTo through the namespace of the argument's type, so it has to stand beside
// KeyEvent. In the unnamed namespace below it would not be found, and a failure would print raw
// bytes.
void PrintTo(const KeyEvent& e, std::ostream* os) {
  *os << "{key " << static_cast<int>(e.key) << ", pressed " << e.isPressed << ", repeat " << e.isRepeat
      << ", modifiers " << static_cast<int>(e.modifiers) << ", time " << e.timestamp << "}";
}
}  // namespace Korvane::Platform::AppModel

namespace Korvane::Platform::UI {
namespace {

using namespace AppModel;
using Devices = QInputDevice::DeviceType;
using Caps = QInputDevice::Capability;

// Pointer ids carry the kind of device in the top byte and the contact in the lower 24 bits. The
// mouse and the pen have a single id each, so their lower bits are zero: 0x03000000 and
// 0x02000000.
constexpr std::uint32_t kMouseId = 3u << 24;
constexpr std::uint32_t kPenId = 2u << 24;
// Contact 4 gives 0x01000004. The number is or-ed in without a mask, so it must be from 0 to
// 0xFFFFFF, or it would change the device byte.
constexpr std::uint32_t TouchId(int point) { return 1u << 24 | static_cast<std::uint32_t>(point); }

// Builds a mouse event with local position (5, 6), global position (105, 206) and Control held.
// The button that changed is given as Left for each event, even a hover move, so the expected
// buttons can come only from the held buttons passed in. The source and device are what tell a
// real mouse from one made from touch or pen.
std::unique_ptr<QEvent> Mouse(QEvent::Type type, Qt::MouseButtons buttons, Qt::MouseEventSource source,
                              const QPointingDevice* device = QPointingDevice::primaryPointingDevice()) {
  auto event = std::make_unique<QMouseEvent>(type, QPointF(5, 6), QPointF(5, 6), QPointF(105, 206), Qt::LeftButton, buttons,
                                             Qt::ControlModifier, source, device);
  // The constructor takes no timestamp, so it is set afterwards. Mouse, tablet and touch events
  // use 1000, 2000 and 3000, which shows that the time is carried over from the event and not read
  // from a clock.
  event->setTimestamp(1000);
  return event;
}

// The event keeps a pointer to the device, so the device must outlive it. Pressure is passed
// through as given, unlike for mouse and touch, where the expected value follows from whether the
// pointer is down.
std::unique_ptr<QEvent> Tablet(QEvent::Type type, const QPointingDevice& device, qreal pressure, Qt::MouseButtons buttons) {
  auto event = std::make_unique<QTabletEvent>(type, &device, QPointF(7, 8), QPointF(107, 208), pressure, 0.f, 0.f, 0.f, 0.0,
                                              0.f, Qt::ShiftModifier, Qt::LeftButton, buttons);
  event->setTimestamp(2000);
  return event;
}

// An event may hold several points, each with its own state. An empty list is allowed and is used
// for the cancelled sequence.
std::unique_ptr<QEvent> Touch(QEvent::Type type, QList<QEventPoint> points,
                              const QPointingDevice* device = Testing::TestTouchScreen()) {
  auto event = std::make_unique<QTouchEvent>(type, device, Qt::NoModifier, points);
  event->setTimestamp(3000);
  return event;
}

// Fills in the fields that every row states. The mouse copy flag, the eraser flag and the number
// of contacts keep PointerEvent's defaults, and a row that expects something else wraps the result
// in one of the With helpers.
PointerEvent Expected(std::uint32_t id, PointerDeviceType device, PointerAction action, PointerPosition at,
                      PointerPosition global, PointerButtons buttons, float pressure, KeyModifiers modifiers,
                      std::uint64_t timestamp) {
  PointerEvent e;
  e.id = id;
  e.device = device;
  e.action = action;
  e.position = at;
  e.globalPosition = global;
  e.buttons = buttons;
  e.pressure = pressure;
  e.modifiers = modifiers;
  e.timestamp = timestamp;
  return e;
}

// Like the other two wrappers, it takes the event by value and returns the changed copy, so
// wrappers can be nested, as the row for a touch copy does.
PointerEvent WithCopy(PointerEvent e) {
  e.isMouseCopy = true;
  return e;
}
// The test touch screen tells ten contacts apart.
PointerEvent WithContacts(PointerEvent e, std::int32_t contacts = 10) {
  // Rows that leave this wrapper out expect the default count. Those are the mouse and pen rows,
  // the touch made by the system, which comes with no touch device, and the single-touch screen.
  e.maximumContacts = contacts;
  return e;
}
// The eraser end keeps the pen's id and device kind; this flag is the only thing that tells it
// from the tip.
PointerEvent WithEraser(PointerEvent e) {
  e.isEraser = true;
  return e;
}

class InputAdaptorTest : public Testing::QtTest {};

TEST_F(InputAdaptorTest, QtPointerEventsBecomeOursFieldByField) {
  using enum PointerAction;
  const auto left = PointerButtons::Left;
  const auto none = PointerButtons::None;
  const PointerPosition mouseAt{5, 6}, mouseGlobal{105, 206};
  // Allows one contact where the shared test screen allows ten. It lives outside the table because
  // the row's event keeps a pointer to it until the loop has run.
  QPointingDevice single("single touch", 1010, QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                         QInputDevice::Capability::Position, 1, 0);
  struct Case {
    const char* name;
    // A factory rather than an event, because events cannot be copied into the table. The event is
    // built when its row runs.
    std::function<std::unique_ptr<QEvent>()> make;
    std::vector<PointerEvent> expected;
  };
  // For mouse and touch the expected pressure is 0.5 while a button or finger is down and 0
  // otherwise. The pen reports its own, such as 0.75. Mouse events made by Qt are marked as
  // copies, since the original touch or pen event comes as well; those made by the system are not,
  // since nothing else reports that contact. A cancelled touch without points still gives one
  // event, under contact 0, so that a listener learns of it.
  const Case cases[] = {
      {"mouse press",
       [] { return Mouse(QEvent::MouseButtonPress, Qt::LeftButton | Qt::RightButton, Qt::MouseEventNotSynthesized); },
       {Expected(kMouseId, PointerDeviceType::Mouse, Pressed, mouseAt, mouseGlobal, left | PointerButtons::Right, 0.5f,
                 KeyModifiers::Control, 1000)}},
      {"mouse hover move", [] { return Mouse(QEvent::MouseMove, Qt::NoButton, Qt::MouseEventNotSynthesized); },
       {Expected(kMouseId, PointerDeviceType::Mouse, Moved, mouseAt, mouseGlobal, none, 0, KeyModifiers::Control, 1000)}},
      {"mouse release", [] { return Mouse(QEvent::MouseButtonRelease, Qt::NoButton, Qt::MouseEventNotSynthesized); },
       {Expected(kMouseId, PointerDeviceType::Mouse, Released, mouseAt, mouseGlobal, none, 0, KeyModifiers::Control, 1000)}},
      {"double click adds nothing to its press",
       [] { return Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::MouseEventNotSynthesized); },
       {}},
      {"mouse made by Qt from touch is a touch copy",
       [] { return Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseEventSynthesizedByQt, Testing::TestTouchScreen()); },
       {WithContacts(WithCopy(Expected(TouchId(0), PointerDeviceType::Touch, Pressed, mouseAt, mouseGlobal, left, 0.5f,
                                       KeyModifiers::Control, 1000)))}},
      {"mouse made by the system from touch is touch, the only event of that contact",
       [] { return Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseEventSynthesizedBySystem); },
       {Expected(TouchId(0), PointerDeviceType::Touch, Pressed, mouseAt, mouseGlobal, left, 0.5f, KeyModifiers::Control,
                 1000)}},
      {"mouse made by Qt from the pen is a pen copy",
       [] { return Mouse(QEvent::MouseMove, Qt::LeftButton, Qt::MouseEventSynthesizedByQt, Testing::TestPen()); },
       {WithCopy(Expected(kPenId, PointerDeviceType::Pen, Moved, mouseAt, mouseGlobal, left, 0.5f, KeyModifiers::Control,
                          1000))}},
      {"pen tip down with pressure", [] { return Tablet(QEvent::TabletPress, *Testing::TestPen(), 0.75, Qt::LeftButton); },
       {Expected(kPenId, PointerDeviceType::Pen, Pressed, {7, 8}, {107, 208}, left, 0.75f, KeyModifiers::Shift, 2000)}},
      {"pen hovering", [] { return Tablet(QEvent::TabletMove, *Testing::TestPen(), 0, Qt::NoButton); },
       {Expected(kPenId, PointerDeviceType::Pen, Moved, {7, 8}, {107, 208}, none, 0, KeyModifiers::Shift, 2000)}},
      {"eraser end with barrel button", [] { return Tablet(QEvent::TabletPress, *Testing::TestEraser(), 0.25, Qt::LeftButton | Qt::RightButton); },
       {WithEraser(Expected(kPenId, PointerDeviceType::Pen, Pressed, {7, 8}, {107, 208}, left | PointerButtons::Right, 0.25f,
                            KeyModifiers::Shift, 2000))}},
      {"pen leaves the tablet's range", [] { return Tablet(QEvent::TabletLeaveProximity, *Testing::TestPen(), 0, Qt::NoButton); },
       {Expected(kPenId, PointerDeviceType::Pen, Exited, {7, 8}, {107, 208}, none, 0, KeyModifiers::Shift, 2000)}},
      // A contact made by hand has its scene and screen position; the local one comes with delivery.
      {"two fingers down",
       [] {
         // One Qt event gives two of ours, in the order of its points, with the ids 0x01000004 and
         // 0x01000009.
         return Touch(QEvent::TouchBegin, {QEventPoint(4, QEventPoint::Pressed, QPointF(10, 20), QPointF(110, 220)),
                                           QEventPoint(9, QEventPoint::Pressed, QPointF(30, 40), QPointF(130, 240))});
       },
       {WithContacts(Expected(TouchId(4), PointerDeviceType::Touch, Pressed, {}, {110, 220}, left, 0.5f, KeyModifiers::None, 3000)),
        WithContacts(Expected(TouchId(9), PointerDeviceType::Touch, Pressed, {}, {130, 240}, left, 0.5f, KeyModifiers::None, 3000))}},
      {"a finger on a single-touch screen",
       [&single] {
         // Captures the device by reference, which holds because the loop below runs within the
         // same scope. The expected event has the default number of contacts, not ten.
         return Touch(QEvent::TouchBegin, {QEventPoint(2, QEventPoint::Pressed, QPointF(10, 20), QPointF(110, 220))}, &single);
       },
       {Expected(TouchId(2), PointerDeviceType::Touch, Pressed, {}, {110, 220}, left, 0.5f, KeyModifiers::None, 3000)}},
      {"one of two fingers lifts, the other holds still",
       [] {
         // Point 9 has not changed, so it adds nothing, and only the lifted point 4 is reported.
         // Its buttons and pressure fall to none and 0, although the other finger is still down.
         return Touch(QEvent::TouchUpdate, {QEventPoint(4, QEventPoint::Released, QPointF(10, 20), QPointF(110, 220)),
                                            QEventPoint(9, QEventPoint::Stationary, QPointF(30, 40), QPointF(130, 240))});
       },
       {WithContacts(Expected(TouchId(4), PointerDeviceType::Touch, Released, {}, {110, 220}, none, 0, KeyModifiers::None, 3000))}},
      {"a cancelled touch sequence that names no contact", [] { return Touch(QEvent::TouchCancel, {}); },
       {WithContacts(Expected(TouchId(0), PointerDeviceType::Touch, Cancelled, {}, {}, none, 0, KeyModifiers::None, 3000))}},
      {"the mouse leaves", [] { return std::make_unique<QEvent>(QEvent::Leave); },
       {Expected(kMouseId, PointerDeviceType::Mouse, Exited, {}, {}, none, 0, KeyModifiers::None, 0)}},
      {"not pointer input", [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto event = c.make();
    // Compares the whole list, so order and count matter too. An empty expected list means that
    // the event must give nothing, as for the double click and the key press.
    EXPECT_EQ(InputAdaptor::PointerEventsOf(*event), c.expected);
  }
}

TEST_F(InputAdaptorTest, QtKeyEventsBecomeOurs) {
  struct Case {
    const char* name;
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    // No value means that the Qt event is dropped. That differs from VirtualKey::None, which is a
    // real event for a key without a name, as in the last row.
    std::optional<KeyEvent> expected;
  };
  // Qt's Alt is called Menu on our side. The same two modifiers are used for the press, the repeat
  // and the dropped release, so those rows differ only in type and repeat.
  const auto altShift = Qt::AltModifier | Qt::ShiftModifier;
  const auto menuShift = KeyModifiers::Menu | KeyModifiers::Shift;
  // Letters and digits on the main keys keep their character code, so 7 becomes '7'. The keypad
  // modifier selects another key: 4 becomes 100, and minus becomes Subtract instead of OemMinus.
  // Home is the same key either way. Neither the keypad modifier nor Meta appears among the
  // resulting modifiers, which is why the F9 row expects None.
  const Case cases[] = {
      {"press with modifiers", QEvent::KeyPress, Qt::Key_A, altShift, false, KeyEvent{VirtualKey::A, true, false, menuShift, 4000}},
      {"auto-repeat press", QEvent::KeyPress, Qt::Key_A, altShift, true, KeyEvent{VirtualKey::A, true, true, menuShift, 4000}},
      {"auto-repeat release is dropped", QEvent::KeyRelease, Qt::Key_A, altShift, true, std::nullopt},
      {"release", QEvent::KeyRelease, Qt::Key_Z, Qt::ControlModifier, false,
       KeyEvent{static_cast<VirtualKey>('Z'), false, false, KeyModifiers::Control, 4000}},
      {"digit", QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, false, KeyEvent{static_cast<VirtualKey>('7'), true, false, KeyModifiers::None, 4000}},
      {"arrow", QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, false, KeyEvent{VirtualKey::Down, true, false, KeyModifiers::None, 4000}},
      {"keypad digit", QEvent::KeyPress, Qt::Key_4, Qt::KeypadModifier, false,
       KeyEvent{static_cast<VirtualKey>(100), true, false, KeyModifiers::None, 4000}},
      {"keypad minus", QEvent::KeyPress, Qt::Key_Minus, Qt::KeypadModifier, false,
       KeyEvent{VirtualKey::Subtract, true, false, KeyModifiers::None, 4000}},
      {"keypad decimal point", QEvent::KeyPress, Qt::Key_Period, Qt::KeypadModifier, false,
       KeyEvent{VirtualKey::Decimal, true, false, KeyModifiers::None, 4000}},
      {"keypad comma is the separator", QEvent::KeyPress, Qt::Key_Comma, Qt::KeypadModifier, false,
       KeyEvent{VirtualKey::Separator, true, false, KeyModifiers::None, 4000}},
      {"main minus", QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, false,
       KeyEvent{VirtualKey::OemMinus, true, false, KeyModifiers::None, 4000}},
      {"main comma and period", QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, false,
       KeyEvent{VirtualKey::OemPeriod, true, false, KeyModifiers::None, 4000}},
      {"keypad Home is Home", QEvent::KeyPress, Qt::Key_Home, Qt::KeypadModifier, false,
       KeyEvent{VirtualKey::Home, true, false, KeyModifiers::None, 4000}},
      {"function key", QEvent::KeyPress, Qt::Key_F9, Qt::MetaModifier, false,
       KeyEvent{VirtualKey::F9, true, false, KeyModifiers::None, 4000}},
      {"a key the platform does not name", QEvent::KeyPress, Qt::Key_Launch0, Qt::NoModifier, false,
       KeyEvent{VirtualKey::None, true, false, KeyModifiers::None, 4000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text is left empty, so the result must come from the key code, the modifiers and the
    // repeat flag.
    QKeyEvent event(c.type, c.key, c.modifiers, QString(), c.autoRepeat);
    event.setTimestamp(4000);
    EXPECT_EQ(InputAdaptor::KeyEventOf(event), c.expected);
  }
  // What the admin chord reads: the platform's "was key down".
  EXPECT_FALSE((KeyEvent{VirtualKey::A, true, false}).WasKeyDown());
  // The two flags are pressed and repeat. A key that repeats was already down, and so was one that
  // is now released, so of these three only the first press answers false.
  EXPECT_TRUE((KeyEvent{VirtualKey::A, true, true}).WasKeyDown());
  EXPECT_TRUE((KeyEvent{VirtualKey::A, false, false}).WasKeyDown());
  // Other kinds of event are accepted and give no value, so a caller need not check the type
  // first.
  QMouseEvent notAKey(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(InputAdaptor::KeyEventOf(notAKey), std::nullopt);
}

}  // namespace
}  // namespace Korvane::Platform::UI
