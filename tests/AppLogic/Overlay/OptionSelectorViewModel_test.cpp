/*
 * Checks what the boolean and fillet option selectors do when an option is picked. Each row builds
 * a fresh view model, plays its picks in order and compares the options passed to the callback
 * with the number of PopoverDone notifications. The fillet test also reads the recorded analytics
 * events, which follow a different rule from the callback: a second differing pick is still
 * tracked although the callback no longer hears it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AppLogic/Overlay/BooleanOptionSelectorViewModel.h"
#include "AppLogic/Overlay/FilletOptionSelectorViewModel.h"
#include "TestSupport/RecordingAnalyticsTool.h"

namespace Korvane::Overlay {
namespace {

using Analytics::Testing::AnalyticsTest;
using ModelCore::AnnotationBooleanOption;
using Continuity = ModelCore::AnnotationFilletContinuityOption;
using Corner = ModelCore::AnnotationFilletCornerOption;

// Takes the recording analytics tool from its base and adds nothing but the suite's name.
class OptionSelectorViewModelTest : public AnalyticsTest {};

// The component hears a pick only when it differs from the current option, and only once; every
// pick asks to close.
TEST_F(OptionSelectorViewModelTest, BooleanSelectorAnswersOnceWithANewOptionAndAlwaysCloses) {
  struct Row {
    const char* name;
    std::vector<AnnotationBooleanOption> picks;
    std::vector<AnnotationBooleanOption> heard;
  };
  // Every row opens on Subtract. Picking Union and then Intersect reports Union alone, while
  // picking Subtract first does not use up the single answer, so NewBody is still heard.
  const std::vector<Row> rows = {
      {"the current option", {AnnotationBooleanOption::Subtract}, {}},
      {"another option", {AnnotationBooleanOption::Union}, {AnnotationBooleanOption::Union}},
      {"a second pick before closing", {AnnotationBooleanOption::Union, AnnotationBooleanOption::Intersect},
       {AnnotationBooleanOption::Union}},
      {"the current one, then another", {AnnotationBooleanOption::Subtract, AnnotationBooleanOption::NewBody},
       {AnnotationBooleanOption::NewBody}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<AnnotationBooleanOption> heard;
    BooleanOptionSelectorViewModel viewModel([&](AnnotationBooleanOption option) { heard.push_back(option); },
                                             AnnotationBooleanOption::Subtract);
    int done = 0;
    auto subscription = viewModel.PopoverDone.Subscribe([&] { ++done; });
    for (auto pick : row.picks) viewModel.BooleanOptionSelected(pick);
    EXPECT_EQ(heard, row.heard);
    // Counts repeated and unheard picks too, so two picks give two close requests.
    EXPECT_EQ(done, static_cast<int>(row.picks.size()));
  }
  // The component may hand in no callback: a pick only closes.
  BooleanOptionSelectorViewModel withoutCallback(nullptr, AnnotationBooleanOption::NewBody);
  int done = 0;
  auto subscription = withoutCallback.PopoverDone.Subscribe([&] { ++done; });
  withoutCallback.BooleanOptionSelected(AnnotationBooleanOption::Union);
  EXPECT_EQ(done, 1);
  // The tool is not cleared in this test, so this covers the rows above as well: boolean picks
  // record no analytics.
  EXPECT_TRUE(tool->events.empty());
}

// Opened with rolling ball and G1: what the component hears and which change is counted.
TEST_F(OptionSelectorViewModelTest, FilletSelectorAnswersOnceAndCountsWhatChanged) {
  struct Pick {
    Continuity continuity;
    Corner corner;
  };
  struct Row {
    const char* name;
    std::vector<Pick> picks;
    std::vector<std::pair<Continuity, Corner>> heard;
    // corner_type and is_g2 of each fillet_option_changed, "-" where absent.
    std::vector<std::pair<std::string, std::string>> tracked;
  };
  // Changes are tracked against the options the selector opened with, not the previous pick. After
  // G1 with setback, picking G2 with rolling ball gives {"-", "true"}: the corner is back at its
  // opening value and counts as unchanged.
  const std::vector<Row> rows = {
      {"the current options", {{Continuity::G1, Corner::RollingBall}}, {}, {}},
      {"setback", {{Continuity::G1, Corner::Setback}}, {{Continuity::G1, Corner::Setback}}, {{"setback", "-"}}},
      {"G2", {{Continuity::G2, Corner::RollingBall}}, {{Continuity::G2, Corner::RollingBall}}, {{"-", "true"}}},
      {"both", {{Continuity::G2, Corner::Setback}}, {{Continuity::G2, Corner::Setback}}, {{"setback", "true"}}},
      {"a second pick before closing",
       {{Continuity::G1, Corner::Setback}, {Continuity::G2, Corner::RollingBall}},
       {{Continuity::G1, Corner::Setback}},
       {{"setback", "-"}, {"-", "true"}}},
      {"the current options, then G2",
       {{Continuity::G1, Corner::RollingBall}, {Continuity::G2, Corner::RollingBall}},
       {{Continuity::G2, Corner::RollingBall}},
       {{"-", "true"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The tool is shared by all rows, so events left from one would be counted in the next.
    tool->ClearEvents();
    std::vector<std::pair<Continuity, Corner>> heard;
    FilletOptionSelectorViewModel viewModel([&](Continuity continuity, Corner corner) { heard.emplace_back(continuity, corner); },
                                            Continuity::G1, Corner::RollingBall);
    int done = 0;
    auto subscription = viewModel.PopoverDone.Subscribe([&] { ++done; });
    for (const Pick& pick : row.picks) viewModel.FilletOptionSelected(pick.continuity, pick.corner);
    EXPECT_EQ(heard, row.heard);
    EXPECT_EQ(done, static_cast<int>(row.picks.size()));
    std::vector<std::pair<std::string, std::string>> tracked;
    for (const auto& e : tool->events) {
      EXPECT_EQ(e.Name(), "fillet_option_changed");
      // A property is present only if its option changed, so a null result is a valid outcome and
      // becomes "-" rather than a failure.
      const auto* corner = e.Properties().Find("corner_type");
      const auto* isG2 = e.Properties().Find("is_g2");
      tracked.emplace_back(corner ? std::get<std::string>(*corner) : "-",
                           isG2 ? (std::get<bool>(*isG2) ? "true" : "false") : "-");
    }
    // Comparing whole lists also checks the number and order of events, including none at all for
    // the current options.
    EXPECT_EQ(tracked, row.tracked);
  }
}

}  // namespace
}  // namespace Korvane::Overlay
