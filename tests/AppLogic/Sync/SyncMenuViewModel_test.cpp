/*
 * Checks what a SyncMenuViewModel shows and does for the account-wide sync state and for the state
 * of a single design. Tests push states through a fake controller, which stores each one and
 * raises the matching event, then read the menu's texts, icons and buttons. Actions are followed
 * the other way, into the controller's recorded calls, the menu's own events and the analytics
 * tool. The clock and the choice to ask before switching off are fixture fields the menu reads
 * through callbacks, so countdowns are tested without waiting.
 */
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

// Takes whole seconds, so At(1'000'010) is ten seconds after the fixture's starting time. Tests
// that need fractions add milliseconds to UtcTime themselves.
DateTimeOffset At(std::int64_t seconds) { return DateTimeOffset::FromUnixMilliseconds(seconds * 1000); }

// Sets the UI state alone; the local change flag, sync date and progress keep their defaults.
InEditorSyncState Design(ModelCore::SyncUIState uiState) {
  InEditorSyncState state;
  state.UIState = uiState;
  return state;
}

class SyncMenuViewModelTest : public Analytics::Testing::AnalyticsTest {
protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    // The assets directory has to be set before the strings are loaded, because several tests
    // compare against literal English text such as "Retrying in 10 seconds". The Reset in between
    // drops strings left from an earlier load.
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    Localization::Reset();
    Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
  }
  void TearDown() override {
    Localization::Reset();
    AnalyticsTest::TearDown();
  }
  // The menu is built on whatever controller the fixture holds at that moment, so a test that
  // wants another one replaces it before calling this. The callbacks read the fixture's fields
  // each time they run, so a later change to now or askBeforeOff reaches an existing menu. Only
  // the newest menu's property changes are recorded, since changes holds one subscription.
  std::shared_ptr<SyncMenuViewModel> Make(Placement placement = Placement::DashboardSettings,
                                          std::optional<ModelCore::MTProjectID> projectID = std::nullopt) {
    auto menu = std::make_shared<SyncMenuViewModel>(controller, std::move(projectID), placement);
    menu->SetNowForTesting([this] { return now; });
    menu->SetShouldShowOptOutDialogForTesting([this] { return askBeforeOff; });
    changes = menu->PropertyChanged.Subscribe([this](const std::string& name) { changed.push_back(name); });
    return menu;
  }
  // The state is stored before the event is raised, so a menu that reads the controller while
  // handling the event finds the same state. Called before Make, it sets the state a new menu
  // starts from.
  void Report(GlobalSyncState state) {
    controller->globalState = state;
    controller->GlobalSyncStateChanged.Raise(state);
  }
  // The controller holds one design state, not one for each id, so a report for another design
  // also replaces the stored state; only the event carries the id.
  void ReportDesign(const ModelCore::MTProjectID& id, InEditorSyncState state) {
    controller->inEditorState = state;
    controller->InEditorSyncStateChanged.Raise(id, state);
  }

  // Starts with sync switched on; tests of the other direction put in a controller made with
  // false.
  std::shared_ptr<Testing::FakeSyncController> controller = std::make_shared<Testing::FakeSyncController>(true);
  DateTimeOffset now = At(1'000'000);
  bool askBeforeOff = false;
  Subscription changes;
  std::vector<std::string> changed;
};

