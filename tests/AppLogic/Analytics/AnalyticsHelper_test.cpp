/*
 * Exercises the static AnalyticsHelper front end with recording tools: what happens before a tool
 * is installed, what a tool receives for each call, and how calls from several threads or from
 * inside the tool itself are handled. The helper keeps its tool and tracking ID in process-wide
 * state, so the tests here that do not use AnalyticsTest reset it before and after they run. The
 * tools collect what they receive, and the tests compare those records once the calls have
 * returned.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "TestSupport/RecordingAnalyticsTool.h"

namespace Korvane::Analytics {
namespace {

using Testing::AnalyticsTest;
using Testing::KeysOf;
using ::testing::ElementsAre;
using ::testing::Pair;

class AnalyticsHelperNoToolTest : public ::testing::Test {
protected:
  // Resetting on both sides keeps an earlier test's tool or tracking ID out of this test, and this
  // test's out of the next.
  void SetUp() override { AnalyticsHelper::ResetForTesting(); }
  void TearDown() override { AnalyticsHelper::ResetForTesting(); }
};

TEST_F(AnalyticsHelperNoToolTest, EventsBeforeAToolIsInstalledAreDropped) {
  AnalyticsHelper::TrackEvent(AppActivated());
  AnalyticsHelper::UpdateInputDevice(ModelCore::InputType::Touch);
  AnalyticsHelper::UpdateWorkspaceID(ModelCore::MTProjectID{"design"});
  AnalyticsHelper::TrackKeyboardFirstUsedSinceLastAppLaunch();

  auto tool = std::make_shared<Testing::RecordingAnalyticsTool>();
  AnalyticsHelper::SetAnalyticsDelegate(tool);
  // Only this event may be recorded. If the earlier ones were queued and replayed on installation,
  // app_activated would be at index 0 instead.
  AnalyticsHelper::TrackEvent(AppDeactivated());

  ASSERT_EQ(tool->events.size(), 1u);
  EXPECT_EQ(tool->events[0].Name(), "app_deactivated");
  EXPECT_TRUE(tool->inputTypes.empty());
  EXPECT_TRUE(tool->workspaceIDs.empty());
}

TEST_F(AnalyticsHelperNoToolTest, UpdateUserIDStoresTheTrackingIDWithoutATool) {
  AnalyticsHelper::UpdateUserID("user", "TRACKING");
  EXPECT_EQ(AnalyticsHelper::TrackingID(), "TRACKING");
}

TEST_F(AnalyticsTest, ForwardsEachCallOnce) {
  AnalyticsHelper::TrackEvent(AppActivated());
  AnalyticsHelper::UpdateInputDevice(ModelCore::InputType::Pencil);
  AnalyticsHelper::UpdateWorkspaceID(ModelCore::MTProjectID{"design"});
  AnalyticsHelper::UpdateWorkspaceID(std::nullopt);

  ASSERT_EQ(tool->events.size(), 1u);
  EXPECT_EQ(tool->events[0].Name(), "app_activated");
  EXPECT_TRUE(tool->events[0].Properties().empty());
  EXPECT_THAT(tool->inputTypes, ElementsAre(ModelCore::InputType::Pencil));
  // Closing a workspace is forwarded as a nullopt entry rather than skipped, so two calls give two
  // records.
  EXPECT_THAT(tool->workspaceIDs, ElementsAre(ModelCore::MTProjectID{"design"}, std::nullopt));
}

TEST_F(AnalyticsTest, UpdateUserIDHandsEmptyTextsForMissingIdentifiers) {
  AnalyticsHelper::UpdateUserID(std::nullopt, std::nullopt);
  AnalyticsHelper::UpdateUserID("user", "TRACKING");

  // The tool receives a missing ID as empty text, while TrackingID() reports the same absence as
  // nullopt.
  EXPECT_THAT(tool->userIDs, ElementsAre(Pair("", ""), Pair("user", "TRACKING")));
  EXPECT_EQ(AnalyticsHelper::TrackingID(), "TRACKING");
  AnalyticsHelper::UpdateUserID("user", std::nullopt);
  EXPECT_EQ(AnalyticsHelper::TrackingID(), std::nullopt);
}

// A tool that notices when two threads are inside it at once.
class ExclusiveTool : public Testing::RecordingAnalyticsTool {
public:
  void LogEvent(const Event& e) override {
    // exchange sets the flag and returns its old value in one atomic step. An old value of true
    // means another thread has entered and not yet reached the reset below.
    if (_inside.exchange(true)) overlapped = true;
    RecordingAnalyticsTool::LogEvent(e);
    _inside = false;
  }
  std::atomic<bool> overlapped{false};

private:
  std::atomic<bool> _inside{false};
};

TEST(AnalyticsHelperThreadsTest, CallsFromWorkerThreadsArriveOneAtATimeAndInOrder) {
  AnalyticsHelper::ResetForTesting();
  auto tool = std::make_shared<ExclusiveTool>();
  AnalyticsHelper::SetAnalyticsDelegate(tool);

  constexpr int kThreads = 8, kEventsPerThread = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // The part number carries the position within the thread and the video name carries the
      // thread, so the checks below can separate the mixed events again.
      for (int i = 0; i < kEventsPerThread; ++i)
        AnalyticsHelper::TrackEvent(PostOnboardingVideoPartWatched(PostOnboardingVideoPartWatched::Action::Closed,
                                                                   false, i, std::to_string(t), 0.0));
    });
  }
  // After the joins no thread writes to the tool any more, so its records can be read without a
  // lock.
  for (auto& thread : threads) thread.join();

  EXPECT_FALSE(tool->overlapped);
  ASSERT_EQ(tool->events.size(), std::size_t{kThreads * kEventsPerThread});
  // Each thread's events keep the order in which that thread raised them.
  std::vector<std::int64_t> next(kThreads, 0);
  // next[t] is the part expected next from thread t. Threads may interleave: video 3 part 0, video
  // 5 part 0, video 3 part 1 passes, but part 1 of a thread before its part 0 fails.
  for (const auto& e : tool->events) {
    int thread = std::stoi(std::get<std::string>(*e.Properties().Find("video")));
    EXPECT_EQ(std::get<std::int64_t>(*e.Properties().Find("part")), next[thread]++);
  }
  AnalyticsHelper::ResetForTesting();
}

// A tool that reports something while it handles an event must not deadlock the front end.
class ReentrantTool : public Testing::RecordingAnalyticsTool {
public:
  void LogEvent(const Event& e) override {
    RecordingAnalyticsTool::LogEvent(e);
    // The nested app_deactivated does not match this condition, so the chain ends after one step.
    // Recording before the nested call puts app_crashed at index 0.
    if (e.Name() == "app_crashed") AnalyticsHelper::TrackEvent(AppDeactivated());
  }
};

TEST(AnalyticsHelperThreadsTest, AToolMayTrackFromInsideLogEvent) {
  AnalyticsHelper::ResetForTesting();
  auto tool = std::make_shared<ReentrantTool>();
  AnalyticsHelper::SetAnalyticsDelegate(tool);
  AnalyticsHelper::TrackEvent(AppCrashed());
  ASSERT_EQ(tool->events.size(), 2u);
  EXPECT_EQ(tool->events[1].Name(), "app_deactivated");
  AnalyticsHelper::ResetForTesting();
}

TEST_F(AnalyticsTest, OptionalPropertiesWithoutValueAreLeftOut) {
  AnalyticsHelper::TrackEvent(HTTPRequestFailed("ctx", "err", HTTPRequestFailed::RequestMethod::Post, "url",
                                                std::nullopt));
  EXPECT_THAT(KeysOf(OnlyEvent()), ElementsAre("context", "error", "request_method", "request_url"));
}

TEST_F(AnalyticsTest, AnEventWithABadEnumValueIsNeitherBuiltNorSent) {
  // The cast produces a number that has no string in the schema. The event is constructed before
  // TrackEvent is entered, so the exception leaves nothing to send.
  EXPECT_THROW(AnalyticsHelper::TrackEvent(ItemsRenamed(ItemsRenamed::FromWhere::SwipeMenu,
                                                        static_cast<ItemsRenamed::ItemType>(6))),
               std::invalid_argument);
  EXPECT_TRUE(tool->events.empty());
}

}  // namespace
}  // namespace Korvane::Analytics
