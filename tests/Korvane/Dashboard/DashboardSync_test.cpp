/*
 * Checks how the dashboard shows sync: the invitation while it is off, the badge and menu while it
 * is on, and the dialog for a design in conflict. Each test sets up a FakeSyncController and
 * installs it before Start, so the page is built against it. The fake then serves both ways: its
 * fields feed the page, and its sets and calls lists show what the page asked for. The fixture
 * removes the instance again.
 */
#include <algorithm>

#include "Korvane/Dashboard/DashboardItem.h"
#include "Korvane/Sync/JoinSyncFlyout.h"
#include "Korvane/Sync/SyncMenu.h"
#include "Korvane/Sync/SyncResolveConflictDialog.h"
#include "Platform.UI/Popup.h"
#include "TestSupport/FakeSyncController.h"
#include "UI.Controls/RotatingIcon.h"
#include "tests/Korvane/Dashboard/DashboardTestFixture.h"

namespace Korvane::Testing {
namespace {

// Sync offered and off: the join-sync button invites; accepting switches sync on and the button goes.
TEST_F(DashboardTest, TheJoinSyncButtonInvitesWhileSyncIsOff) {
  auto sync = std::make_shared<FakeSyncController>(false);
  sync->visible = true;
  Sync::SyncController::SetInstance(sync);
  Start(0);
  ASSERT_TRUE(page->JoinSyncCommand->isVisible());
  page->JoinSyncButton->click();
  ASSERT_TRUE(page->JoinSyncFlyout && page->JoinSyncFlyout->IsOpen());
  page->JoinSyncFlyout->EnableButton->click();
  FlushDeferredDeletes();
  EXPECT_FALSE(page->JoinSyncFlyout->IsOpen());
  // The whole list is compared, so the click must switch sync on exactly once.
  EXPECT_EQ(sync->sets, (std::vector<bool>{true}));
  EXPECT_FALSE(page->JoinSyncCommand->isVisible());
}

// Sync on: the sync button shows the state's badge and opens the menu, whose sync now closes it.
TEST_F(DashboardTest, TheSyncButtonShowsItsBadgeAndOpensTheSyncMenu) {
  auto sync = std::make_shared<FakeSyncController>(true);
  sync->visible = true;
  sync->globalState = Sync::GlobalSyncState::Of(Sync::GlobalSyncState::Kind::Idle);
  Sync::SyncController::SetInstance(sync);
  Start(0);
  ASSERT_TRUE(page->SyncCommand->isVisible());
  EXPECT_FALSE(page->JoinSyncCommand->isVisible());
  EXPECT_EQ(page->SyncBadge->ImageConfigurationKey(), "sync_syncedBadge");
  EXPECT_FALSE(page->SyncBadge->IsRotating());
  page->SyncButton->click();
  ASSERT_TRUE(page->SyncMenuFlyout && page->SyncMenuFlyout->IsOpen());
  EXPECT_EQ(page->SyncMenu->TitleText->text().toStdString(), ModelCore::Localization::LocalizedString("Dashboard.Sync.Activity.upToDate"));
  page->SyncMenu->PrimaryButton->click();
  // Opening the menu must not call the controller; the click on the primary button is the sole
  // entry.
  EXPECT_EQ(sync->calls, std::vector<std::string>{"TriggerSync"});
  EXPECT_FALSE(page->SyncMenuFlyout->IsOpen());

  sync->globalState = Sync::GlobalSyncState::Syncing(std::nullopt, std::nullopt);
  // Assigning the field notifies nobody, so the test raises the event itself. Field and event
  // carry the same state, whichever of them the page reads.
  sync->GlobalSyncStateChanged.Raise(sync->globalState);
  EXPECT_EQ(page->SyncBadge->ImageConfigurationKey(), "sync_syncingBadge");
  EXPECT_TRUE(page->SyncBadge->IsRotating());
  sync->SetIsEnabled(false);
  EXPECT_FALSE(page->SyncCommand->isVisible());
}

// A tap on a design in conflict opens the choice between its two versions.
TEST_F(DashboardTest, ATapOnAConflictedDesignOpensTheConflictDialog) {
  auto sync = std::make_shared<FakeSyncController>(true);
  sync->visible = sync->active = true;
  Sync::SyncController::SetInstance(sync);
  Start(0);
  const auto id = Create("Hinge");
  auto storage = ModelCore::MTProjectStorage::Instance();
  // The link comes first, since the remote version below is recorded for a design that has a
  // remote counterpart.
  storage->LinkRemote(id, ModelCore::MTRemoteProjectID{"r1"});
  storage->SetRemoteVersion(id, 2, std::string(64, 'a'), DateTimeOffset::Now());
  // Create returns after the design has been listed, so at() finds it here.
  auto card = std::dynamic_pointer_cast<Dashboard::DashboardItemProjectViewModel>(WorkspaceStorage::AllProjects().at(id));
  ASSERT_TRUE(card);
  // The state is set on the card directly, with no sync run that would have to discover the
  // conflict.
  card->SetSyncState(ModelCore::SyncUIState::Conflict);
  page->ViewModel().OnProjectTapped(card);
  // ASSERT macros cannot be used in a lambda that returns a value. It therefore returns null when
  // no dialog of this type appears in time, and the check follows outside.
  auto* dialog = [&]() -> Sync::SyncResolveConflictDialog* {
    Sync::SyncResolveConflictDialog* shown = nullptr;
    ProcessEventsUntil([&] { return (shown = dynamic_cast<Sync::SyncResolveConflictDialog*>(OpenDialog())) != nullptr; });
    return shown;
  }();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->Cards[0]->Title(), "Hinge");
  dialog->CloseButton()->click();
  EXPECT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == nullptr; }));
  // Closing without a choice must not settle the conflict for either version. Other calls to the
  // controller are allowed.
  EXPECT_TRUE(std::none_of(sync->calls.begin(), sync->calls.end(),
                           [](const std::string& call) { return call.starts_with("ResolveConflict"); }));
}

}  // namespace
}  // namespace Korvane::Testing