// One menu goes through all the rows, so each row also shows that nothing is left over from the
// state before it. A primary button can be present but disabled, as while fetching or unreachable,
// and is absent when an update button takes its place.
TEST_F(SyncMenuViewModelTest, EachGlobalStateShowsItsTextsAndAction) {
  auto synced = GlobalSyncState::Of(Kind::Idle);
  // Idle is the one row with a sync date, so HasLastSynced is expected to be true there and false
  // in the others.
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
    // Where there is no primary button its text must be empty, not the caption of a hidden button.
    EXPECT_EQ(menu->PrimaryButtonText(), row.primary ? Text("Dashboard.Settings.Sync.triggerSync") : "");
    EXPECT_EQ(menu->IsPrimaryButtonEnabled(), row.primaryEnabled);
    EXPECT_EQ(menu->HasUpdateButton(), row.update);
    EXPECT_EQ(menu->ShouldAnimateIcon(), row.animate);
    EXPECT_EQ(menu->PopoverIconKey(), row.popoverIcon);
    EXPECT_EQ(menu->IsTextLeftAligned(), row.state.StateKind == Kind::Disabled);
    EXPECT_EQ(menu->HasLastSynced(), row.state.LastSuccessfulSyncDate.has_value());
    EXPECT_FALSE(menu->HasMessage());
    // The unreachable row has no retry time, so even there no countdown message or expiry is
    // expected.
    EXPECT_EQ(menu->ValidUntilDate(), std::nullopt);
  }

  // With both counts known the title includes them; the row above with the first count missing
  // falls back to the general syncing text.
  Report(GlobalSyncState::Syncing(2, 5));
  EXPECT_EQ(menu->TitleText(), "Syncing designs… 2 of 5");

  Report(synced);
  EXPECT_EQ(menu->LastSyncedText(), SyncController::GetLastSyncedText(*synced.LastSuccessfulSyncDate));
  // The report just above announced its own changes, so the list is emptied to leave only what the
  // repeated state would add.
  changed.clear();
  Report(synced);  // the same state again announces nothing
  EXPECT_TRUE(changed.empty());
}

// ValidUntilDate tells how long the message holds, one second from now while a countdown runs. At
// 1,000,000 with a retry at 1,000,010 the message says 10 seconds and holds until 1,000,001. At
// 1,000,009.5 half a second is left, and the expiry is 1,000,010.5, past the retry time itself.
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
  // Moving the clock does not change the menu; Update makes it work out the message and expiry
  // again.
  menu->Update();
  EXPECT_EQ(menu->MessageText(), Text("Dashboard.Sync.Activity.retryingNow"));
  EXPECT_EQ(menu->ValidUntilDate()->ToUnixMilliseconds(), 1'000'010'500);

  Report(GlobalSyncState::Of(Kind::Idle));
  EXPECT_FALSE(menu->HasMessage());
  // One announcement each for the report, the Update and the end of the countdown, the last one
  // carrying no date.
  ASSERT_EQ(announced.size(), 3u);
  EXPECT_EQ(announced.back(), std::nullopt);
}

// With confirmation wanted, switching off must not reach the controller: the menu hands the host a
// callback instead, and sets stays empty. Without it, the request and the analytics record follow
// at once.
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
    // A new controller for each row starts with an empty sets list, so requests from earlier rows
    // cannot satisfy the check.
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
    // Sync is switched off first and the callback run second, as a host would do it. The callback
    // only adds the record, and has to do so without the menu, which is already destroyed.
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
  // The single entry comes from the test's own SetIsEnabled call; if the menu answered the change
  // with a request of its own, a second entry would appear.
  EXPECT_EQ(controller->sets, std::vector<bool>{true});
  EXPECT_EQ(tool->Count("sync_setting_changed"), 0);
}

// A menu without a design triggers sync for the whole account: the recorded call has no id and the
// event carries none. The exact comparison of calls also shows that such a menu observes no
// design.
TEST_F(SyncMenuViewModelTest, SyncNowAsksTheControllerAndDisposeStopsListening) {
  auto menu = Make(Placement::DashboardSettings);
  Report(GlobalSyncState::Of(Kind::Idle));
  int triggered = 0;
  auto heard = menu->SyncTriggered.Subscribe([&](const std::optional<ModelCore::MTProjectID>& id) {
    EXPECT_EQ(id, std::nullopt);
    ++triggered;
  });
  menu->RunPrimaryButtonAction();
  EXPECT_EQ(controller->calls, std::vector<std::string>{"TriggerSync"});
  EXPECT_EQ(triggered, 1);
  EXPECT_EQ(TextOf(tool->events.back(), "clicked_from"), "settings");

  menu->Dispose();
  Report(GlobalSyncState::Of(Kind::Fetching));
  controller->SetIsEnabled(false);
  // The title is still that of the idle state and the switch still on, although the controller has
  // since reported fetching and been switched off.
  EXPECT_EQ(menu->TitleText(), Text("Dashboard.Sync.Activity.upToDate"));
  EXPECT_TRUE(menu->IsSwitchedOn());
}

