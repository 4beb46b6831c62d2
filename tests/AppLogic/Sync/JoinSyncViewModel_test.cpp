/*
 * Takes the join-sync view model from being shown to being closed and checks what the user's
 * answer leaves behind: analytics events, values set on the fake controller and requests to hide
 * the flyout. The table tests build a fresh controller and view model per row, while the recording
 * tool belongs to the fixture and has to be emptied between rows. A run goes in a fixed order:
 * shown, then opted in if the row says so, then dismissed or disappeared. Checks come after that
 * closing call, when the answer has taken effect.
 */
#include "AppLogic/Sync/JoinSyncViewModel.h"

#include <gtest/gtest.h>

#include "TestSupport/RecordingAnalyticsTool.h"
#include "TestSupport/FakeSyncController.h"

namespace Korvane::Sync {
namespace {

class JoinSyncViewModelTest : public Analytics::Testing::AnalyticsTest {
protected:
  // Keeps order and duplicates, so comparing with a list also catches an event sent twice or too
  // early.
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
  // Opting in while sync is already on sets nothing and sends no sync_setting_changed; only the
  // click is tracked.
  const std::vector<Row> rows{
      {"yes while off", false, true, {true},
       {"join_sync_modal_shown", "join_sync_option_clicked", "sync_setting_changed"}},
      {"yes while on", true, true, {}, {"join_sync_modal_shown", "join_sync_option_clicked"}},
      {"no", false, false, {}, {"join_sync_modal_shown", "join_sync_option_clicked"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Without this the second row would see the first row's three events ahead of its own two.
    tool->events.clear();
    auto controller = std::make_shared<Testing::FakeSyncController>(row.initiallyOn);
    // The second argument is true for the dialog and false for the flyout; the next test passes
    // !row.flyout here.
    JoinSyncViewModel viewModel(JoinSyncViewModel::DisplayedFrom::Sharing, true, controller);
    viewModel.HandleDialogShown();
    if (row.optIn) viewModel.HandleDialogOptedIn();
    viewModel.HandleDialogDismissed();
    EXPECT_EQ(controller->sets, row.sets);
    EXPECT_EQ(EventNames(), row.events);
  }
}

TEST_F(JoinSyncViewModelTest, EachFormReportsItsAnswerAndWhereSyncWasSwitchedOn) {
  // Each event as "name key=value …" over the keys that tell the answer apart.
  auto described = [this] {
    std::vector<std::string> lines;
    for (const auto& e : tool->events) {
      std::string line = e.Name();
      // The fixed key order makes the text independent of how properties are stored. Absent keys
      // are skipped, so a declined answer prints no changed_from or state.
      for (const char* key : {"action", "displayed_from", "changed_from", "state"})
        if (auto* value = e.Properties().Find(key)) line += std::string(" ") + key + "=" + std::get<std::string>(*value);
      lines.push_back(line);
    }
    return lines;
  };
  using From = JoinSyncViewModel::DisplayedFrom;
  struct Row {
    const char* name;
    bool flyout;
    From from;
    bool optIn;
    bool alreadyOn;
    std::vector<std::string> events;  // after the shown event
    std::vector<bool> sets;
  };
  // changed_from repeats displayed_from for the dashboard and the editor, but an opt-in from
  // sharing is reported as changed_from=settings.
  const std::vector<Row> rows{
      {"flyout accepted", true, From::Dashboard, true, false,
       {"join_sync_option_clicked action=test_sync displayed_from=dashboard",
        "sync_setting_changed changed_from=dashboard state=on"},
       {true}},
      {"flyout accepted in the editor", true, From::Editor, true, false,
       {"join_sync_option_clicked action=test_sync displayed_from=editor",
        "sync_setting_changed changed_from=editor state=on"},
       {true}},
      {"flyout accepted, switched on meanwhile", true, From::Dashboard, true, true,
       {"join_sync_option_clicked action=test_sync displayed_from=dashboard"},
       {}},
      {"flyout dismissed", true, From::Dashboard, false, false,
       {"join_sync_option_clicked action=not_now displayed_from=dashboard"},
       {}},
      {"dialog accepted from sharing", false, From::Sharing, true, false,
       {"join_sync_option_clicked action=test_sync displayed_from=sharing",
        "sync_setting_changed changed_from=settings state=on"},
       {true}},
      {"dialog accepted from the dashboard", false, From::Dashboard, true, false,
       {"join_sync_option_clicked action=test_sync displayed_from=dashboard",
        "sync_setting_changed changed_from=dashboard state=on"},
       {true}},
      {"dialog declined", false, From::Sharing, false, false,
       {"join_sync_option_clicked action=not_now displayed_from=sharing"},
       {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    tool->events.clear();
    auto controller = std::make_shared<Testing::FakeSyncController>(row.alreadyOn);
    JoinSyncViewModel viewModel(row.from, !row.flyout, controller);
    int hideRequests = 0;
    // Declared after the counter it captures, so it is destroyed before the counter.
    auto hide = viewModel.JoinSyncFlyoutHideRequested.Subscribe([&] { ++hideRequests; });
    if (row.flyout) {
      viewModel.HandleFlyoutShown();
      if (row.optIn) viewModel.HandleFlyoutOptedIn();
      viewModel.HandleFlyoutDisappeared();
    } else {
      viewModel.HandleDialogShown();
      if (row.optIn) viewModel.HandleDialogOptedIn();
      viewModel.HandleDialogDismissed();
    }
    auto expected = row.events;
    // Indexed by the numeric value of From, so the order must match the enum: Dashboard is 0 and
    // Sharing is 3. A new enum value needs an entry here, or the lookup reads past the end.
    const char* places[] = {"dashboard", "editor", "settings", "sharing"};
    expected.insert(expected.begin(),
                    std::string("join_sync_modal_shown displayed_from=") + places[static_cast<int>(row.from)]);
    EXPECT_EQ(described(), expected);
    EXPECT_EQ(controller->sets, row.sets);
    // Only an accepted flyout asks to be hidden, and it asks once.
    EXPECT_EQ(hideRequests, row.flyout && row.optIn ? 1 : 0);
    // The flyout starts its next showing afresh; a dialog keeps its one answer.
    EXPECT_EQ(viewModel.OptedIn(), !row.flyout && row.optIn);
  }
}

TEST_F(JoinSyncViewModelTest, WithoutControllerTheAnswerIsOnlyTracked) {
  JoinSyncViewModel viewModel(JoinSyncViewModel::DisplayedFrom::Sharing, true, nullptr);
  // Sets the answer directly, with no shown call before it, so the click is the only event
  // expected. With no controller there is nothing to switch on and no setting change to report.
  viewModel.SetOptedIn(true);
  viewModel.HandleDialogDismissed();
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"join_sync_option_clicked"}));
}

}  // namespace
}  // namespace Korvane::Sync
