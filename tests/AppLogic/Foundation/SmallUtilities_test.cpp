/*
 * Checks a throttler that runs its action at once and then holds back further triggers for 500 ms,
 * and the conversion between sets of enumeration values and comma-separated text. The throttler
 * takes its time from the current dispatcher, which the tests move on with AdvanceBy.
 */
#include <gtest/gtest.h>

#include <set>

#include "AppLogic/Foundation/HashSetExtensions.h"
#include "AppLogic/Foundation/Throttler.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/Units.h"

namespace Korvane::Foundation {
namespace {

class ThrottlerTest : public ::testing::Test {
protected:
  void SetUp() override { Dispatcher::SetCurrent(dispatcher); }
  void TearDown() override { Dispatcher::SetCurrent(nullptr); }
  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  int runs = 0;
  Throttler throttler{500, [this] { ++runs; }};
};

TEST_F(ThrottlerTest, LeadingRunAndOneTrailingRunPerBurst) {
  throttler.Trigger();
  EXPECT_EQ(runs, 1);  // at once
  for (int i = 0; i < 4; ++i) {
    dispatcher->AdvanceBy(20);
    throttler.Trigger();
  }
  EXPECT_EQ(runs, 1);
  // Four steps of 20 ms have passed, so 80 + 420 reaches exactly 500. The four triggers are served
  // by one run.
  dispatcher->AdvanceBy(420);  // 500 ms after the first trigger
  EXPECT_EQ(runs, 2);
  dispatcher->AdvanceBy(500);  // the trailing run's own period ends quietly
  EXPECT_EQ(runs, 2);
  dispatcher->AdvanceBy(100);
  throttler.Trigger();  // long after: immediate again
  EXPECT_EQ(runs, 3);
}

// The trailing run at 500 ms opens a period of its own. The trigger at 600 ms therefore waits
// until 1000 ms: nothing has run at 999, and the third run comes with the last millisecond.
TEST_F(ThrottlerTest, TriggerDuringTheTrailingPeriodIsServedAtItsEnd) {
  throttler.Trigger();
  throttler.Trigger();
  dispatcher->AdvanceBy(500);
  EXPECT_EQ(runs, 2);
  dispatcher->AdvanceBy(100);
  throttler.Trigger();
  EXPECT_EQ(runs, 2);
  dispatcher->AdvanceBy(399);
  EXPECT_EQ(runs, 2);
  dispatcher->AdvanceBy(1);
  EXPECT_EQ(runs, 3);
}

TEST_F(ThrottlerTest, DisposeDropsTheTrailingRun) {
  throttler.Trigger();
  throttler.Trigger();
  throttler.Dispose();
  // Counting the queue shows that the timer itself is withdrawn, not merely that its callback does
  // nothing.
  EXPECT_EQ(dispatcher->PendingCount(), 0u);
  dispatcher->AdvanceBy(1000);
  EXPECT_EQ(runs, 1);
}

TEST_F(ThrottlerTest, ATriggerOnceTheDispatcherHasGoneRunsNothing) {
  // A storage change arriving as the application ends: nothing to refresh, nothing thrown.
  Dispatcher::SetCurrent(nullptr);
  EXPECT_NO_THROW(throttler.Trigger());
  EXPECT_EQ(runs, 0);
  Dispatcher::SetCurrent(dispatcher);
  throttler.Trigger();
  EXPECT_EQ(runs, 1);
}

TEST(HashSetExtensionsTest, SetsOfEnumerationsAsText) {
  using ModelCore::Unit;
  EXPECT_EQ(HashSetExtensions::SerializeToString(std::set<Unit>{Unit::Inch, Unit::Millimeter}), "millimeter,inch");
  EXPECT_EQ(HashSetExtensions::SerializeToString(std::set<Unit>{}), "");
  EXPECT_EQ(HashSetExtensions::ToHashsetOfEnums<Unit>("millimeter,inch"), (std::set<Unit>{Unit::Millimeter, Unit::Inch}));
  // Names match in any letter case, and a duplicate collapses in the set.
  EXPECT_EQ(HashSetExtensions::ToHashsetOfEnums<Unit>("Millimeter,INCH,inch"), (std::set<Unit>{Unit::Millimeter, Unit::Inch}));
  EXPECT_TRUE(HashSetExtensions::ToHashsetOfEnums<Unit>("").empty());
  // The trailing comma leaves an empty entry, which is refused, although a wholly empty text is a
  // valid empty set.
  EXPECT_THROW(HashSetExtensions::ToHashsetOfEnums<Unit>("inch,"), std::invalid_argument);
  EXPECT_THROW(HashSetExtensions::ToHashsetOfEnums<Unit>("inch,yard"), std::invalid_argument);
}

}  // namespace
}  // namespace Korvane::Foundation