// Up to one second ahead, and for a time already past, the text is the one for retrying now.
// Beyond that, whole seconds are shown with the fraction dropped: 1,600 ms gives 1 second, in the
// singular, and 59,900 ms gives 59, not 60.
TEST_F(SyncMenuViewModelTest, TheRetryTextCountsWholeSecondsDown) {
  struct Row {
    std::int64_t aheadMs;
    std::string message;
  };
  const std::vector<Row> rows{
      {400, Text("Dashboard.Sync.Activity.retryingNow")},  {1000, Text("Dashboard.Sync.Activity.retryingNow")},
      {-3000, Text("Dashboard.Sync.Activity.retryingNow")}, {1600, "Retrying in 1 second"},
      {59'900, "Retrying in 59 seconds"},
  };
  auto menu = Make();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.aheadMs);
    auto retry = now;
    retry.UtcTime += std::chrono::milliseconds(row.aheadMs);
    Report(GlobalSyncState::ServiceUnreachable(retry));
    EXPECT_EQ(menu->MessageText(), row.message);
    // The expiry is counted from now and not from the retry time, so it is the same for each row,
    // even the one whose retry lies three seconds back.
    EXPECT_EQ(menu->ValidUntilDate(), At(1'000'001));
  }
}

// A design's own state under each account-wide state: its texts, icons and the one action.
TEST_F(SyncMenuViewModelTest, EachDesignStateShowsItsTextsIconsAndAction) {
  using ModelCore::SyncUIState;
  const ModelCore::MTProjectID id{"p1"};
  // What pressing the primary button is expected to cause: no press at all, a sync call on the
  // controller, or one of the two requests raised to the host.
  enum class Press { Nothing, Sync, Conflict, Download };
  struct Row {
    const char* name;
    Kind global;
    SyncUIState design;
    bool localChange;
    std::optional<float> progress;
    std::string title;
    std::string message;
    std::string primary;
    bool enabled;
    const char* badge;
    bool animate;
    Press press;
  };
  const auto sync = Text("Sync.Editor.Popover.triggerSync");
  const auto upToDate = Text("Sync.Editor.ProjectState.upToDate");
  const auto unsynced = Text("Sync.Editor.ProjectState.unsyncedChanges");
  const auto generic = Text("Sync.Editor.ProjectState.genericSyncing");
  // The first rows show an account-wide state overruling a design that is itself synced; while
  // everything is syncing, the design's own progress still shows, 0.42 as 42%. From the conflict
  // row on, the account is idle and the design's state decides. The same upload that has a
  // disabled button under account-wide syncing has an enabled one here. The value 99 lies outside
  // the listed states and checks the fallback: no title and the offline badge.
  const std::vector<Row> rows{
      {"sync off", Kind::Disabled, SyncUIState::Synced, false, {}, "", "", sync, false, "sync_offlineBadge", false, Press::Nothing},
      {"fetching", Kind::Fetching, SyncUIState::Synced, false, {}, Text("Sync.Editor.ProjectState.fetching"), "", sync,
       false, "sync_syncingBadge", true, Press::Nothing},
      {"all syncing, design at 42%", Kind::Syncing, SyncUIState::Uploading, false, 0.42f, "Syncing this design… 42%", "",
       sync, false, "sync_syncingBadge", true, Press::Nothing},
      {"all syncing", Kind::Syncing, SyncUIState::Synced, false, {}, generic, "", sync, false, "sync_syncingBadge", true,
       Press::Nothing},
      {"unreachable", Kind::ServiceUnreachable, SyncUIState::Synced, false, {}, Text("Sync.Editor.ProjectState.offline"),
       "", sync, false, "sync_offlineBadge", false, Press::Nothing},
      {"gone", Kind::ServiceGone, SyncUIState::Synced, false, {}, Text("Sync.Editor.ProjectState.serviceGone"), "", "",
       false, "sync_conflictBadge", false, Press::Nothing},
      {"conflict", Kind::Idle, SyncUIState::Conflict, false, {}, Text("Overlay.Sync.ConflictAlert.title"),
       Text("Overlay.Sync.ConflictAlert.message"), Text("Overlay.Sync.Conflict.button.Win"), true, "sync_conflictBadge",
       false, Press::Conflict},
      {"synced", Kind::Idle, SyncUIState::Synced, false, {}, upToDate, "", sync, true, "sync_syncedBadge", false, Press::Sync},
      {"synced with a local change", Kind::Idle, SyncUIState::Synced, true, {}, unsynced, "", sync, true,
       "sync_localChangesBadge", false, Press::Sync},
      {"being deleted", Kind::Idle, SyncUIState::BeingDeleted, false, {}, upToDate, "", sync, true, "sync_syncedBadge",
       false, Press::Sync},
      {"local change", Kind::Idle, SyncUIState::LocalChange, false, {}, unsynced, "", sync, true, "sync_localChangesBadge",
       false, Press::Sync},
      {"uploading", Kind::Idle, SyncUIState::Uploading, false, 0.5f, "Syncing this design… 50%", "", sync, true,
       "sync_syncingBadge", true, Press::Sync},
      {"downloading", Kind::Idle, SyncUIState::Downloading, false, {}, generic, "", sync, true, "sync_syncingBadge", true,
       Press::Sync},
      {"newer remote version", Kind::Idle, SyncUIState::RemoteChange, false, {}, Text("Overlay.Sync.RemoteChangeAlert.title"),
       Text("Overlay.Sync.RemoteChangeAlert.message"), Text("Sync.Editor.Popover.downloadNewVersion"), true,
       "sync_remoteChangesBadge", false, Press::Download},
      {"upload failed", Kind::Idle, SyncUIState::UploadError, false, {}, Text("Sync.Editor.ProjectState.uploadFailure"), "",
       sync, true, "sync_conflictBadge", false, Press::Sync},
      {"download failed", Kind::Idle, SyncUIState::DownloadError, false, {}, "", "", sync, true, "sync_conflictBadge",
       false, Press::Sync},
      {"unknown", Kind::Idle, static_cast<SyncUIState>(99), false, {}, "", "", sync, true, "sync_offlineBadge", false,
       Press::Sync},
  };
  auto menu = Make(Placement::Editor, id);
  int conflicts = 0, downloads = 0;
  auto c = menu->ConflictResolutionRequested.Subscribe([&] { ++conflicts; });
  auto d = menu->DownloadRequested.Subscribe([&] { ++downloads; });
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Both states are reported before anything is checked, because the texts depend on the pair;
    // between the two reports the menu still combines the new account state with the previous
    // row's design.
    Report(GlobalSyncState::Of(row.global));
    InEditorSyncState design{row.design, row.localChange, At(900'000), row.progress};
    ReportDesign(id, design);
    EXPECT_EQ(menu->TitleText(), row.title);
    EXPECT_EQ(menu->MessageText(), row.message);
    EXPECT_EQ(menu->PrimaryButtonText(), row.primary);
    EXPECT_EQ(menu->IsPrimaryButtonEnabled(), row.enabled);
    EXPECT_EQ(menu->BadgeIconKey(), row.badge);
    EXPECT_EQ(menu->ShouldAnimateIcon(), row.animate);
    EXPECT_TRUE(menu->IsPopoverIconVisible());
    // Holds for the sync-off row too, unlike in the account-wide menu, where the disabled state is
    // left aligned.
    EXPECT_FALSE(menu->IsTextLeftAligned());
    EXPECT_FALSE(menu->IsSwitchVisible());
    EXPECT_EQ(menu->HasUpdateButton(), row.global == Kind::ServiceGone);
    // A conflict hides the time of the last sync although the reported state has one.
    EXPECT_EQ(menu->LastSyncedText(),
              row.design == SyncUIState::Conflict ? "" : SyncController::GetLastSyncedText(At(900'000)));
    // The rows that skip the press are the ones whose button is disabled or absent.
    if (row.press == Press::Nothing) continue;
    // The calls so far include the StartObserving made when the menu was built, and presses from
    // earlier rows.
    controller->calls.clear();
    conflicts = downloads = 0;
    menu->RunPrimaryButtonAction();
    EXPECT_EQ(controller->calls, row.press == Press::Sync ? std::vector<std::string>{"TriggerSync p1"}
                                                          : std::vector<std::string>{});
    EXPECT_EQ(conflicts, row.press == Press::Conflict ? 1 : 0);
    EXPECT_EQ(downloads, row.press == Press::Download ? 1 : 0);
  }
}

// Follows one menu through setting, repeating, changing and clearing its design, then a second one
// built with a design from the start. Each StartObserving has to be matched by a single
// StopObserving, whether the design is replaced, cleared or the menu disposed.
TEST_F(SyncMenuViewModelTest, TheDesignIsObservedWhileSetAndItsStateShownOnceKnown) {
  const ModelCore::MTProjectID id{"p1"};
  Report(GlobalSyncState::Of(Kind::Idle));
  auto menu = Make(Placement::Editor);
  EXPECT_TRUE(menu->IsSwitchVisible());
  EXPECT_EQ(menu->TitleText(), Text("Dashboard.Sync.Activity.upToDate"));

  // Not known yet: the menu keeps what it showed.
  menu->SetProjectID(id);
  EXPECT_EQ(controller->calls, std::vector<std::string>{"StartObserving p1"});
  EXPECT_FALSE(menu->IsSwitchVisible());
  EXPECT_EQ(menu->TitleText(), Text("Dashboard.Sync.Activity.upToDate"));
  // A report about a design other than the one shown must leave the title alone.
  ReportDesign(ModelCore::MTProjectID{"other"}, Design(ModelCore::SyncUIState::LocalChange));
  EXPECT_EQ(menu->TitleText(), Text("Dashboard.Sync.Activity.upToDate"));
  ReportDesign(id, Design(ModelCore::SyncUIState::LocalChange));
  EXPECT_EQ(menu->TitleText(), Text("Sync.Editor.ProjectState.unsyncedChanges"));

  // The same id again changes nothing; another one moves the observation.
  controller->calls.clear();
  changed.clear();
  menu->SetProjectID(id);
  EXPECT_TRUE(controller->calls.empty());
  EXPECT_TRUE(changed.empty());
  // Stored without raising the event, so the title for p2 can come only from the menu reading the
  // controller's state when its design is set.
  controller->inEditorState = Design(ModelCore::SyncUIState::Synced);
  menu->SetProjectID(ModelCore::MTProjectID{"p2"});
  // The old design is released before the new one is observed.
  EXPECT_EQ(controller->calls, (std::vector<std::string>{"StopObserving p1", "StartObserving p2"}));
  EXPECT_EQ(menu->TitleText(), Text("Sync.Editor.ProjectState.upToDate"));

  // Cleared: back to the account-wide state.
  controller->calls.clear();
  menu->SetProjectID(std::nullopt);
  EXPECT_EQ(controller->calls, std::vector<std::string>{"StopObserving p2"});
  EXPECT_TRUE(menu->IsSwitchVisible());
  EXPECT_EQ(menu->TitleText(), Text("Dashboard.Sync.Activity.upToDate"));
  menu->Dispose();
  // The design was cleared before the disposal, so Dispose has nothing left to stop and adds no
  // second call.
  EXPECT_EQ(controller->calls, std::vector<std::string>{"StopObserving p2"});

  // Made for a design, it observes it from the start and stops once when disposed.
  controller->calls.clear();
  // The controller still holds the synced state stored above, so this menu shows its design's text
  // without waiting for a report.
  auto editor = Make(Placement::Editor, id);
  int triggered = 0;
  auto heard = editor->SyncTriggered.Subscribe([&](const std::optional<ModelCore::MTProjectID>& shown) {
    EXPECT_EQ(shown, id);
    ++triggered;
  });
  EXPECT_EQ(editor->TitleText(), Text("Sync.Editor.ProjectState.upToDate"));
  editor->TriggerSync();
  EXPECT_EQ(triggered, 1);
  editor->Dispose();
  editor->Dispose();
  // Two disposals, one StopObserving: the second must do nothing.
  EXPECT_EQ(controller->calls, (std::vector<std::string>{"StartObserving p1", "TriggerSync p1", "StopObserving p1"}));
  ReportDesign(id, Design(ModelCore::SyncUIState::Conflict));
  EXPECT_EQ(editor->TitleText(), Text("Sync.Editor.ProjectState.upToDate"));
}

TEST_F(SyncMenuViewModelTest, TheDesignsRetryCountdownTicksWithTheClock) {
  const ModelCore::MTProjectID id{"p1"};
  // Gives the controller a known design state before the menu is made, so the menu shows the
  // design's texts at once and not the account-wide ones.
  controller->inEditorState = InEditorSyncState{};
  auto menu = Make(Placement::Editor, id);
  int announced = 0;
  auto heard = menu->ValidUntilDateChanged.Subscribe([&](const std::optional<DateTimeOffset>&) { ++announced; });
  Report(GlobalSyncState::ServiceUnreachable(At(1'000'003)));
  EXPECT_EQ(menu->TitleText(), Text("Sync.Editor.ProjectState.offline"));
  EXPECT_EQ(menu->MessageText(), "Retrying in 3 seconds");
  EXPECT_EQ(menu->ValidUntilDate(), At(1'000'001));
  // One second on, two of the three remain, and the expiry moves along from 1,000,001 to
  // 1,000,002.
  now = At(1'000'001);
  menu->Update();
  EXPECT_EQ(menu->MessageText(), "Retrying in 2 seconds");
  EXPECT_EQ(menu->ValidUntilDate(), At(1'000'002));
  Report(GlobalSyncState::ServiceUnreachable(std::nullopt));
  EXPECT_FALSE(menu->HasMessage());
  EXPECT_EQ(menu->ValidUntilDate(), std::nullopt);
  // The first report, the Update and the report without a retry time each announce once.
  EXPECT_EQ(announced, 3);
}

// The two events name the place differently for the editor: a sync click there is "editor", but a
// changed setting is "dashboard". A placement outside the enum falls back to "settings" for both.
TEST_F(SyncMenuViewModelTest, AnalyticsNameThePlaceOfTheMenu) {
  struct Row {
    Placement placement;
    const char* clickedFrom;
    const char* changedFrom;
  };
  const std::vector<Row> rows{
      {Placement::Dashboard, "dashboard", "dashboard"},
      {Placement::DashboardSettings, "settings", "settings"},
      {Placement::Editor, "editor", "dashboard"},
      {Placement::EditorSettings, "settings", "settings"},
      {static_cast<Placement>(7), "settings", "settings"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.clickedFrom);
    tool->ClearEvents();
    auto menu = Make(row.placement);
    menu->TriggerSync();
    // The rows share one controller, so each toggle leaves sync the other way round for the next
    // row; negating the current value makes every row a real change. askBeforeOff stays false, so
    // switching off is recorded at once too.
    menu->SetIsSwitchedOn(!menu->IsSwitchedOn());
    // Stops the test before the indexing below if either action recorded nothing; the order is the
    // click first, then the changed setting.
    ASSERT_EQ(tool->events.size(), 2u);
    EXPECT_EQ(TextOf(tool->events[0], "clicked_from"), row.clickedFrom);
    EXPECT_EQ(TextOf(tool->events[1], "changed_from"), row.changedFrom);
  }
}

}  // namespace
}  // namespace Korvane::Sync
