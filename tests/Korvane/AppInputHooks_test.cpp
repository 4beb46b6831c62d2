/*
 * Sends made-up mouse, key and touch events to a window and checks what the input hooks make of
 * them: the last used input type, the stored set of pointer types and the requests for the admin
 * menu. Requests are counted through a subscription. The detector and the preferences are shared
 * by the process, so they are replaced or reset around each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWidget>
#include <QWindow>

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Shell/AppInputHooks.h"
#include "Platform.UI/GlobalInputHooks.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Shell {
namespace {

using Input::KeyboardAndPointerInputDetector;
using ModelCore::InputType;

class AppInputHooksTest : public ::testing::Test {
protected:
  // The window has to be shown before a test sends anything, because windowHandle() is null until
  // the widget has a native window.
  void SetUp() override {
    Preferences::UserPreferences::Initialize(std::make_shared<Preferences::MockLocalApplicationSettings>());
    KeyboardAndPointerInputDetector::ResetForTesting();
    child = new QWidget(&window);
    // Lets the child take touch events. It covers the whole 400 by 300 window, so the touch points
    // at x = 100 to 200 land on it.
    child->setAttribute(Qt::WA_AcceptTouchEvents);
    window.resize(400, 300);
    child->resize(400, 300);
    window.show();  // input arrives at the window, as the platform delivers it
    requests = hooks.AdminMenuRequested.Subscribe([this] { ++adminMenuRequests; });
  }
  void TearDown() override {
    KeyboardAndPointerInputDetector::ResetForTesting();
    Preferences::UserPreferences::Initialize(std::make_shared<Preferences::MockLocalApplicationSettings>());
  }

  void Mouse(Qt::MouseEventSource source) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier, source);
    QApplication::sendEvent(window.windowHandle(), &press);
  }
  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false) {
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(window.windowHandle(), &event);
  }
  // Puts three pressed points, at x = 100, 150 and 200, into one TouchBegin. The caller gives the
  // time stamp, so tests set the gap between taps without waiting.
  void ThreeFingerTap(quint64 timestampMs) {
    QList<QEventPoint> points;
    for (int i = 0; i < 3; ++i)
      points.append(QEventPoint(i, QEventPoint::Pressed, QPointF(100 + 50 * i, 100), QPointF(100 + 50 * i, 100)));
    QTouchEvent touch(QEvent::TouchBegin, &touchScreen, Qt::NoModifier, points);
    touch.setTimestamp(timestampMs);
    QApplication::sendEvent(window.windowHandle(), &touch);
  }

  QPointingDevice touchScreen{"test touch", 1, QInputDevice::DeviceType::TouchScreen,
                              QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0};
  QWidget window;
  QWidget* child = nullptr;
  AppInputHooks hooks;
  int adminMenuRequests = 0;
  // Declared after the hooks and so destroyed before them; the subscription does not outlive the
  // event it belongs to.
  Subscription requests;
};

// Two presses that differ only in their source. The synthesized one counts as touch, and the
// stored set keeps both types.
TEST_F(AppInputHooksTest, MouseFromTouchCountsAsTouch) {
  auto& detector = KeyboardAndPointerInputDetector::Instance();
  Mouse(Qt::MouseEventNotSynthesized);
  EXPECT_EQ(detector.LastUsedInputType(), InputType::Mouse);
  Mouse(Qt::MouseEventSynthesizedBySystem);
  EXPECT_EQ(detector.LastUsedInputType(), InputType::Touch);
  EXPECT_EQ(Preferences::UserPreferences::UsedPointerTypes(),
            (std::set{Platform::AppModel::PointerDeviceType::Mouse, Platform::AppModel::PointerDeviceType::Touch}));
}

// The first press asks for nothing. The auto-repeat pair brings the count to 1 and the final
// release to 2. With Control added the modifiers no longer match exactly, so the count stays at 2.
TEST_F(AppInputHooksTest, KeyChordOnReleaseAndRepeatWithExactlyAltAndShift) {
  const auto altShift = Qt::AltModifier | Qt::ShiftModifier;
  Key(QEvent::KeyPress, Qt::Key_A, altShift);
  EXPECT_EQ(adminMenuRequests, 0);
  Key(QEvent::KeyRelease, Qt::Key_A, altShift, true);  // auto-repeat pair
  Key(QEvent::KeyPress, Qt::Key_A, altShift, true);
  EXPECT_EQ(adminMenuRequests, 1);
  Key(QEvent::KeyRelease, Qt::Key_A, altShift);
  EXPECT_EQ(adminMenuRequests, 2);
  Key(QEvent::KeyPress, Qt::Key_A, altShift | Qt::ControlModifier);
  Key(QEvent::KeyRelease, Qt::Key_A, altShift | Qt::ControlModifier);
  EXPECT_EQ(adminMenuRequests, 2);
  EXPECT_EQ(KeyboardAndPointerInputDetector::Instance().LastUsedInputType(), InputType::Keyboard);
}

// The taps are 900 ms apart. Two ask for nothing, and the third makes exactly one request.
TEST_F(AppInputHooksTest, ThreeThreeFingerTapsAskForTheAdminMenuOnce) {
  ThreeFingerTap(10'000);
  ThreeFingerTap(10'900);
  EXPECT_EQ(adminMenuRequests, 0);
  ThreeFingerTap(11'800);
  EXPECT_EQ(adminMenuRequests, 1);
}

// Uses the same three times, but each touch is followed by a mouse press with the same time stamp
// and device. Six events must still give one request, and Mouse must not enter the stored set.
TEST_F(AppInputHooksTest, ATouchAndItsMouseCopyCountOnce) {
  // Qt copies a touch that no widget took into mouse events; the copy is not a second press.
  auto tapWithCopies = [&](quint64 timestampMs) {
    ThreeFingerTap(timestampMs);
    QMouseEvent copy(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100), QPointF(100, 100), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier, Qt::MouseEventSynthesizedByQt, &touchScreen);
    copy.setTimestamp(timestampMs);
    QApplication::sendEvent(window.windowHandle(), &copy);
  };
  tapWithCopies(10'000);
  tapWithCopies(10'900);
  tapWithCopies(11'800);
  EXPECT_EQ(adminMenuRequests, 1);
  EXPECT_EQ(Preferences::UserPreferences::UsedPointerTypes(), std::set{Platform::AppModel::PointerDeviceType::Touch});
  EXPECT_EQ(KeyboardAndPointerInputDetector::Instance().LastUsedInputType(), InputType::Touch);
}

}  // namespace
}  // namespace Korvane::Shell
