/*
 * Exercises the dispatcher that the QtTest fixture provides: work and timers handed over from the
 * test thread or a worker must wait for the event loop and then run on the UI thread. The tests
 * queue their work first, join the worker if they have one, and only then pump events. That order
 * keeps the locals captured by reference alive while callbacks run, and lets callbacks fill plain
 * vectors without a lock.
 */
#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

#include "AppLogic/Foundation/CoreDispatcherTrampoline.h"
#include "Core/Async.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Testing {
namespace {

using QtDispatcherTest = QtTest;

TEST_F(QtDispatcherTest, WorkPostedFromAnyThreadRunsOnTheUIThreadInOrder) {
  std::vector<int> order;
  std::vector<bool> onUIThread;
  dispatcher->Post([&] { order.push_back(1); });
  std::thread worker([&] {
    EXPECT_FALSE(dispatcher->HasThreadAccess());
    // The index is captured by value because the lambda runs after this loop has ended.
    for (int i = 2; i <= 4; ++i)
      dispatcher->Post([&, i] {
        order.push_back(i);
        onUIThread.push_back(dispatcher->HasThreadAccess());
      });
  });
  worker.join();
  EXPECT_TRUE(order.empty());  // nothing runs inside Post
  ASSERT_TRUE(ProcessEventsUntil([&] { return order.size() == 4; }));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(onUIThread, (std::vector<bool>{true, true, true}));
}

TEST_F(QtDispatcherTest, TimersRunInDueOrderAndCancelledOnesNever) {
  std::vector<int> fired;
  dispatcher->PostDelayed(6, [&] { fired.push_back(6); });
  auto cancelled = dispatcher->PostDelayed(3, [&] { fired.push_back(3); });
  dispatcher->PostDelayed(0, [&] { fired.push_back(0); });
  dispatcher->Cancel(cancelled);
  // Three timers less the cancelled one: Cancel lowers the count at once, before any event is
  // processed.
  EXPECT_EQ(dispatcher->PendingTimerCount(), 2u);
  ASSERT_TRUE(ProcessEventsUntil([&] { return fired.size() == 2; }));
  EXPECT_EQ(fired, (std::vector<int>{0, 6}));
  EXPECT_EQ(dispatcher->PendingTimerCount(), 0u);
}

TEST_F(QtDispatcherTest, TimersStartedAndCancelledFromAWorker) {
  std::atomic<int> fired{0};
  std::thread worker([&] {
    dispatcher->PostDelayed(1, [&] { ++fired; });
    // Adding 100 makes a stray firing show up as 101 instead of passing for the first timer's 1.
    auto timer = dispatcher->PostDelayed(1, [&] { fired += 100; });
    dispatcher->Cancel(timer);
  });
  worker.join();
  ASSERT_TRUE(ProcessEventsUntil([&] { return fired.load() > 0 && dispatcher->PendingTimerCount() == 0; }));
  EXPECT_EQ(fired.load(), 1);
}

TEST_F(QtDispatcherTest, DelayAndThreadPoolWorkComeBackThroughTheEventLoop) {
  auto clockStart = dispatcher->Now();
  auto delay = Delay(2);
  auto fromPool = RunOnThreadPool([] { return QThread::currentThread() != qApp->thread(); });
  ASSERT_TRUE(ProcessEventsUntil([&] { return delay.IsCompleted() && fromPool.IsCompleted(); }));
  EXPECT_TRUE(fromPool.Result());
  // Only a lower bound is checked, since a busy machine may deliver the delay late.
  EXPECT_GE((dispatcher->Now() - clockStart).count(), 2);
}

TEST_F(QtDispatcherTest, TrampolineRunsActionsFromWorkersOnTheUIThread) {
  Foundation::CoreDispatcherTrampoline trampoline(dispatcher);
  std::vector<bool> onUIThread;
  Task<void> first, second;
  std::thread worker([&] {
    first = trampoline.RunAsync([&] { onUIThread.push_back(dispatcher->HasThreadAccess()); });
    // The exception has to end up in this action's task, not escape through the event loop.
    second = trampoline.RunAsync([] { throw std::runtime_error("failed action"); });
  });
  worker.join();
  ASSERT_TRUE(ProcessEventsUntil([&] { return first.IsCompleted() && second.IsCompleted(); }));
  EXPECT_EQ(onUIThread, std::vector<bool>{true});
  EXPECT_TRUE(second.IsFaulted());
}

TEST_F(QtDispatcherTest, WorkPostedAfterTheDispatcherIsGoneIsDropped) {
  bool ran = false;
  auto other = std::make_unique<Platform::UI::QtDispatcher>();
  other->Post([&] { ran = true; });
  other->PostDelayed(0, [&] { ran = true; });
  // No event has been processed yet, so both callbacks are still pending when their dispatcher is
  // destroyed.
  other.reset();
  FlushDeferredDeletes();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace Korvane::Testing
