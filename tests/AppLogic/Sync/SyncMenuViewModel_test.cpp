#include "AppLogic/Sync/SyncMenuViewModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "AppLogic/Sync/SyncController.h"
#include "ModelCore/Localization.h"
#include "TestSupport/FakeSyncController.h"
#include "TestSupport/RecordingAnalyticsTool.h"

namespace Korvane::Sync {
namespace {

using Analytics::Testing::TextOf;
using ModelCore::Localization;
using Kind = GlobalSyncState::Kind;
using Placement = SyncMenuViewModel::Placement;

std::string Text(const char* key) { return Localization::LocalizedString(key); }

DateTimeOffset At(std::int64_t seconds) { return DateTimeOffset::FromUnixMilliseconds(seconds * 1000); }

class SyncMenuViewModelTest : public Analytics::Testing::AnalyticsTest {
protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    Localization::Reset();
    Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
  }
  void TearDown() override {
    Localization::Reset();
    AnalyticsTest::TearDown();
  }
  std::shared_ptr<SyncMenuViewModel> Make(Placement placement = Placement::DashboardSettings) {
    auto menu = std::make_shared<SyncMenuViewModel>(controller, std::nullopt, placement);
    menu->SetNowForTesting([this] { return now; });
    menu->SetShouldShowOptOutDialogForTesting([this] { return askBeforeOff; });
    changes = menu->PropertyChanged.Subscribe([this](const std::string& name) { changed.push_back(name); });
    return menu;
  }
  void Report(GlobalSyncState state) {
    controller->globalState = state;
    controller->GlobalSyncStateChanged.Raise(state);
  }

