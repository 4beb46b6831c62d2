/*
 * Checks when KorvaDrag starts a drag, for the mouse, a pen and two forms of touch. Send turns a
 * neutral begin, update or end into the event that the chosen device would deliver, and Press,
 * Move and Release wrap it. The hold timer runs on a ManualDispatcher, so time passes only when a
 * test calls AdvanceBy. The drag operation is replaced by one that records the element and the
 * starting point, and the tests then count these records. Device-independent rules run as
 * parameterised tests, while scroll hosts and nested presses have tests of their own.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabletEvent>

#include <memory>
#include <stdexcept>
#include <vector>

#include "TestSupport/PointerDevices.h"
#include "AppLogic/Input/KorvaDragSequence.h"
#include "Core/ManualDispatcher.h"
#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/KorvaDrag.h"

namespace Korvane::UI::Controls {
namespace {

// TouchCopy: the mouse events Qt makes from a touch that the element does not take as touch.
enum class Device { Mouse, Pen, Touch, TouchCopy };

// The kind is given in touch event types for all devices; they serve only as names for begin,
// update and end, and no touch event is sent.
void Send(QWidget* element, Device device, QEvent::Type kind, QPointF at) {
  const QPointF global = element->mapToGlobal(at);
  switch (device) {
    case Device::Mouse: {
      const auto type = kind == QEvent::TouchBegin   ? QEvent::MouseButtonPress
                        : kind == QEvent::TouchEnd   ? QEvent::MouseButtonRelease
                                                     : QEvent::MouseMove;
      QMouseEvent event(type, at, at, global, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                        Qt::NoModifier);
      QApplication::sendEvent(element, &event);
      return;
    }
    case Device::Pen: {
      const auto type = kind == QEvent::TouchBegin ? QEvent::TabletPress
                        : kind == QEvent::TouchEnd ? QEvent::TabletRelease
                                                   : QEvent::TabletMove;
      QTabletEvent event(type, Testing::TestPen(), at, global, 0.5, 0, 0, 0, 0, 0, Qt::NoModifier, Qt::LeftButton,
                         type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
      QApplication::sendEvent(element, &event);
      return;
    }
    case Device::Touch:
    case Device::TouchCopy: {
      // A widget that does not take touch events gets them as mouse events made from the touch.
      const auto type = kind == QEvent::TouchBegin   ? QEvent::MouseButtonPress
                        : kind == QEvent::TouchEnd   ? QEvent::MouseButtonRelease
                                                     : QEvent::MouseMove;
      // Both touch forms name the touch screen as their device and differ only in the synthesis
      // flag, so a drag must not depend on which of the two it sees.
      QMouseEvent event(type, at, at, global, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                        Qt::NoModifier,
                        device == Device::Touch ? Qt::MouseEventSynthesizedBySystem : Qt::MouseEventSynthesizedByQt,
                        Testing::TestTouchScreen());
      QApplication::sendEvent(element, &event);
      return;
    }
  }
}

// The default points lie 4 and 3 pixels apart, which is already enough movement for the mouse to
// start a drag.
void Press(QWidget* e, Device d, QPointF at = {5, 6}) { Send(e, d, QEvent::TouchBegin, at); }
void Move(QWidget* e, Device d, QPointF at = {9, 9}) { Send(e, d, QEvent::TouchUpdate, at); }
void Release(QWidget* e, Device d, QPointF at = {9, 9}) { Send(e, d, QEvent::TouchEnd, at); }

class KorvaDragTest : public Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    // Has to be installed before any press, so that the hold timer is created on this clock and
    // not in real time.
    Dispatcher::SetCurrent(clock);  // virtual time for the hold-to-drag timer
    KorvaDrag::SetDragOperation([this](QWidget* element, QPoint from) {
      drags.push_back({element, from});
      // Runs while the operation has not yet returned, which lets a test act in the middle of a
      // drag.
      if (duringDrag) duringDrag();
    });
    element = new QWidget(&window);
    element->resize(40, 40);
    KorvaDrag::SetCanDrag(element, true);
  }
  void TearDown() override {
    // The operation captures this fixture, so it is taken out before the fixture is destroyed.
    KorvaDrag::SetDragOperation(nullptr);
    clock->Clear();
    QtTest::TearDown();
  }

  struct Drag {
    QWidget* element;
    // The point of the press in the element's own coordinates, not where the pointer was when the
    // drag began.
    QPoint from;
  };
  std::shared_ptr<ManualDispatcher> clock = std::make_shared<ManualDispatcher>();
  QWidget window;
  QWidget* element = nullptr;
  std::vector<Drag> drags;
  std::function<void()> duringDrag;
};

class KorvaDragDeviceTest : public KorvaDragTest, public ::testing::WithParamInterface<Device> {};

TEST_P(KorvaDragDeviceTest, HoldingStartsTheDragFromThePressedPoint) {
  Press(element, GetParam(), {5, 6});
  // 149 and then 1 more pin the hold at exactly 150: nothing one step earlier, a drag on the step
  // itself.
  clock->AdvanceBy(149);
  EXPECT_TRUE(drags.empty());
  clock->AdvanceBy(1);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].element, element);
  EXPECT_EQ(drags[0].from, QPoint(5, 6));
  // The flag covers only the start of the drag and must be down again once the operation has
  // returned.
  EXPECT_FALSE(Input::KorvaDragSequence::IsStartingDrag());
  clock->AdvanceBy(1000);
  EXPECT_EQ(drags.size(), 1u) << "one press, one drag";
}

TEST_P(KorvaDragDeviceTest, ReleaseBeforeTheHoldStartsNothing) {
  Press(element, GetParam());
  clock->AdvanceBy(100);
  Release(element, GetParam());
  clock->AdvanceBy(1000);
  EXPECT_TRUE(drags.empty());
  // The release has to remove the timer itself; a timer that fired and was then ignored would
  // still be counted here.
  EXPECT_EQ(clock->PendingTimerCount(), 0u);
}

TEST_P(KorvaDragDeviceTest, OnlyTheMouseStartsOnTheFirstMove) {
  Press(element, GetParam());
  Move(element, GetParam());
  // The mouse has its drag after the move. The others get theirs only from the hold, and the move
  // does not cancel it. After 150 the count is one for all four, so the mouse's hold adds no
  // second drag.
  EXPECT_EQ(drags.size(), GetParam() == Device::Mouse ? 1u : 0u);
  clock->AdvanceBy(150);
  EXPECT_EQ(drags.size(), 1u);
}

TEST_P(KorvaDragDeviceTest, AFailedDragDoesNotStopLaterDrags) {
  KorvaDrag::SetDragOperation([this](QWidget*, QPoint) {
    // Recorded before the throw, so the vector counts attempts, including those that fail.
    drags.push_back({});
    throw std::runtime_error("drag refused");
  });
  Press(element, GetParam());
  // The operation runs from the timer callback, so its exception has to be caught before it
  // reaches the dispatcher.
  EXPECT_NO_THROW(clock->AdvanceBy(150));
  // A flag left set by the exception would make later presses look as if they came during a drag.
  EXPECT_FALSE(Input::KorvaDragSequence::IsStartingDrag());
  Release(element, GetParam());
  Press(element, GetParam());
  clock->AdvanceBy(150);
  EXPECT_EQ(drags.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Devices, KorvaDragDeviceTest,
                         ::testing::Values(Device::Mouse, Device::Pen, Device::Touch, Device::TouchCopy),
                         [](const auto& info) {
                           switch (info.param) {
                             case Device::Mouse: return std::string("Mouse");
                             case Device::Pen: return std::string("Pen");
                             case Device::Touch: return std::string("Touch");
                             case Device::TouchCopy: break;
                           }
                           return std::string("TouchCopy");
                         });

TEST_F(KorvaDragTest, ScrollingTheMarkedHostCancelsAPendingTouchDrag) {
  // The same swipe runs twice: in a marked host it cancels the waiting drag, in an unmarked one
  // the hold completes regardless.
  for (bool marked : {true, false}) {
    drags.clear();
    QScrollArea host;
    host.resize(100, 100);
    auto* content = new QWidget();
    content->resize(100, 1000);
    auto* item = new QWidget(content);
    item->resize(50, 50);
    // The scroll area takes ownership of the content, so the content and the item go with the host
    // at the end of each round.
    host.setWidget(content);
    KorvaDrag::SetCanDrag(item, true);
    KorvaDrag::SetIsDragScrollHost(&host, marked);
    EXPECT_EQ(KorvaDrag::FindScrollHost(item), marked ? &host : nullptr);

    Press(item, Device::Touch);
    // Scrolls at 50, well inside the hold of 150. The 200 added below reaches 250, so a timer that
    // was still pending must have fired.
    clock->AdvanceBy(50);
    host.verticalScrollBar()->setValue(30);  // the swipe scrolls the list
    clock->AdvanceBy(200);
    EXPECT_EQ(drags.size(), marked ? 0u : 1u) << (marked ? "marked" : "unmarked");

    if (marked) {  // a press held still inside the marked host still drags
      // No release was sent after the cancelled press; a new press must be able to start the hold
      // again all the same.
      Press(item, Device::Touch);
      clock->AdvanceBy(150);
      EXPECT_EQ(drags.size(), 1u);
    }
  }
}

TEST_F(KorvaDragTest, PressesDuringADragAndDetachedElementsStartNothing) {
  auto* other = new QWidget(&window);
  KorvaDrag::SetCanDrag(other, true);
  duringDrag = [&] {
    duringDrag = nullptr;
    Press(other, Device::Mouse);
    Move(other, Device::Mouse);
  };
  Press(element, Device::Mouse);
  Move(element, Device::Mouse);
  clock->AdvanceBy(1000);
  // The press and move on the other widget came while the first drag was running. On their own
  // they would have started a mouse drag, but they are dropped and do not start one later either.
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].element, element);

  KorvaDrag::SetCanDrag(element, false);
  EXPECT_FALSE(KorvaDrag::GetCanDrag(element));
  Press(element, Device::Mouse);
  Move(element, Device::Mouse);
  clock->AdvanceBy(1000);
  // Still the one drag from above: after SetCanDrag(false) neither the move nor the hold adds
  // another.
  EXPECT_EQ(drags.size(), 1u);
}

}  // namespace
}  // namespace Korvane::UI::Controls
