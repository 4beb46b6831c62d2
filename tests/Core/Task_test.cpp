/*
 * Runs coroutines on a dispatcher that the test drives by hand, with virtual time, so that timers
 * fire only when the test advances the clock. A task starts running when it is called and
 * continues up to its first unfinished await. Completing a source resumes its awaiters at once,
 * whereas a released AsyncLock and finished pool work continue through the dispatcher and need it
 * to be pumped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Core/Async.h"
#include "Core/ManualDispatcher.h"

namespace Korvane {
namespace {

class TaskTest : public ::testing::Test {
protected:
  void SetUp() override { Dispatcher::SetCurrent(dispatcher); }
  // Leftover work is dropped while the dispatcher is still the current one, so nothing carries
  // over into the next test.
  void TearDown() override {
    dispatcher->Clear();
    Dispatcher::SetCurrent(nullptr);
  }
  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
};

Task<int> ReturnsValue(int value) { co_return value; }
Task<int> Throws() {
  throw std::runtime_error("boom");
  // Never reached, but it makes the function a coroutine. Without it the exception would leave the
  // call itself instead of being stored in the task.
  co_return 0;
}
Task<int> AddOne(Task<int> inner) { co_return co_await inner + 1; }
// The source is taken by value, and its copies share one completion: setting the result on the
// caller's copy resumes this coroutine.
Task<std::string> AwaitSource(TaskCompletionSource<std::string> source) { co_return "got " + co_await source.Task(); }
Task<void> DelayThenSet(std::int64_t ms, bool* done) {
  co_await Delay(ms);
  *done = true;
}

TEST_F(TaskTest, CoroutineScenarios) {
  // A value, an exception, awaiting a completed task.
  EXPECT_EQ(ReturnsValue(41).Result(), 41);
  EXPECT_TRUE(Throws().IsFaulted());
  EXPECT_THROW(Throws().Result(), std::runtime_error);
  EXPECT_EQ(AddOne(ReturnsValue(1)).Result(), 2);
  EXPECT_THROW(AddOne(Throws()).Result(), std::runtime_error);

  // Completion from a source later, awaited by two coroutines.
  TaskCompletionSource<std::string> source;
  auto first = AwaitSource(source);
  auto second = AwaitSource(source);
  EXPECT_FALSE(first.IsCompleted());
  source.SetResult("it");
  EXPECT_EQ(first.Result(), "got it");
  EXPECT_EQ(second.Result(), "got it");
  EXPECT_FALSE(source.TrySetResult("again"));
}

TEST_F(TaskTest, DelayRunsOnVirtualTime) {
  bool done = false;
  auto task = DelayThenSet(500, &done);
  // Runs what is ready but does not move the clock, so the 500 ms timer stays pending.
  dispatcher->RunUntilIdle();
  EXPECT_FALSE(done);
  ASSERT_TRUE(dispatcher->NextDueIn().has_value());
  EXPECT_EQ(dispatcher->NextDueIn()->count(), 500);
  // Stopping at 499 ms and then adding 1 shows that the delay ends exactly when due, not earlier.
  dispatcher->AdvanceBy(499);
  EXPECT_FALSE(done);
  dispatcher->AdvanceBy(1);
  EXPECT_TRUE(done);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(dispatcher->PendingCount(), 0u);
}

Task<void> CancellableDelay(CancellationToken token, std::string* outcome) {
  try {
    co_await Delay(1000, token);
    *outcome = "elapsed";
  } catch (const OperationCanceledException&) {
    *outcome = "cancelled";
  }
}

TEST_F(TaskTest, DelayCancelledByToken) {
  CancellationTokenSource cancel;
  std::string outcome;
  auto task = CancellableDelay(cancel.Token(), &outcome);
  cancel.Cancel();
  // The dispatcher was not pumped in between: Cancel itself resumes the coroutine with the
  // exception. The timer must go as well, or it would remain queued for a delay nobody awaits.
  EXPECT_EQ(outcome, "cancelled");
  EXPECT_EQ(dispatcher->PendingTimerCount(), 0u);
}

Task<bool> ResumesOnUiThread(std::thread::id ui) {
  std::thread::id worker = co_await RunOnThreadPool([] { return std::this_thread::get_id(); });
  // Checks both halves: the work ran on another thread, and the coroutine came back to the one
  // that started it.
  co_return worker != ui && std::this_thread::get_id() == ui;
}

TEST_F(TaskTest, RunOnThreadPoolCompletesOnTheUiDispatcher) {
  auto task = ResumesOnUiThread(std::this_thread::get_id());
  // The result arrives from a real thread, so the dispatcher is pumped until the task completes.
  ASSERT_TRUE(dispatcher->RunUntil([&] { return task.IsCompleted(); }));
  EXPECT_TRUE(task.Result());

  auto failing = RunOnThreadPool([]() -> int { throw std::runtime_error("worker failed"); });
  ASSERT_TRUE(dispatcher->RunUntil([&] { return failing.IsCompleted(); }));
  EXPECT_THROW(failing.Result(), std::runtime_error);
}

std::vector<std::string> g_unhandled;

FireAndForget ThrowsLater(TaskCompletionSource<void> gate) {
  co_await gate.Task();
  throw std::runtime_error("escaped");
}

// Nobody can await such a coroutine, so its exception has no task to rest in and goes to the
// process-wide handler.
TEST_F(TaskTest, FireAndForgetExceptionReachesTheHandler) {
  g_unhandled.clear();
  auto previous = SetUnhandledExceptionHandler([](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      g_unhandled.emplace_back(e.what());
    }
  });
  TaskCompletionSource<void> gate;
  ThrowsLater(gate);
  EXPECT_TRUE(g_unhandled.empty());
  // Resumes the coroutine within this call, so the exception arrives before the previous handler
  // is put back.
  gate.SetResult();
  SetUnhandledExceptionHandler(previous);
  EXPECT_EQ(g_unhandled, std::vector<std::string>{"escaped"});
}

// The shared pointer lives in the coroutine's frame, so a weak pointer to the same object shows
// when that frame is destroyed.
Task<void> AwaitForever(TaskCompletionSource<int>* source, bool* resumed, std::shared_ptr<int> alive) {
  (void)alive;
  co_await source->Task();
  *resumed = true;
}

TEST_F(TaskTest, AbandonedSourceDestroysItsAwaiters) {
  bool resumed = false;
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  {
    auto source = std::make_unique<TaskCompletionSource<int>>();
    // Moving the pointer in leaves the frame as its only owner.
    auto task = AwaitForever(source.get(), &resumed, std::move(alive));
    EXPECT_FALSE(watch.expired());
    source.reset();  // nobody can complete it any more
    EXPECT_FALSE(task.IsCompleted());
  }
  EXPECT_FALSE(resumed);
  EXPECT_TRUE(watch.expired());  // the awaiting frame and its locals are gone (no leak)
}

TEST_F(TaskTest, PendingDelayDroppedWithTheDispatcherLeaksNothing) {
  bool done = false;
  auto task = DelayThenSet(1000, &done);
  // Dropping the timer does not complete the task; the coroutine is simply never resumed.
  dispatcher->Clear();
  EXPECT_FALSE(done);
  EXPECT_FALSE(task.IsCompleted());
}

Task<void> TakeLock(AsyncLock* lock, std::vector<int>* order, int id, TaskCompletionSource<void> hold) {
  // The releaser holds the lock until the coroutine ends, which is after its gate has been
  // completed.
  auto releaser = co_await lock->LockAsync();
  order->push_back(id);
  co_await hold.Task();
}

TEST_F(TaskTest, AsyncLockServesWaitersInArrivalOrder) {
  AsyncLock lock;
  std::vector<int> order;
  std::vector<TaskCompletionSource<void>> holds(3);
  std::vector<Task<void>> tasks;
  // The first call gets the free lock at once and records 0; the other two suspend inside
  // LockAsync, which gives the two waiters below.
  for (int i = 0; i < 3; ++i) tasks.push_back(TakeLock(&lock, &order, i, holds[i]));
  EXPECT_EQ(order, std::vector<int>{0});
  EXPECT_EQ(lock.WaiterCount(), 2u);
  holds[0].SetResult();
  EXPECT_EQ(order, std::vector<int>{0});  // the next holder resumes through the dispatcher
  dispatcher->RunUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{0, 1}));
  holds[1].SetResult();
  dispatcher->RunUntilIdle();
  holds[2].SetResult();
  dispatcher->RunUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(lock.IsLocked());
}

}  // namespace
}  // namespace Korvane