  std::shared_ptr<Testing::FakeSyncController> controller = std::make_shared<Testing::FakeSyncController>(true);
  DateTimeOffset now = At(1'000'000);
  bool askBeforeOff = false;
  Subscription changes;
  std::vector<std::string> changed;
};

TEST_F(SyncMenuViewModelTest, EachGlobalStateShowsItsTextsAndAction) {
  auto synced = GlobalSyncState::Of(Kind::Idle);
  synced.LastSuccessfulSyncDate = At(900'000);
  struct Row {
    const char* name;
    GlobalSyncState state;
    std::string title;
    bool primary;
    bool primaryEnabled;
    bool update;
    bool animate;
    const char* popoverIcon;
  };
  const std::vector<Row> rows{
      {"disabled", GlobalSyncState::Of(Kind::Disabled), "", false, false, false, false, "sync_offlinePopover"},
      {"idle", synced, Text("Dashboard.Sync.Activity.upToDate"), true, true, false, false, "sync_syncedPopover"},
      {"fetching", GlobalSyncState::Of(Kind::Fetching), Text("Dashboard.Sync.Activity.fetching"), true, false, false, true,
       "sync_syncingPopover"},
      {"syncing without counts", GlobalSyncState::Syncing(std::nullopt, 4), Text("Dashboard.Sync.Activity.syncing"),
       false, false, false, true, "sync_syncingPopover"},
      {"unreachable", GlobalSyncState::ServiceUnreachable(std::nullopt), Text("Dashboard.Sync.Activity.offline"), true,
       false, false, false, "sync_offlinePopover"},
      {"needs an update", GlobalSyncState::Of(Kind::ServiceRequiringAppUpdate), Text("Dashboard.Sync.Activity.serviceGone"),
       false, false, true, false, "sync_conflictPopover"},
      {"gone", GlobalSyncState::Of(Kind::ServiceGone), Text("Dashboard.Sync.Activity.serviceGone"), false, false, true,
       false, "sync_conflictPopover"},
  };
  auto menu = Make();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Report(row.state);
    EXPECT_EQ(menu->TitleText(), row.title);
    EXPECT_EQ(menu->HasTitle(), !row.title.empty());
    EXPECT_EQ(menu->HasPrimaryButton(), row.primary);
    EXPECT_EQ(menu->PrimaryButtonText(), row.primary ? Text("Dashboard.Settings.Sync.triggerSync") : "");
    EXPECT_EQ(menu->IsPrimaryButtonEnabled(), row.primaryEnabled);
    EXPECT_EQ(menu->HasUpdateButton(), row.update);
    EXPECT_EQ(menu->ShouldAnimateIcon(), row.animate);
    EXPECT_EQ(menu->PopoverIconKey(), row.popoverIcon);
    EXPECT_EQ(menu->IsTextLeftAligned(), row.state.StateKind == Kind::Disabled);
    EXPECT_EQ(menu->HasLastSynced(), row.state.LastSuccessfulSyncDate.has_value());
    EXPECT_FALSE(menu->HasMessage());
    EXPECT_EQ(menu->ValidUntilDate(), std::nullopt);
  }

  Report(GlobalSyncState::Syncing(2, 5));
  EXPECT_EQ(menu->TitleText(), "Syncing designs… 2 of 5");

  Report(synced);
  EXPECT_EQ(menu->LastSyncedText(), SyncController::GetLastSyncedText(*synced.LastSuccessfulSyncDate));
  changed.clear();
  Report(synced);  // the same state again announces nothing
  EXPECT_TRUE(changed.empty());
}

TEST_F(SyncMenuViewModelTest, RetryCountdownMovesItsValidUntilOneSecondAtATime) {
  auto menu = Make();
  std::vector<std::optional<DateTimeOffset>> announced;
  auto heard = menu->ValidUntilDateChanged.Subscribe(
      [&](const std::optional<DateTimeOffset>& validUntil) { announced.push_back(validUntil); });
  Report(GlobalSyncState::ServiceUnreachable(At(1'000'010)));
  EXPECT_EQ(menu->MessageText(), "Retrying in 10 seconds");
  EXPECT_EQ(menu->ValidUntilDate(), At(1'000'001));

  now = At(1'000'009);
  now.UtcTime += std::chrono::milliseconds(500);  // half a second left: retrying now
  menu->Update();
  EXPECT_EQ(menu->MessageText(), Text("Dashboard.Sync.Activity.retryingNow"));
  EXPECT_EQ(menu->ValidUntilDate()->ToUnixMilliseconds(), 1'000'010'500);

  Report(GlobalSyncState::Of(Kind::Idle));
  EXPECT_FALSE(menu->HasMessage());
  ASSERT_EQ(announced.size(), 3u);
  EXPECT_EQ(announced.back(), std::nullopt);
}

TEST_F(SyncMenuViewModelTest, TheSwitchTurnsSyncOrAsksFirstAndMirrorsTheController) {
  struct Row {
    const char* name;
    bool initiallyOn;
    bool turnOn;
    bool askBeforeOff;
    std::vector<bool> sets;
    bool asked;
  };
  const std::vector<Row> rows{
      {"on", false, true, false, {true}, false},
      {"off", true, false, false, {false}, false},
      {"off with confirmation", true, false, true, {}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    tool->ClearEvents();
    controller = std::make_shared<Testing::FakeSyncController>(row.initiallyOn);
    askBeforeOff = row.askBeforeOff;
    auto menu = Make(Placement::EditorSettings);
    std::function<void()> onDisabled;
    auto asks = menu->OptOutDialogRequested.Subscribe([&](const std::function<void()>& action) { onDisabled = action; });
    menu->SetIsSwitchedOn(row.turnOn);
    EXPECT_EQ(controller->sets, row.sets);
    EXPECT_EQ(static_cast<bool>(onDisabled), row.asked);
    // Asked first, the switch stays on and nothing is recorded until sync is off.
    EXPECT_EQ(menu->IsSwitchedOn(), row.asked ? row.initiallyOn : row.turnOn);
    EXPECT_EQ(tool->Count("sync_setting_changed"), row.asked ? 0 : 1);
    if (!onDisabled) {
      EXPECT_EQ(TextOf(tool->events.back(), "state"), row.turnOn ? "on" : "off");
      continue;
    }
    // The host confirms after the dialog, and the menu with it, has gone.
    menu.reset();
    controller->SetIsEnabled(false);
    onDisabled();
    ASSERT_EQ(tool->Count("sync_setting_changed"), 1);
    EXPECT_EQ(TextOf(tool->events.back(), "state"), "off");
    EXPECT_EQ(TextOf(tool->events.back(), "changed_from"), "settings");
  }

  // A change made elsewhere only mirrors: no request, no record.
  tool->ClearEvents();
  controller = std::make_shared<Testing::FakeSyncController>(false);
  auto menu = Make();
  EXPECT_TRUE(menu->ShouldShowSyncInfo());
  controller->SetIsEnabled(true);
  EXPECT_TRUE(menu->IsSwitchedOn());
  EXPECT_FALSE(menu->ShouldShowSyncInfo());
  EXPECT_EQ(controller->sets, std::vector<bool>{true});
  EXPECT_EQ(tool->Count("sync_setting_changed"), 0);
}

TEST_F(SyncMenuViewModelTest, SyncNowAsksTheControllerAndDisposeStopsListening) {
  auto menu = Make(Placement::DashboardSettings);
  Report(GlobalSyncState::Of(Kind::Idle));
  int triggered = 0;
  auto heard = menu->SyncTriggered.Subscribe([&] { ++triggered; });
  menu->RunPrimaryButtonAction();
  EXPECT_EQ(controller->calls, std::vector<std::string>{"TriggerSync"});
  EXPECT_EQ(triggered, 1);
  EXPECT_EQ(TextOf(tool->events.back(), "clicked_from"), "settings");

  menu->Dispose();
  Report(GlobalSyncState::Of(Kind::Fetching));
  controller->SetIsEnabled(false);
  EXPECT_EQ(menu->TitleText(), Text("Dashboard.Sync.Activity.upToDate"));
  EXPECT_TRUE(menu->IsSwitchedOn());
}

}  // namespace
}  // namespace Korvane::Sync
