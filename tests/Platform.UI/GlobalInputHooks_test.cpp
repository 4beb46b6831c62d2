/*
 * Sends hand-built Qt mouse, touch and key events to a shown window and checks what
 * GlobalInputHooks raises for them. Each test starts with a fresh hooks object whose pointer and
 * key events are recorded in vectors by the fixture, so a test sends input and then reads the
 * vectors. The checks cover double counting as events travel from child to parent, mouse copies of
 * touch, key auto-repeat, typed characters that a handler takes, and key state that must not
 * outlive the application's activation.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWidget>
#include <QWindow>

#include "Platform.UI/GlobalInputHooks.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Platform::UI {
namespace {

using AppModel::PointerDeviceType;

// Counts the key presses that get as far as the object it is installed on. It returns false, so it
// watches without stopping the event.
struct KeyPressCounter : QObject {
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) ++presses;
    return false;
  }
  int presses = 0;
};

// The child fills the parent, so whatever point a test uses lands on the child first. The child
// handles no mouse presses itself, which lets them travel on to the parent.
class GlobalInputHooksTest : public Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    parent = std::make_unique<QWidget>();
    child = new QWidget(parent.get());
    // Qt delivers touch events to a widget only when it has this attribute; without it the touch
    // test would not exercise the child.
    child->setAttribute(Qt::WA_AcceptTouchEvents);
    parent->resize(200, 200);
    child->resize(200, 200);
    // Showing the parent creates its native window. Send() needs that, because windowHandle() is
    // null for a top-level widget that has none yet.
    parent->show();
    hooks = std::make_unique<GlobalInputHooks>();
    subscriptions.push_back(hooks->PointerPressed.Subscribe([this](const AppModel::PointerEvent& e) { pressed.push_back(e); }));
    subscriptions.push_back(hooks->PointerMoved.Subscribe([this](const AppModel::PointerEvent& e) { moved.push_back(e); }));
    subscriptions.push_back(hooks->KeyDown.Subscribe([this](const AppModel::KeyEvent& e) { keys.push_back({true, e.isRepeat}); }));
    subscriptions.push_back(hooks->KeyUp.Subscribe([this](const AppModel::KeyEvent& e) { keys.push_back({false, e.isRepeat}); }));
  }
  void TearDown() override {
    // The recorders write to this fixture's vectors, so they are disconnected before the hooks go,
    // and the hooks go before the widgets they watched.
    subscriptions.clear();
    hooks.reset();
    parent.reset();
    QtTest::TearDown();
  }
  // As the platform delivers input: to the window, which hands it to the widget under the pointer.
  void Send(QEvent& event) { QApplication::sendEvent(parent->windowHandle(), &event); }

  // It must outlive the events built on it, which keep a pointer to the device; as a member it
  // lasts for the whole test.
  QPointingDevice touchScreen{"test touch", 1, QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                              QInputDevice::Capability::Position, 10, 0};
  std::unique_ptr<QWidget> parent;
  QWidget* child = nullptr;
  std::unique_ptr<GlobalInputHooks> hooks;
  std::vector<Subscription> subscriptions;
  std::vector<AppModel::PointerEvent> pressed, moved;
  std::vector<std::pair<bool, bool>> keys;  // down?, repeat?
};

TEST_F(GlobalInputHooksTest, EachInputIsRaisedOnceAndMouseCopiesNotAtAll) {
  // Ignored by the child, a press travels on to its parent as a copy: raised once.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier, Qt::MouseEventNotSynthesized);
  Send(press);
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0].device, PointerDeviceType::Mouse);

  // Two contacts in one touch event must give two presses, which with the mouse press before them
  // makes three.
  QList<QEventPoint> points{QEventPoint(1, QEventPoint::Pressed, QPointF(10, 10), QPointF(10, 10)),
                            QEventPoint(2, QEventPoint::Pressed, QPointF(50, 10), QPointF(50, 10))};
  QTouchEvent touch(QEvent::TouchBegin, &touchScreen, Qt::NoModifier, points);
  Send(touch);
  // Both the source flag and the touch device mark this as a mouse event that Qt derived from the
  // first contact. If it were raised, the finger at (10, 10) would count twice and the size would
  // be 4.
  QMouseEvent copy(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier, Qt::MouseEventSynthesizedByQt, &touchScreen);
  Send(copy);
  ASSERT_EQ(pressed.size(), 3u);  // the two contacts; not the copy
  EXPECT_EQ(pressed[1].device, PointerDeviceType::Touch);
  EXPECT_NE(pressed[1].id, pressed[2].id);

  QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier, Qt::MouseEventNotSynthesized);
  Send(move);
  EXPECT_EQ(moved.size(), 1u);
}

TEST_F(GlobalInputHooksTest, KeysGoDownAndUpAndAHeldKeyRepeatsOnlyDown) {
  // The order is press, repeat release, repeat press, release, as Qt reports a held key on
  // platforms that send auto-repeat in pairs. Four events go in and three come out, because the
  // release in the middle is a repeat and the key is still held.
  for (auto [type, repeat] : {std::pair{QEvent::KeyPress, false}, {QEvent::KeyRelease, true}, {QEvent::KeyPress, true},
                              {QEvent::KeyRelease, false}}) {
    QKeyEvent key(type, Qt::Key_B, Qt::NoModifier, QString(), repeat);
    Send(key);
  }
  EXPECT_EQ(keys, (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}, {false, false}}));
}

TEST_F(GlobalInputHooksTest, TypedCharactersAreRaisedAndAHandledOneNeverReachesTheWidget) {
  std::vector<char32_t> typed;
  // The handler captures this by reference, so setting it later changes the answer for the
  // characters that follow.
  bool take = false;
  auto received = hooks->CharacterReceived.Subscribe([&](char32_t c, bool& handled) {
    typed.push_back(c);
    handled = take;
  });
  child->setFocusPolicy(Qt::StrongFocus);
  // Key events sent to the window go on to its focus widget, so the child needs the focus for the
  // counter installed on it below to see them.
  child->setFocus();
  struct Row {
    int key;
    QString text;
  };
  // The text decides, not the key: an unknown key with one printable character is typed. Tab and
  // Escape carry control characters, Up carries no text and "ab" carries two characters, so none
  // of those three kinds is raised.
  for (const Row& r : std::vector<Row>{{Qt::Key_A, "a"}, {Qt::Key_unknown, QString::fromUcs4(U"\u00e9", 1)},
                                       {Qt::Key_Tab, "\t"}, {Qt::Key_Escape, "\x1b"}, {Qt::Key_Up, ""},
                                       {Qt::Key_A, "ab"}}) {
    QKeyEvent press(QEvent::KeyPress, r.key, Qt::NoModifier, r.text);
    Send(press);
  }
  EXPECT_EQ(typed, (std::vector<char32_t>{U'a', U'\u00e9'}));

  // A release types nothing; a taken key press is not delivered further.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
  Send(release);
  EXPECT_EQ(typed.size(), 2u);
  KeyPressCounter counter;
  // Installed on the child itself, so it counts only presses that were let through. "b" brings it
  // to 1, and "c", being taken, leaves it there.
  child->installEventFilter(&counter);
  QKeyEvent given(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
  Send(given);
  EXPECT_EQ(counter.presses, 1);
  take = true;
  QKeyEvent taken(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c");
  Send(taken);
  EXPECT_EQ(counter.presses, 1);
  // The four are a, é, b and c. The taken character is still raised, since the handler has to see
  // it to take it.
  EXPECT_EQ(typed.size(), 4u);
}

TEST_F(GlobalInputHooksTest, KeyStateFollowsKeysAndDeactivationClearsIt) {
  // Bound once and read after each later event, so the checks follow changes made in place rather
  // than a snapshot.
  const auto& states = *hooks->KeyStates();
  QKeyEvent pressB(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
  Send(pressB);
  QKeyEvent pressCapsLock(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier);
  Send(pressCapsLock);
  EXPECT_TRUE(states.IsKeyDown(AppModel::VirtualKey('B')));
  EXPECT_TRUE(states.IsKeyDown(AppModel::VirtualKey::CapitalLock));
  QKeyEvent releaseCapsLock(QEvent::KeyRelease, Qt::Key_CapsLock, Qt::NoModifier);
  Send(releaseCapsLock);  // locked now, and up
  EXPECT_FALSE(states.IsKeyDown(AppModel::VirtualKey::CapitalLock));

  // B is released while another application has the keyboard.
  QEvent deactivate(QEvent::ApplicationDeactivate);
  // Goes to the application object, not through Send(). No release of B ever arrives here, so
  // without clearing on deactivation B would stay down.
  QApplication::sendEvent(qApp, &deactivate);
  EXPECT_FALSE(states.IsKeyDown(AppModel::VirtualKey('B')));
}

}  // namespace
}  // namespace Korvane::Platform::UI
