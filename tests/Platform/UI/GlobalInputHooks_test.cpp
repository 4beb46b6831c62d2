/*
 * Sends made-up mouse, key and touch events to a child widget and checks what GlobalInputHooks
 * makes of them. The hooks are constructed but never given the widget, so they have to pick the
 * events up on their own. QApplication::sendEvent delivers at once, so the results can be read on
 * the next line. The input detector and the user preferences are shared by the whole process and
 * are reset around each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWidget>

#include "AppLogic/Account/MockLocalApplicationSettings.h"
#include "AppLogic/Account/UserPreferences.h"
#include "AppLogic/App/KeyboardAndPointerInputDetector.h"
#include "Platform/UI/GlobalInputHooks.h"

namespace Korvane::Platform::UI {
namespace {

using App::KeyboardAndPointerInputDetector;
using ModelCore::InputType;

class GlobalInputHooksTest : public ::testing::Test {
protected:
  void SetUp() override {
    // New settings for each test, since one test compares the full set of used pointer types and
    // would fail on leftovers.
    Account::UserPreferences::Initialize(std::make_shared<Account::MockLocalApplicationSettings>());
    KeyboardAndPointerInputDetector::ResetForTesting();
    // Owned by the window, which deletes it.
    child = new QWidget(&window);
    child->setAttribute(Qt::WA_AcceptTouchEvents);
    requests = hooks.AdminMenuRequested.Subscribe([this] { ++adminMenuRequests; });
  }
  void TearDown() override {
    KeyboardAndPointerInputDetector::ResetForTesting();
    Account::UserPreferences::Initialize(std::make_shared<Account::MockLocalApplicationSettings>());
  }

  // The press is the same each time except for its source flag, which is what tells a real mouse
  // from a touch.
  void Mouse(Qt::MouseEventSource source) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier, source);
    QApplication::sendEvent(child, &press);
  }
  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false) {
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(child, &event);
  }
  void ThreeFingerTap(quint64 timestampMs) {
    QList<QEventPoint> points;
    // Three pressed points in a row, at x = 100, 150 and 200, with y = 100.
    for (int i = 0; i < 3; ++i)
      points.append(QEventPoint(i, QEventPoint::Pressed, QPointF(100 + 50 * i, 100), QPointF(100 + 50 * i, 100)));
    QTouchEvent touch(QEvent::TouchBegin, &touchScreen, Qt::NoModifier, points);
    // The time is written into the event, so tests can space taps without waiting.
    touch.setTimestamp(timestampMs);
    QApplication::sendEvent(child, &touch);
  }

  // Reports up to 10 touch points and no buttons. Touch events point to this device, so it must
  // outlive them.
  QPointingDevice touchScreen{"test touch", 1, QInputDevice::DeviceType::TouchScreen,
                              QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0};
  QWidget window;
  QWidget* child = nullptr;
  GlobalInputHooks hooks;
  int adminMenuRequests = 0;
  // Declared last and therefore destroyed first, before the counter and the hooks its handler
  // depends on.
  Subscription requests;
};

TEST_F(GlobalInputHooksTest, MouseFromTouchCountsAsTouch) {
  auto& detector = KeyboardAndPointerInputDetector::Instance();
  Mouse(Qt::MouseEventNotSynthesized);
  EXPECT_EQ(detector.LastUsedInputType(), InputType::Mouse);
  Mouse(Qt::MouseEventSynthesizedBySystem);
  EXPECT_EQ(detector.LastUsedInputType(), InputType::Touch);
  EXPECT_EQ(Account::UserPreferences::UsedPointerTypes(),
            (std::set{AppModel::PointerDeviceType::Mouse, AppModel::PointerDeviceType::Touch}));
}

TEST_F(GlobalInputHooksTest, KeyChordOnReleaseAndRepeatWithExactlyAltAndShift) {
  const auto altShift = Qt::AltModifier | Qt::ShiftModifier;
  Key(QEvent::KeyPress, Qt::Key_A, altShift);
  EXPECT_EQ(adminMenuRequests, 0);
  // Holding a key yields release and press pairs marked as auto-repeat. The release raises the
  // count from 0 to 1 and the press adds nothing.
  Key(QEvent::KeyRelease, Qt::Key_A, altShift, true);  // auto-repeat pair
  Key(QEvent::KeyPress, Qt::Key_A, altShift, true);
  EXPECT_EQ(adminMenuRequests, 1);
  Key(QEvent::KeyRelease, Qt::Key_A, altShift);
  EXPECT_EQ(adminMenuRequests, 2);
  // With Control held as well the modifiers no longer match exactly, so the count stays at 2.
  Key(QEvent::KeyPress, Qt::Key_A, altShift | Qt::ControlModifier);
  Key(QEvent::KeyRelease, Qt::Key_A, altShift | Qt::ControlModifier);
  EXPECT_EQ(adminMenuRequests, 2);
  EXPECT_EQ(KeyboardAndPointerInputDetector::Instance().LastUsedInputType(), InputType::Keyboard);
}

TEST_F(GlobalInputHooksTest, ThreeThreeFingerTapsAskForTheAdminMenuOnce) {
  // The taps are 900 ms apart, 1800 ms from first to last; the request comes with the third, not
  // before.
  ThreeFingerTap(10'000);
  ThreeFingerTap(10'900);
  EXPECT_EQ(adminMenuRequests, 0);
  ThreeFingerTap(11'800);
  EXPECT_EQ(adminMenuRequests, 1);
}

}  // namespace
}  // namespace Korvane::Platform::UI
