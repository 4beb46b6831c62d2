// Cost of reporting one event through AnalyticsHelper.TrackEvent to an installed tool.

#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

#include "AppLogic/Analytics/AnalyticsHelper.h"

namespace {

using namespace Korvane::Analytics;

// Looks at every event it gets, as a forwarding tool would, without keeping it.
class RecordingTool : public IAnalyticsTool {
public:
  void Setup(const std::string&, const std::string&) override {}
  void LogEvent(const Event& e) override {
    ++count;
    properties += e.Properties().size();
    benchmark::DoNotOptimize(e.Name().data());
  }
  void UpdateUserID(const std::string&, const std::string&) override {}
  void UpdateInputDevice(ModelCore::InputType) override {}
  void UpdateWorkspaceID(const std::optional<ModelCore::MTProjectID>&) override {}
  void Flush() override {}

  std::size_t count = 0;
  std::size_t properties = 0;
};

std::shared_ptr<RecordingTool> Install() {
  auto tool = std::make_shared<RecordingTool>();
  AnalyticsHelper::SetAnalyticsDelegate(tool);
  return tool;
}

// Build and raise a two-key event, as a raising site does.
void BM_TrackSmallEvent(benchmark::State& state) {
  auto tool = Install();
  for (auto _ : state)
    AnalyticsHelper::TrackEvent(ItemsRenamed(ItemsRenamed::FromWhere::EllipsisMenu, ItemsRenamed::ItemType::Body));
  state.SetItemsProcessed(static_cast<std::int64_t>(tool->count));
  state.SetLabel("baseline=BM_BuildSmallEvent");
}
BENCHMARK(BM_TrackSmallEvent);

// The yardstick: only building the event, which every raising site pays anyway.
void BM_BuildSmallEvent(benchmark::State& state) {
  for (auto _ : state) {
    ItemsRenamed e(ItemsRenamed::FromWhere::EllipsisMenu, ItemsRenamed::ItemType::Body);
    benchmark::DoNotOptimize(e.Properties().size());
  }
}
BENCHMARK(BM_BuildSmallEvent);

std::vector<std::int64_t> DesignSizes() {
  std::vector<std::int64_t> sizes(10'000);
  std::iota(sizes.begin(), sizes.end(), 1'000'000);
  return sizes;
}

// Build the storage statistics from a list the caller keeps (so it is copied), and raise it.
void BM_TrackLargeEvent(benchmark::State& state) {
  auto tool = Install();
  const auto sizes = DesignSizes();
  for (auto _ : state)
    AnalyticsHelper::TrackEvent(DesignStorageStatsCollected(sizes, 2, std::nullopt, "user"));
  state.SetItemsProcessed(static_cast<std::int64_t>(tool->count));
  state.SetLabel("baseline=BM_BuildLargeEvent");
}
BENCHMARK(BM_TrackLargeEvent);

void BM_BuildLargeEvent(benchmark::State& state) {
  const auto sizes = DesignSizes();
  for (auto _ : state) {
    DesignStorageStatsCollected e(sizes, 2, std::nullopt, "user");
    benchmark::DoNotOptimize(e.Properties().size());
  }
}
BENCHMARK(BM_BuildLargeEvent);

// Raise an already built large event: the front end's own share, without building the list.
void BM_TrackPrebuiltLargeEvent(benchmark::State& state) {
  auto tool = Install();
  const DesignStorageStatsCollected e(DesignSizes(), 2, std::nullopt, "user");
  for (auto _ : state) AnalyticsHelper::TrackEvent(e);
  state.SetItemsProcessed(static_cast<std::int64_t>(tool->count));
}
BENCHMARK(BM_TrackPrebuiltLargeEvent);

}  // namespace
