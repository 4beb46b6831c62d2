/*
 * Checks that work handed to the trampoline waits for the UI dispatcher, runs there in order and
 * reports back through its task. The fixture installs a dispatcher that runs queued work when the
 * test pumps it, so each test can look at the state before and after.
 */
#include "AppLogic/Foundation/CoreDispatcherTrampoline.h"

#include <gtest/gtest.h>

#include <thread>

#include "Core/ManualDispatcher.h"

namespace Korvane::Foundation {
namespace {

class CoreDispatcherTrampolineTest : public ::testing::Test {
protected:
  void SetUp() override { Dispatcher::SetCurrent(dispatcher); }
  void TearDown() override { Dispatcher::SetCurrent(nullptr); }
  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  CoreDispatcherTrampoline trampoline{dispatcher};
};

// The coroutine holds references to trampoline and log across its suspension, so both must outlive
// the task. The action is taken by value and moved on.
Task<void> RunThenRecord(ICoreDispatcherTrampoline& trampoline, std::function<void()> action, std::vector<std::string>& log) {
  co_await trampoline.RunAsync(std::move(action));
  log.push_back("resumed");
}

TEST_F(CoreDispatcherTrampolineTest, ActionsQueuedFromAWorkerRunOnTheUIThreadInOrder) {
  std::vector<std::string> log;
  std::vector<bool> onUiThread;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      // The index is captured by value because the loop has moved on, and ended, before the
      // actions run.
      trampoline.RunAsync([&, i] {
        log.push_back("action " + std::to_string(i));
        onUiThread.push_back(dispatcher->HasThreadAccess());
      });
    }
  });
  // Joining first makes the reads of log free of races and proves that queuing alone ran nothing.
  worker.join();
  EXPECT_TRUE(log.empty());
  dispatcher->RunUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"action 0", "action 1", "action 2"}));
  EXPECT_EQ(onUiThread, (std::vector<bool>{true, true, true}));
}

TEST_F(CoreDispatcherTrampolineTest, AwaitingResumesAfterTheActionRanAndCarriesItsFailure) {
  std::vector<std::string> log;
  auto task = RunThenRecord(trampoline, [&] { log.push_back("action"); }, log);
  EXPECT_FALSE(task.IsCompleted());
  dispatcher->RunUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"action", "resumed"}));
  task.Result();

  // The exception does not escape from RunUntilIdle; it stays in the task until Result rethrows
  // it.
  auto failing = trampoline.RunAsync([] { throw std::runtime_error("boom"); });
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_THROW(failing.Result(), std::runtime_error);
}

}  // namespace
}  // namespace Korvane::Foundation
