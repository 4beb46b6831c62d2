#include <algorithm>

#include "Korvane/Dashboard/DashboardItem.h"
#include "Korvane/Sync/JoinSyncFlyout.h"
#include "Korvane/Sync/SyncResolveConflictDialog.h"
#include "TestSupport/FakeSyncController.h"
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
  EXPECT_EQ(sync->sets, (std::vector<bool>{true}));
  EXPECT_FALSE(page->JoinSyncCommand->isVisible());
}

// A tap on a design in conflict opens the choice between its two versions.
TEST_F(DashboardTest, ATapOnAConflictedDesignOpensTheConflictDialog) {
  auto sync = std::make_shared<FakeSyncController>(true);
  sync->visible = sync->active = true;
  Sync::SyncController::SetInstance(sync);
  Start(0);
  const auto id = Create("Hinge");
  auto storage = ModelCore::MTProjectStorage::Instance();
  storage->LinkRemote(id, ModelCore::MTRemoteProjectID{"r1"});
  storage->SetRemoteVersion(id, 2, std::string(64, 'a'), DateTimeOffset::Now());
  auto card = std::dynamic_pointer_cast<Dashboard::DashboardItemProjectViewModel>(WorkspaceStorage::AllProjects().at(id));
  ASSERT_TRUE(card);
  card->SetSyncState(ModelCore::SyncUIState::Conflict);
  page->ViewModel().OnProjectTapped(card);
  auto* dialog = [&]() -> Sync::SyncResolveConflictDialog* {
    Sync::SyncResolveConflictDialog* shown = nullptr;
    ProcessEventsUntil([&] { return (shown = dynamic_cast<Sync::SyncResolveConflictDialog*>(OpenDialog())) != nullptr; });
    return shown;
  }();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->Cards[0]->Title(), "Hinge");
  dialog->CloseButton()->click();
  EXPECT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == nullptr; }));
  EXPECT_TRUE(std::none_of(sync->calls.begin(), sync->calls.end(),
                           [](const std::string& call) { return call.starts_with("ResolveConflict"); }));
}

}  // namespace
}  // namespace Korvane::Testing
