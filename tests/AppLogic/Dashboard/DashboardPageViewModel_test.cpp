/*
 * Tests the dashboard page's view model against a fake sync controller and a list of navigation
 * rows, both held by the fixture. The tests cover what a tap on a design card leads to, how the
 * breadcrumb and the active row follow the open folder, which sync button shows, and how a tab
 * change reaches the learn view model. Each test builds its view model after the fixture has
 * signed in and added the Recents row. What it raises is caught by subscriptions, property logs
 * and the recorded analytics, and compared afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Dashboard/DashboardPageViewModel.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "tests/AppLogic/Dashboard/DashboardTestSupport.h"
#include "tests/AppLogic/Workspace/WorkspaceTestSupport.h"

namespace Korvane::Dashboard::Testing {
namespace {

using ModelCore::ProjectCompatibility;
using ModelCore::SyncUIState;
using Nav = DashboardPageViewModel::ProjectTapNavigation;
using Workspace::WorkspaceStorage;

class DashboardPageViewModelTest : public Workspace::Testing::WorkspaceTest {
protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    Init();
    SignIn("u");
    // The fixed row is in place before a test builds a view model on these rows, so the breadcrumb
    // test can check that it stays at index 0 when folder rows join it.
    rows->Append(NavigationItem::Recents());
  }
  void TearDown() override {
    // The folder preference is static, so a test that turns it on would change the tests after it;
    // it is switched off whether or not this test used it.
    Preferences::UserPreferences::SetIsProjectFoldersEnabledForTesting(false);
    WorkspaceTest::TearDown();
  }
  std::shared_ptr<Korvane::Testing::FakeSyncController> sync = std::make_shared<Korvane::Testing::FakeSyncController>();
  std::shared_ptr<NavigationRows> rows = std::make_shared<NavigationRows>();
};

// Each row taps a newly built card and checks three results together: the navigation raised,
// whether a sync was triggered, and the analytics event. An empty outcome means that no navigation
// is raised, as for a remote change, where the tap starts a sync and opens nothing.
TEST_F(DashboardPageViewModelTest, TapDecision) {
  struct Case {
    const char* name;
    bool active;
    std::optional<SyncUIState> state;
    bool inUse, processing;
    ProjectCompatibility compatibility;
    std::optional<Nav> outcome;
    bool triggersSync;
    const char* analytics;
  };
  const auto C = ProjectCompatibility::Compatible, N = ProjectCompatibility::NewerThanSupported;
  const std::vector<Case> cases{
      {"synced idle design opens", true, SyncUIState::Synced, false, false, C, Nav::OpenInEditor, false, nullptr},
      {"local change syncs, then opens", true, SyncUIState::LocalChange, false, false, C, Nav::OpenInEditor, true, nullptr},
      {"upload error, sync off: opens only", false, SyncUIState::UploadError, false, false, C, Nav::OpenInEditor, false, nullptr},
      {"uploading, not in use: opens", true, SyncUIState::Uploading, false, false, C, Nav::OpenInEditor, false, nullptr},
      {"uploading in use: blocked", true, SyncUIState::Uploading, true, false, C, std::nullopt, false, "design_open_blocked_by_sync"},
      {"downloading: nothing", true, SyncUIState::Downloading, false, false, C, std::nullopt, false, nullptr},
      {"conflict, sync off: nothing", false, SyncUIState::Conflict, false, false, C, std::nullopt, false, nullptr},
      {"busy conflict: conflict wins", true, SyncUIState::Conflict, false, true, C, Nav::ShowConflictResolution, false, nullptr},
      {"remote change: sync only", true, SyncUIState::RemoteChange, false, false, C, std::nullopt, true, nullptr},
      {"busy incompatible: busy", false, std::nullopt, false, true, N, Nav::ShowBusyAlert, false, nullptr},
      {"incompatible", false, std::nullopt, false, false, N, Nav::ShowIncompatibleAlert, false, "design_incompatible_alert_shown"},
  };
  DashboardPageViewModel vm(sync, rows);
  std::vector<Nav> outcomes;
  auto sub = vm.ProjectTapNavigationRequested.Subscribe([&](auto, Nav nav) { outcomes.push_back(nav); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    outcomes.clear();
    // One view model serves the whole table, so the recorders are emptied for each row; otherwise
    // the counts below would add up from row to row.
    sync->triggered.clear();
    analytics->events.clear();
    sync->active = c.active;
    auto card = Design("d", 1000, c.compatibility);
    card->SetSyncState(c.state);
    card->SetIsCurrentlyAccessedBySync(c.inUse);
    card->SetIsProcessing(c.processing);
    vm.OnProjectTapped(card);
    // Comparing whole lists catches a missing navigation as well as a doubled one: the blocked
    // upload must leave an empty list, the synced design exactly one OpenInEditor.
    EXPECT_EQ(outcomes, c.outcome ? std::vector<Nav>{*c.outcome} : std::vector<Nav>{});
    EXPECT_EQ(sync->triggered.size(), c.triggersSync ? 1u : 0u);
    EXPECT_EQ(analytics->events.size(), c.analytics ? 1u : 0u);
    // EXPECT_EQ lets the test go on after a wrong count, so the emptiness check keeps the index
    // below in range.
    if (c.analytics && !analytics->events.empty()) {
      EXPECT_EQ(analytics->events[0].Name(), c.analytics);
    }
  }
}

TEST_F(DashboardPageViewModelTest, BreadcrumbCollapseAndActiveRow) {
  // Comes before the view model is built, because the first expectations are about the state it
  // starts in.
  Preferences::UserPreferences::SetIsProjectFoldersEnabledForTesting(true);
  auto a = WorkspaceStorage::AddLeafFolder("A");
  auto ab = WorkspaceStorage::AddLeafFolder("A/B");
  WorkspaceStorage::AddLeafFolder("C");
  DashboardPageViewModel vm(sync, rows);
  EXPECT_FALSE(vm.IsLearnNavMenuExpanded());  // folders on: the learn section starts collapsed
  EXPECT_TRUE(vm.BreadcrumbBarItems().GetView().empty());
  EXPECT_EQ(rows->GetAt(0), NavigationItem::Recents());  // the fixed row stays first

  PropertyLog log(vm);
  vm.SetActiveTab(DashboardTab::Designs);
  vm.SetIsCommandBarCollapsible(true);
  EXPECT_FALSE(vm.IsCommandBarCollapsed());  // at the root the breadcrumb is empty
  WorkspaceStorage::NavigateTo(ab);
  // The path runs from the root down to the open folder, both included, whereas at the root itself
  // the bar is empty and not a single entry.
  EXPECT_EQ(vm.BreadcrumbBarItems().GetView(), (std::vector<Workspace::FolderPath>{Workspace::FolderPath::Root(), a, ab}));
  EXPECT_TRUE(vm.IsCommandBarCollapsed());
  // The folder is still A/B here, so an open folder alone does not collapse the bar; the Designs
  // tab has to be showing as well.
  vm.SetActiveTab(DashboardTab::Recents);
  EXPECT_FALSE(vm.IsCommandBarCollapsed());
  vm.SetActiveTab(DashboardTab::Recents);  // the same tab: no notification
  // One for the change to Designs and one for the change to Recents; the log was attached after
  // construction, so nothing earlier counts.
  EXPECT_EQ(log.Count("ActiveTab"), 2);

  // The root row starts collapsed: the pill goes to it; expanding the path moves it down.
  auto path = ViewModelsOf(WorkspaceStorage::CurrentNavItemVMsInPath());
  // An ASSERT, because the lines below index up to path[2].
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(vm.ActiveNavItem(), path[0]);
  vm.ToggleNavItemExpanded(path[0]);
  EXPECT_EQ(vm.ActiveNavItem(), path[1]);
  EXPECT_EQ(rows->Count(), 4u);  // Recents, root, A, C
  vm.ToggleNavItemExpanded(path[1]);
  EXPECT_EQ(vm.ActiveNavItem(), path[2]);
  EXPECT_EQ(vm.CurrentNavItem(), path[2]);
  // Expanding A adds the row for A/B to the four counted above.
  EXPECT_EQ(rows->Count(), 5u);
}

TEST_F(DashboardPageViewModelTest, SyncButtonsFollowTheController) {
  DashboardPageViewModel none(nullptr, rows);
  EXPECT_FALSE(none.ShouldShowSyncButton());
  EXPECT_FALSE(none.ShouldShowJoinSyncButton());
  EXPECT_TRUE(none.IsLearnNavMenuExpanded());  // folders off

  // Written to the field before the view model exists, so it starts out hidden and SetVisible
  // below is a real change.
  sync->visible = false;
  DashboardPageViewModel vm(sync, std::make_shared<NavigationRows>());
  PropertyLog log(vm);
  sync->SetVisible(true);
  EXPECT_TRUE(vm.ShouldShowSyncButton());
  sync->SetIsEnabled(false);
  EXPECT_TRUE(vm.ShouldShowJoinSyncButton());
  EXPECT_FALSE(vm.ShouldShowSyncButton());
  // The whole log is compared, so an extra name or a different order fails too. Both Should names
  // appear twice, for the visible and the enabled change; IsSyncButtonVisible appears once.
  EXPECT_EQ(log.names, (std::vector<std::string>{"IsSyncButtonVisible", "ShouldShowJoinSyncButton",
                                                 "ShouldShowSyncButton", "ShouldShowJoinSyncButton",
                                                 "ShouldShowSyncButton"}));
}

TEST_F(DashboardPageViewModelTest, ActiveTabSetsTheLearnSubtype) {
  DashboardPageViewModel vm(sync, rows);
  PropertyLog learnLog(vm.LearnTabVM());
  struct Case {
    DashboardTab tab;
    std::optional<LearnSubtype> subtype;
  };
  for (const auto& c : std::vector<Case>{{DashboardTab::Tutorials, LearnSubtype::Tutorials},
                                         {DashboardTab::Workflows, LearnSubtype::Workflows},
                                         {DashboardTab::Stories, LearnSubtype::Stories},
                                         {DashboardTab::Designs, std::nullopt},
                                         {DashboardTab::Tutorials, LearnSubtype::Tutorials},
                                         {DashboardTab::Recents, std::nullopt}}) {
    vm.SetActiveTab(c.tab);
    EXPECT_EQ(vm.LearnTabVM().ActiveSubType(), c.subtype) << static_cast<int>(c.tab);
  }
  // Six steps and six changes: no two steps in a row have the same subtype, and going to a tab
  // without one counts as a change too.
  EXPECT_EQ(learnLog.Count("ActiveSubType"), 6);
  EXPECT_EQ(EventsNamed("onboarding_tutorial_stories_read").size(), 1u);  // Stories left for Designs

  vm.SetActiveTab(DashboardTab::Stories);
  PropertyLog pageLog(vm);
  vm.SetActiveTab(DashboardTab::Stories);  // the tab it has: nothing
  EXPECT_TRUE(pageLog.names.empty());
  // The seventh is the move to Stories made before the page log was attached; the repeated
  // selection adds none.
  EXPECT_EQ(learnLog.Count("ActiveSubType"), 7);

  // Disposing of the page's view model ends the stories measurement once.
  vm.Dispose();
  vm.Dispose();
  // The first event came from leaving Stories inside the table, the second from the first Dispose
  // while Stories was active; the second Dispose adds nothing.
  EXPECT_EQ(EventsNamed("onboarding_tutorial_stories_read").size(), 2u);
}

}  // namespace
}  // namespace Korvane::Dashboard::Testing
