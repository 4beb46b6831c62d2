/*
 * Drives the sync settings tab through its own widgets and checks what it shows and what it asks
 * of the sync controller. The fixture puts a fake controller under a menu view model, that under
 * the settings view model, and the settings view model into the tab as its navigation parameter. A
 * state then travels from the controller's event through the menu to the labels, and a click
 * travels the other way to the controller's recorded calls. Time comes from two sources: the
 * manual dispatcher fires the timers, while the menu can be given its own clock.
 */
#include "Korvane/Settings/SyncSettingsTab.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <chrono>

#include "AppLogic/Settings/SettingsViewModel.h"
#include "AppLogic/Sync/SyncMenuViewModel.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/ToggleSwitch.h"
#include "TestSupport/FakeSyncController.h"

namespace Korvane::Testing {
namespace {

using Settings::SettingsViewModel;
using Settings::SyncSettingsTab;
using Sync::GlobalSyncState;
using Kind = GlobalSyncState::Kind;

QString Text(const char* key) { return QString::fromStdString(ModelCore::Localization::LocalizedString(key)); }

// The tab alone in a frame, over a fake controller, with the dispatcher's virtual time.
class SyncSettingsTabTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    ModelCore::Localization::Reset();
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    Dispatcher::SetCurrent(dispatcher);
    // The tab's page type stays registered from one test to the next, since TearDown unregisters
    // just "OtherTab"; the check keeps a second test from registering it again.
    if (!Platform::UI::Frame::IsPageTypeRegistered(SyncSettingsTab::kPageType))
      Platform::UI::Frame::RegisterPageType(SyncSettingsTab::kPageType, [] { return new SyncSettingsTab(); });
    Platform::UI::Frame::RegisterPageType("OtherTab", [] { return new Platform::UI::Page(); });
    frame.SetIsNavigationStackEnabled(false);
  }
  void TearDown() override {
    // The page goes first, while the view model it was navigated with is still undisposed. The
    // dispatcher is emptied before it stops being the current one, so no timer outlives the test.
    frame.ClearContent();
    if (viewModel) viewModel->Dispose();
    Platform::UI::Frame::UnregisterPageType("OtherTab");
    dispatcher->Clear();
    Dispatcher::SetCurrent(nullptr);
    ModelCore::Localization::Reset();
  }
  // Builds new view models for the test. The clock is set before the tab exists, so its first
  // texts and its first timer already follow that clock.
  SyncSettingsTab* Show(std::function<DateTimeOffset()> now = {}) {
    menu = std::make_shared<Sync::SyncMenuViewModel>(controller, std::nullopt,
                                                     Sync::SyncMenuViewModel::Placement::DashboardSettings);
    if (now) menu->SetNowForTesting(now);
    viewModel = std::make_shared<SettingsViewModel>(nullptr, controller, menu, nullptr, nullptr,
                                                    Settings::SettingsPlacement::Dashboard);
    return Navigate();
  }
  // Also used to come back to the tab: the view models are kept, so the tab meets the menu as it
  // was left. Gives null when the frame shows some other page.
  SyncSettingsTab* Navigate() {
    frame.Navigate(SyncSettingsTab::kPageType, viewModel);
    dispatcher->RunUntilIdle();
    return qobject_cast<SyncSettingsTab*>(frame.Content());
  }
  // The field is set before the event is raised, so a handler that asks the controller reads the
  // same state it was handed.
  void Report(GlobalSyncState state) {
    controller->globalState = state;
    controller->GlobalSyncStateChanged.Raise(state);
  }

  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<FakeSyncController> controller = std::make_shared<FakeSyncController>(true);
  std::shared_ptr<Sync::SyncMenuViewModel> menu;
  std::shared_ptr<SettingsViewModel> viewModel;
  Platform::UI::Frame frame;
};

