/*
 * Tests the learn tab's view model: which items each subtype lists, and how the time spent on
 * Stories is reported to analytics. The fixture fills the static content store with one item for
 * each id and installs a manual dispatcher as the clock, so minutes of reading take no real time.
 * The duration is reported when Stories is left or the view model is disposed, in minutes rounded
 * to one decimal.
 */
#include "AppLogic/Dashboard/LearnTabViewModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "TestSupport/RecordingAnalyticsTool.h"

namespace Korvane::Testing {
namespace {

using Dashboard::DashboardContentItem;
using Dashboard::DashboardContentStore;
using Dashboard::LearnSubtype;
using Dashboard::LearnTabViewModel;
using ItemId = DashboardContentItem::ItemId;

class LearnTabViewModelTest : public Analytics::Testing::AnalyticsTest {
protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    Dispatcher::SetCurrent(dispatcher);
    DashboardContentStore::ResetForTesting();
    Dashboard::DashboardContentData data;
    // With an item for each id, nothing the layout names is missing from the catalogue, and the
    // lists shown can be compared with the layout's tables in full.
    for (ItemId id : Foundation::EnumExtensions::ToArray<ItemId>()) {
      DashboardContentItem item;
      item.Id = id;
      item.Title = Dashboard::DashboardLocalizableString{"t"};
      data.Items.push_back(item);
    }
    DashboardContentStore::SetContentDataForTesting(data);
    DashboardContentStore::Setup(false);
  }
  void TearDown() override {
    // The store and the current dispatcher are static, so both are put back before the base class
    // tears down; otherwise they would reach into the next test.
    DashboardContentStore::ResetForTesting();
    Dispatcher::SetCurrent(nullptr);
    AnalyticsTest::TearDown();
  }

  std::vector<double> StoriesDurations() const {
    std::vector<double> durations;
    for (const auto& e : tool->events) {
      if (e.Name() != "onboarding_tutorial_stories_read") continue;
      const auto* value = e.Properties().Find("duration");
      // A missing duration, or one that is not a double, becomes -1.0, which no test expects, so
      // the comparison fails and shows it.
      durations.push_back(value && std::holds_alternative<double>(*value) ? std::get<double>(*value) : -1.0);
    }
    return durations;
  }
  static std::vector<ItemId> Shown(LearnTabViewModel& vm) {
    std::vector<ItemId> ids;
    for (std::uint32_t i = 0; i < vm.LearnItems().Count(); ++i) ids.push_back(vm.LearnItems().GetAt(i)->Id);
    return ids;
  }

  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
};

TEST_F(LearnTabViewModelTest, EachSubTypeShowsItsList) {
  LearnTabViewModel vm;
  EXPECT_EQ(vm.LearnItems().Count(), 0u);
  const auto layout = DashboardContentStore::GetDashboardLayout();
  vm.SetActiveSubType(LearnSubtype::Tutorials);
  EXPECT_EQ(Shown(vm), layout.LearnLayout.CourseItemIds);
  vm.SetActiveSubType(LearnSubtype::Workflows);
  EXPECT_EQ(Shown(vm), layout.LearnLayout.WebinarItemIds);
  vm.SetActiveSubType(LearnSubtype::Stories);
  EXPECT_EQ(Shown(vm), layout.LearnLayout.StoryItemIds);
  vm.SetActiveSubType(std::nullopt);
  EXPECT_EQ(vm.LearnItems().Count(), 0u);
}

TEST_F(LearnTabViewModelTest, NinetySecondsOnStoriesAreTrackedOnceAsOneAndAHalfMinutes) {
  LearnTabViewModel vm;
  vm.SetActiveSubType(LearnSubtype::Stories);
  dispatcher->AdvanceBy(90'000);
  vm.SetActiveSubType(LearnSubtype::Workflows);
  EXPECT_EQ(StoriesDurations(), std::vector<double>{1.5});
  // Time on Workflows is not measured: neither leaving it nor the dispose adds to the one event of
  // 1.5.
  dispatcher->AdvanceBy(60'000);
  vm.SetActiveSubType(std::nullopt);
  vm.Dispose();
  EXPECT_EQ(StoriesDurations(), std::vector<double>{1.5});
}

TEST_F(LearnTabViewModelTest, DurationIsRoundedToOneDecimal) {
  LearnTabViewModel vm;
  vm.SetActiveSubType(LearnSubtype::Stories);
  dispatcher->AdvanceBy(200'000);  // 3.333… minutes
  vm.SetActiveSubType(std::nullopt);
  EXPECT_EQ(StoriesDurations(), std::vector<double>{3.3});
}

TEST_F(LearnTabViewModelTest, DisposingOnStoriesTracksOnce) {
  {
    LearnTabViewModel vm;
    vm.SetActiveSubType(LearnSubtype::Stories);
    dispatcher->AdvanceBy(30'000);
    vm.Dispose();
    // Neither the second call nor the destructor at the end of the block may report again; 30,000
    // ms give a single 0.5.
    vm.Dispose();
  }
  EXPECT_EQ(StoriesDurations(), std::vector<double>{0.5});
}

TEST_F(LearnTabViewModelTest, TheSameSubTypeAgainDoesNothing) {
  LearnTabViewModel vm;
  int notifications = 0, refills = 0;
  // The comparison counts as 1 or 0, so notifications for other properties are left out.
  auto changed = vm.PropertyChanged.Subscribe([&](const std::string& name) { notifications += name == "ActiveSubType"; });
  auto vector = vm.LearnItems().VectorChanged.Subscribe([&](auto&, const auto&) { ++refills; });
  vm.SetActiveSubType(LearnSubtype::Stories);
  // How many vector events one fill raises is not the point here, so the count after the first
  // selection is the baseline and the repeat must add none.
  const int refillsAfterFirst = refills;
  dispatcher->AdvanceBy(12'000);
  vm.SetActiveSubType(LearnSubtype::Stories);
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(refills, refillsAfterFirst);
  EXPECT_TRUE(StoriesDurations().empty());
  dispatcher->AdvanceBy(12'000);
  vm.SetActiveSubType(LearnSubtype::Tutorials);
  // Two stretches of 12,000 ms make 24,000 ms, or 0.4 minutes; if the repeated selection restarted
  // the measurement, this would be 0.2.
  EXPECT_EQ(StoriesDurations(), std::vector<double>{0.4});  // measured from the first selection
}

TEST_F(LearnTabViewModelTest, FollowsTheStoreUntilDisposed) {
  LearnTabViewModel vm;
  vm.SetActiveSubType(LearnSubtype::Tutorials);
  // The reset takes the catalogue away and Setup then publishes the empty state, which the view
  // model has to pick up without its subtype being set again.
  DashboardContentStore::ResetForTesting();
  DashboardContentStore::Setup(false);  // no catalogue: empty lists
  EXPECT_EQ(vm.LearnItems().Count(), 0u);
  vm.Dispose();
  // With no handler left, a later change in the store cannot call into a disposed view model.
  EXPECT_EQ(DashboardContentStore::ContentStoreChanged().HandlerCount(), 0u);
}

}  // namespace
}  // namespace Korvane::Testing
