#pragma once

#include <gtest/gtest.h>

#include "Core/ManualDispatcher.h"
#include "Core/Task.h"

namespace Korvane::Testing {

// Runs `dispatcher` until `task` completes (work comes back from pool workers); false when it
// runs out of work first.
template <typename T>
bool RunUntilComplete(ManualDispatcher& dispatcher, const Task<T>& task) {
  return dispatcher.RunUntil([&] { return task.IsCompleted(); });
}

// Runs `dispatcher` until `task` completes and answers its result (rethrowing its exception);
// a task that never completes fails the test.
template <typename T>
T Await(ManualDispatcher& dispatcher, const Task<T>& task) {
  EXPECT_TRUE(RunUntilComplete(dispatcher, task));
  return task.Result();
}

}  // namespace Korvane::Testing