TEST_F(SyncSettingsTabTest, ShowsTheMenusStateAndItsButtonsAct) {
  auto* tab = Show();
  ASSERT_NE(tab, nullptr);
  Report(GlobalSyncState::Of(Kind::Idle));
  EXPECT_TRUE(tab->SyncToggleSwitch->IsOn());
  EXPECT_EQ(tab->TitleText->text(), Text("Dashboard.Sync.Activity.upToDate"));
  EXPECT_FALSE(tab->TitleText->isHidden());
  EXPECT_TRUE(tab->MessageText->isHidden());
  EXPECT_TRUE(tab->LastSyncedText->isHidden());
  EXPECT_TRUE(tab->UpdateButton->isHidden());
  EXPECT_TRUE(tab->SyncInfoTextBlock->isHidden());
  EXPECT_EQ(tab->PrimaryButton->text(), Text("Dashboard.Settings.Sync.triggerSync"));
  ASSERT_TRUE(tab->PrimaryButton->isEnabled());
  tab->PrimaryButton->click();
  EXPECT_EQ(controller->calls, std::vector<std::string>{"TriggerSync"});

  Report(GlobalSyncState::Syncing(std::nullopt, std::nullopt));
  EXPECT_TRUE(tab->PrimaryButton->isHidden());
  Report(GlobalSyncState::Of(Kind::ServiceRequiringAppUpdate));
  EXPECT_FALSE(tab->UpdateButton->isHidden());
  EXPECT_EQ(tab->TitleText->text(), Text("Dashboard.Sync.Activity.serviceGone"));

  // Off, and never synced: the tab says what sync is.
  tab->SyncToggleSwitch->click();
  EXPECT_EQ(controller->sets, std::vector<bool>{false});
  EXPECT_FALSE(tab->SyncInfoTextBlock->isHidden());
  EXPECT_TRUE(tab->SyncInfoTextBlock->text().contains(Text("JoinSync.SyncInfo.substitution")));
  // A change made elsewhere turns the switch without a request of its own.
  controller->SetIsEnabled(true);
  EXPECT_TRUE(tab->SyncToggleSwitch->IsOn());
  // The second entry is the test's own call just above. A switch that answered the change with a
  // request would add a third.
  EXPECT_EQ(controller->sets, (std::vector<bool>{false, true}));
}

TEST_F(SyncSettingsTabTest, TextsRefreshWhenTheyGoStaleAndLeavingStopsTheTimer) {
  // The menu's clock runs nine seconds ahead of the wall: its one-second countdown goes stale
  // ten seconds from now.
  const auto wall = DateTimeOffset::Now();
  auto menuNow = wall;
  menuNow.UtcTime += std::chrono::seconds(9);
  // The lambda holds menuNow by reference, so each later assignment moves the menu's clock without
  // another call.
  auto* tab = Show([&] { return menuNow; });
  ASSERT_NE(tab, nullptr);
  auto retry = menuNow;
  retry.UtcTime += std::chrono::seconds(30);
  Report(GlobalSyncState::ServiceUnreachable(retry));
  const QString counting = tab->MessageText->text();
  ASSERT_EQ(dispatcher->PendingTimerCount(), 1u);
  const auto due = dispatcher->NextDueIn();
  ASSERT_TRUE(due);
  // With the menu at wall + 9 s, the text goes stale at wall + 10 s, so the timer is due in at
  // most 10000 ms. The lower bound leaves two seconds for the real time the test has used since it
  // read the wall clock.
  EXPECT_GT(due->count(), 8000);
  EXPECT_LE(due->count(), 10000);

  // The retry comes due; only the refresh shows it.
  menuNow = retry;
  // Stops one millisecond short of the timer: the menu's clock has already reached the retry, yet
  // the old text must still stand.
  dispatcher->AdvanceBy(due->count() - 1);
  EXPECT_EQ(tab->MessageText->text(), counting);
  dispatcher->AdvanceBy(1);
  EXPECT_EQ(tab->MessageText->text(), Text("Dashboard.Sync.Activity.retryingNow"));

  // A state that stays true stops the timer; a new stale time replaces a pending one.
  Report(GlobalSyncState::Of(Kind::Idle));
  EXPECT_EQ(dispatcher->PendingTimerCount(), 0u);
  Report(GlobalSyncState::ServiceUnreachable(retry));
  menuNow.UtcTime += std::chrono::seconds(1);
  menu->Update();
  EXPECT_EQ(dispatcher->PendingTimerCount(), 1u);
  // Leaving the tab stops it; coming back arms it again for the menu's current time.
  frame.Navigate("OtherTab");
  dispatcher->RunUntilIdle();
  EXPECT_EQ(dispatcher->PendingTimerCount(), 0u);
  ASSERT_NE(Navigate(), nullptr);
  EXPECT_EQ(dispatcher->PendingTimerCount(), 1u);
}

}  // namespace
}  // namespace Korvane::Testing
