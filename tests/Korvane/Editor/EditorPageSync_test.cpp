/*
 * Drives the editor page's sync button against a fake sync controller: a design state goes in, and
 * the icon key, the flyout's contents and the calls recorded by the fake come out. The page opens
 * a new design, and the test waits for that design's ID before it reads or clicks anything. A
 * later state then arrives through the fake's change event.
 */
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "AppLogic/Analytics/DesignEvents.h"
#include "Korvane/Sync/SyncMenu.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/Popup.h"
#include "TestSupport/FakeSyncController.h"
#include "UI.Controls/RotatingIcon.h"
#include "tests/Korvane/Editor/EditorPageTestFixture.h"

namespace Korvane::Testing {
namespace {

using EditorPageSyncTest = EditorPageAppTest;

// The open design's own state: on the sync button's badge and in its flyout, whose action syncs the design.
TEST_F(EditorPageSyncTest, TheSyncButtonShowsTheDesignsStateAndOpensItsMenu) {
  auto sync = std::make_shared<FakeSyncController>(true);
  sync->globalState = Sync::GlobalSyncState::Of(Sync::GlobalSyncState::Kind::Idle);
  Sync::InEditorSyncState design;
  design.UIState = ModelCore::SyncUIState::LocalChange;
  sync->inEditorState = design;
  // Set after the fixture's SetUp, which clears the instance, and before Start, so that the
  // application launches with the fake in place.
  Sync::SyncController::SetInstance(sync);
  Start();
  ASSERT_FALSE(HasFatalFailure());
  app->RootFrame()->Navigate(App::kEditorPage, Analytics::DesignCreated::Reason::Toolbar);
  page = qobject_cast<Editor::EditorPage*>(app->RootFrame()->Content());
  ASSERT_NE(page, nullptr);
  vm = page->GetEditorPageViewModel();
  ASSERT_TRUE(ProcessEventsUntil([&] { return vm->SyncMenuVM()->ProjectID().has_value() && vm->IsSyncButtonEnabled(); }));
  const auto id = *vm->SyncMenuVM()->ProjectID();
  ASSERT_TRUE(vm->ShouldShowSyncButton());
  EXPECT_EQ(page->syncIcon->ImageConfigurationKey(), "sync_localChangesBadge");

  page->SyncButton->click();
  ASSERT_TRUE(page->SyncMenuFlyout->IsOpen());
  EXPECT_EQ(page->SyncMenu->TitleText->text().toStdString(),
            ModelCore::Localization::LocalizedString("Sync.Editor.ProjectState.unsyncedChanges"));
  EXPECT_EQ(page->SyncMenu->Switch, nullptr);
  // Drops calls recorded before the click, since the check below compares the whole list.
  sync->calls.clear();
  page->SyncMenu->PrimaryButton->click();
  EXPECT_EQ(sync->calls, std::vector<std::string>{"TriggerSync " + id.Value});
  EXPECT_FALSE(page->SyncMenuFlyout->IsOpen());

  design.UIState = ModelCore::SyncUIState::Uploading;
  // The event itself carries the new state and the design's ID; sync->inEditorState is not
  // assigned again.
  sync->InEditorSyncStateChanged.Raise(id, design);
  EXPECT_EQ(page->syncIcon->ImageConfigurationKey(), "sync_syncingBadge");
  EXPECT_TRUE(page->syncIcon->IsRotating());
}

}  // namespace
}  // namespace Korvane::Testing
