/*
 * Checks when a press turns into a drag, using a dispatcher whose clock the tests move by hand. A
 * mouse press starts the drag on its first move or after 150 ms of holding; a touch press starts
 * it by holding only. Stop or dropping the sequence cancels a pending start, and a shared flag
 * refuses new presses while a drag is starting.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "AppLogic/Input/KorvaDragSequence.h"
#include "Core/ManualDispatcher.h"

namespace Korvane::Input {
namespace {

class KorvaDragSequenceTest : public ::testing::Test {
protected:
  // The dispatcher must be current before a press, because the hold timer is queued on it.
  void SetUp() override { Dispatcher::SetCurrent(dispatcher); }
  void TearDown() override {
    dispatcher->Clear();
    Dispatcher::SetCurrent(nullptr);
  }

  // The count goes up before duringDrag runs, so a drag that throws is still counted.
  std::shared_ptr<KorvaDragSequence> Press(bool isMouse) {
    return KorvaDragSequence::OnPointerPressed(isMouse, [this] {
      ++drags;
      startingDuringDrag = KorvaDragSequence::IsStartingDrag();
      if (duringDrag) duringDrag();
    });
  }

  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  int drags = 0;
  bool startingDuringDrag = false;
  std::function<void()> duringDrag;
};

TEST_F(KorvaDragSequenceTest, MouseStartsOnFirstMoveOrAfterHolding) {
  auto moved = Press(true);
  moved->OnPointerMoved();
  EXPECT_EQ(drags, 1);
  EXPECT_TRUE(startingDuringDrag);
  EXPECT_FALSE(KorvaDragSequence::IsStartingDrag());
  EXPECT_EQ(dispatcher->PendingTimerCount(), 0u);  // the timer stopped with the start
  moved->OnPointerMoved();                         // a second move starts nothing more
  EXPECT_EQ(drags, 1);

  auto held = Press(true);
  // 149 ms is still too short; the one further millisecond completes the 150 ms hold.
  dispatcher->AdvanceBy(149);
  EXPECT_EQ(drags, 1);
  dispatcher->AdvanceBy(1);
  EXPECT_EQ(drags, 2);

  auto released = Press(true);
  dispatcher->AdvanceBy(100);
  released->Stop();
  dispatcher->AdvanceBy(1000);
  released->OnPointerMoved();
  EXPECT_EQ(drags, 2);
}

TEST_F(KorvaDragSequenceTest, TouchStartsOnlyByHoldingAndScrollingStopsIt) {
  auto held = Press(false);
  held->OnPointerMoved();
  EXPECT_EQ(drags, 0);
  dispatcher->AdvanceBy(150);
  EXPECT_EQ(drags, 1);

  auto scrolled = Press(false);
  dispatcher->AdvanceBy(60);
  scrolled->Stop();  // the marked scroll host's view started changing
  dispatcher->AdvanceBy(1000);
  EXPECT_EQ(drags, 1);
}

TEST_F(KorvaDragSequenceTest, PressesDuringADragAreIgnored) {
  std::shared_ptr<KorvaDragSequence> nested;
  duringDrag = [&] { nested = Press(true); };
  Press(true)->OnPointerMoved();
  EXPECT_EQ(nested, nullptr);
  EXPECT_NE(Press(true), nullptr);  // after the drag, presses count again
}

TEST_F(KorvaDragSequenceTest, AFailedDragDoesNotDisableDragging) {
  duringDrag = [] { throw std::runtime_error("drag failed"); };
  auto first = Press(true);
  // The exception reaches the caller, and the shared flag must be cleared on that way out too, or
  // each later press would be refused.
  EXPECT_THROW(first->OnPointerMoved(), std::runtime_error);
  EXPECT_FALSE(KorvaDragSequence::IsStartingDrag());
  duringDrag = nullptr;
  Press(true)->OnPointerMoved();
  EXPECT_EQ(drags, 2);
}

TEST_F(KorvaDragSequenceTest, DroppingAPendingSequenceCancelsItsTimer) {
  // The pending timer does not keep the sequence alive; releasing the last pointer ends both.
  Press(false).reset();
  EXPECT_EQ(dispatcher->PendingTimerCount(), 0u);
  dispatcher->AdvanceBy(1000);
  EXPECT_EQ(drags, 0);
}

}  // namespace
}  // namespace Korvane::Input
