#include "Korvane/Sync/SyncMenu.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "AppLogic/Sync/SyncController.h"
#include "Platform.UI/Popup.h"
#include "Platform.UI/ToggleSwitch.h"
#include "TestSupport/FakeSyncController.h"
#include "UI.Controls/RotatingIcon.h"
#include "tests/UI.Controls/Dialogs/DialogTestFixture.h"

namespace Korvane::Sync {
namespace {

class SyncMenuTest : public Testing::DialogTest {};

TEST_F(SyncMenuTest, TheFlyoutShowsTheMenuRunsItsActionAndTicksTheCountdown) {
  auto controller = std::make_shared<Korvane::Testing::FakeSyncController>(true);
  auto idle = GlobalSyncState::Of(GlobalSyncState::Kind::Idle);
  idle.LastSuccessfulSyncDate = DateTimeOffset::FromUnixMilliseconds(1'700'000'000'000);
  controller->globalState = idle;
  auto viewModel = std::make_shared<SyncMenuViewModel>(controller, std::nullopt, SyncMenuViewModel::Placement::Dashboard);
  bool askBeforeOff = true;
  viewModel->SetShouldShowOptOutDialogForTesting([&] { return askBeforeOff; });
  auto now = DateTimeOffset::Now();
  viewModel->SetNowForTesting([&] { return now; });

  auto* flyout = new Platform::UI::Popup(window.get());
  auto* menu = new SyncMenu();
  flyout->SetChild(menu);
  menu->SetViewModel(viewModel);
  flyout->Open(QPoint(10, 10));
  EXPECT_EQ(menu->TitleText->text(), Q("Dashboard.Sync.Activity.upToDate"));
  EXPECT_TRUE(menu->TitleText->isVisible());
  EXPECT_FALSE(menu->MessageText->isVisible());
  EXPECT_EQ(menu->LastSyncedText->text().toStdString(), SyncController::GetLastSyncedText(*idle.LastSuccessfulSyncDate));
  EXPECT_TRUE(menu->MenuIcon->isVisible());
  EXPECT_EQ(menu->MenuIcon->ImageConfigurationKey(), "sync_syncedPopover");
  EXPECT_EQ(menu->PrimaryButton->text(), Q("Dashboard.Settings.Sync.triggerSync"));
  EXPECT_TRUE(menu->PrimaryButton->isVisible() && menu->PrimaryButton->isEnabled());
  EXPECT_FALSE(menu->UpdateButton->isVisible());
  ASSERT_TRUE(menu->Switch && menu->SwitchSeparator);
  EXPECT_TRUE(menu->Switch->IsOn());
  Click(menu->PrimaryButton);
  EXPECT_EQ(controller->calls, std::vector<std::string>{"TriggerSync"});

  // Turning sync off asks first: the switch springs back, and the host hears of it.
  int asked = 0;
  auto heard = viewModel->OptOutDialogRequested.Subscribe([&](const std::function<void()>&) { ++asked; });
  menu->Switch->click();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(menu->Switch->IsOn());
  EXPECT_TRUE(controller->sets.empty());

  // The countdown: the timer is set to the moment the text goes stale, and its tick refreshes. The
  // timer counts on the wall clock: the menu's clock is set to it now, however long the steps above took.
  now = DateTimeOffset::Now();
  auto retry = now;
  retry.UtcTime += std::chrono::seconds(10);
  controller->globalState = GlobalSyncState::ServiceUnreachable(retry);
  controller->GlobalSyncStateChanged.Raise(controller->globalState);
  EXPECT_EQ(menu->MessageText->text(), "Retrying in 10 seconds");
  EXPECT_TRUE(menu->MessageText->isVisible());
  EXPECT_FALSE(menu->PrimaryButton->isEnabled());
  ASSERT_TRUE(menu->RefreshTimer->isActive());
  EXPECT_GT(menu->RefreshTimer->interval(), 0);
  EXPECT_LE(menu->RefreshTimer->interval(), 1000);
  now.UtcTime += std::chrono::seconds(1);
  ASSERT_TRUE(QMetaObject::invokeMethod(menu->RefreshTimer, "timeout"));
  EXPECT_EQ(menu->MessageText->text(), "Retrying in 9 seconds");
  EXPECT_TRUE(menu->RefreshTimer->isActive());

  // Closed, no timer runs; the switch goes with a design's menu.
  flyout->Close();
  EXPECT_FALSE(menu->RefreshTimer->isActive());
  viewModel->SetProjectID(ModelCore::MTProjectID{"p1"});
  EXPECT_EQ(menu->Switch, nullptr);
  EXPECT_EQ(menu->SwitchSeparator, nullptr);
  delete flyout;
}

}  // namespace
}  // namespace Korvane::Sync
