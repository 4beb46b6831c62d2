/*
 * Checks how the info bar's view model turns a model editor's events into text, flags and
 * notifications, then how measurement values are split into runs and matched to icons. A table
 * row's action raises events on its own editor, and the bar has to refresh within those raises
 * because its state is compared straight afterwards. Two subscriptions write to one list, which
 * makes the order between the bar's own event and its property notifications part of the check.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Overlay/BottomInfoBar/BottomInfoBarViewModel.h"
#include "AppLogic/Overlay/BottomInfoBar/MeasurementInfoHelper.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/MTSelectionMeasurements.h"

namespace Korvane::Overlay::BottomInfoBar {
namespace {

using ModelCore::MeasurementResultType;
using ModelCore::MTMeasuredValue;

// An empty `values` still gives a report object. That separates SummaryWithoutItems, where the
// items exist but are empty, from NoResult, where the event carries null.
std::shared_ptr<ModelCore::IMTSelectionMeasurementInfo> Info(std::string summary, std::vector<MTMeasuredValue> values) {
  return ModelCore::MakeSelectionMeasurementInfo(std::move(summary), std::move(values), nullptr);
}

// What the bar shows after the editor's events, and that every refresh raises the event first and
// then the four notifications, in order, changed or not.
TEST(BottomInfoBarViewModelTest, FollowsTheEditorsReports) {
  // "updated" is the test's own mark for SelectionInfoUpdated; the other four are property names
  // as PropertyChanged passes them.
  const std::vector<std::string> oneRefresh = {"updated", "OverviewText", "MeasurementItems", "IsVisible", "IsExpandable"};
  const MTMeasuredValue area{MeasurementResultType::Area, 100, 2};
  struct Row {
    const char* name;
    std::function<void(ModelCore::MTModelEditor&)> act;
    // The three flags have different sources: visible needs a non-empty summary, expandable needs
    // at least one value, and hasItems needs only a report. "2 edges" without values is therefore
    // visible, not expandable, and still has items.
    bool visible, expandable, hasItems;
    std::string overview;
    // Counts events, not changes in what is shown: a unit change before any report leaves the bar
    // empty but still counts as 1.
    int refreshes;
  };
  const std::vector<Row> rows = {
      {"BeforeAnyReport", [](auto&) {}, false, false, false, "", 0},
      {"SummaryAndItems", [&](auto& e) { e.SelectionInfoUpdated.Raise(Info("1 face", {area})); }, true, true, true, "1 face", 1},
      {"EmptySummaryWithItems", [&](auto& e) { e.SelectionInfoUpdated.Raise(Info("", {area})); }, false, true, true, "", 1},
      {"SummaryWithoutItems", [](auto& e) { e.SelectionInfoUpdated.Raise(Info("2 edges", {})); }, true, false, true, "2 edges", 1},
      {"NoResult", [](auto& e) { e.SelectionInfoUpdated.Raise(nullptr); }, false, false, false, "", 1},
      {"UnitChangeBeforeAnyReport", [](auto& e) { e.WorkspaceUnitChanged.Raise(ModelCore::Unit::Inch); }, false, false, false,
       "", 1},
      {"NotationChangesAfterAReport",
       [&](auto& e) {
         // Only the first of these events carries a report. The two format changes must refresh
         // from the one already held, so "1 face" stays and three refreshes are heard.
         e.SelectionInfoUpdated.Raise(Info("1 face", {area}));
         e.ImperialFormatChanged.Raise(ModelCore::ImperialFormatType::Decimal);
         e.DegreeFormatChanged.Raise(ModelCore::DegreeFormatType::Fractional);
       },
       true, true, true, "1 face", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new editor and bar for each row keep one row's report from showing up in the next.
    auto editor = std::make_shared<ModelCore::MTModelEditor>();
    BottomInfoBarViewModel bar(editor);
    std::vector<std::string> heard;
    auto updated = bar.SelectionInfoUpdated.Subscribe([&] { heard.push_back("updated"); });
    auto changed = bar.PropertyChanged.Subscribe([&](const std::string& name) { heard.push_back(name); });
    row.act(*editor);
    EXPECT_EQ(bar.IsVisible(), row.visible);
    EXPECT_EQ(bar.IsExpandable(), row.expandable);
    EXPECT_EQ(bar.MeasurementItems().has_value(), row.hasItems);
    EXPECT_EQ(bar.OverviewText(), row.overview);
    std::vector<std::string> expected;
    // Three refreshes expect 15 entries; with none the list must stay empty.
    for (int i = 0; i < row.refreshes; ++i) expected.insert(expected.end(), oneRefresh.begin(), oneRefresh.end());
    EXPECT_EQ(heard, expected);
  }
}

// A superscript two or three becomes a run of its own, holding the plain digit and flagged true.
// Text without one stays a single run, with no empty run after it.
TEST(MeasurementInfoHelperTest, RunsAndIcons) {
  using Runs = std::vector<MeasurementValueRun>;
  EXPECT_EQ(MeasurementInfoHelper::MeasurementValueStringToRuns("12.5 mm\u00B2"), (Runs{{"12.5 mm", false}, {"2", true}}));
  EXPECT_EQ(MeasurementInfoHelper::MeasurementValueStringToRuns("6000 cm\u00B3"), (Runs{{"6000 cm", false}, {"3", true}}));
  EXPECT_EQ(MeasurementInfoHelper::MeasurementValueStringToRuns("10 mm"), (Runs{{"10 mm", false}}));
  // The bar has no icon for the point measurements; the panel has.
  EXPECT_EQ(MeasurementInfoHelper::SelectionMeasurementInfoTypeImage(MeasurementResultType::TwoPointDistance), std::nullopt);
  EXPECT_EQ(MeasurementInfoHelper::MeasurementResultTypeImage(MeasurementResultType::TwoPointDistance),
            "ms-appx:///Assets/Images/measurement_2-pointDistance.png");
  // The diameter's image is named for a diagonal, so the file name cannot be built from the type's
  // name.
  EXPECT_EQ(MeasurementInfoHelper::SelectionMeasurementInfoTypeImage(MeasurementResultType::Diameter),
            "ms-appx:///Assets/Images/infoDiagonal.png");
}

}  // namespace
}  // namespace Korvane::Overlay::BottomInfoBar
