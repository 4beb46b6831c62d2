#include "AppLogic/Sync/JoinSyncViewModel.h"

#include <gtest/gtest.h>

#include "TestSupport/RecordingAnalyticsTool.h"
#include "TestSupport/FakeSyncController.h"

namespace Korvane::Sync {
namespace {

class JoinSyncViewModelTest : public Analytics::Testing::AnalyticsTest {
protected:
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : tool->events) names.push_back(e.Name());
    return names;
  }
};

TEST_F(JoinSyncViewModelTest, DismissAppliesTheAnswer) {
  struct Row {
    const char* name;
    bool initiallyOn;
    bool optIn;
    std::vector<bool> sets;
    std::vector<std::string> events;
  };
  const std::vector<Row> rows{
      {"yes while off", false, true, {true},
       {"join_sync_modal_shown", "join_sync_option_clicked", "sync_setting_changed"}},
      {"yes while on", true, true, {}, {"join_sync_modal_shown", "join_sync_option_clicked"}},
      {"no", false, false, {}, {"join_sync_modal_shown", "join_sync_option_clicked"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    tool->events.clear();
    auto controller = std::make_shared<Testing::FakeSyncController>(row.initiallyOn);
    JoinSyncViewModel viewModel(JoinSyncViewModel::DisplayedFrom::Sharing, true, controller);
    viewModel.HandleDialogShown();
    if (row.optIn) viewModel.HandleDialogOptedIn();
    viewModel.HandleDialogDismissed();
    EXPECT_EQ(controller->sets, row.sets);
    EXPECT_EQ(EventNames(), row.events);
  }
}

TEST_F(JoinSyncViewModelTest, WithoutControllerTheAnswerIsOnlyTracked) {
  JoinSyncViewModel viewModel(JoinSyncViewModel::DisplayedFrom::Sharing, true, nullptr);
  viewModel.SetOptedIn(true);
  viewModel.HandleDialogDismissed();
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"join_sync_option_clicked"}));
}

}  // namespace
}  // namespace Korvane::Sync
