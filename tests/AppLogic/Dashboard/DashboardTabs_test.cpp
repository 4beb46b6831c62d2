/*
 * Tests the Designs and Recents tabs on top of the workspace storage, with queued work and time
 * driven by hand. A test changes designs and folders in storage, runs the dispatcher so that the
 * change reaches the tabs, and moves the clock on to close the throttle window. A tab lists
 * designs once it has been activated; before that, a change just marks it stale. Further tests
 * cover deletion, multi-selection, taps, the survey banner and the what's-new row, which comes
 * from the content store and does not wait for activation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Dashboard/DashboardContentStore.h"
#include "AppLogic/Dashboard/DesignsTabViewModel.h"
#include "AppLogic/Dashboard/RecentsTabViewModel.h"
#include "TestSupport/Await.h"
#include "tests/AppLogic/Dashboard/DashboardTestSupport.h"
#include "tests/AppLogic/Workspace/WorkspaceTestSupport.h"

namespace Korvane::Dashboard::Testing {
namespace {

using ModelCore::MTProjectID;
using Workspace::WorkspaceStorage;

class DashboardTabsTest : public Workspace::Testing::WorkspaceTest {
protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    Init();
    SignIn("u");
  }
  MTProjectID Create(const std::string& title) {
    auto id = Await(WorkspaceStorage::CreateWorkspace(true));
    EXPECT_TRUE(id);
    WorkspaceStorage::RenameWorkspace(*id, title);
    // Delivers what is queued without moving the clock, so several calls in a row fall into the
    // same throttle window.
    dispatcher->RunUntilIdle();
    return *id;
  }
  // Takes a range of card pointers and keeps its order, which is what the sorting checks rely on.
  template <typename Cards>
  static std::vector<std::string> Titles(const Cards& cards) {
    std::vector<std::string> titles;
    for (const auto& card : cards) titles.push_back(card->Title());
    return titles;
  }
};

// A change that finds no window open is applied at once and opens one; those that follow are
// gathered until it closes. Activation fills the list and opens a window of its own, so the clock
// has to move on before the ten creations. They then show as 1 card at first, and as 10 after 1000
// ms.
TEST_F(DashboardTabsTest, ChangesWhileShownAreThrottledToOneNowAndOneAtTheWindowsEnd) {
  DesignsTabViewModel designs;
  RecentsTabViewModel recents;
  designs.Activate();
  recents.Activate();
  dispatcher->AdvanceBy(1000);  // the first fill's window closes
  for (int i = 0; i < 10; ++i) Create("d" + std::to_string(i));
  // The first change is applied at once; the other nine wait for the window to close.
  EXPECT_EQ(designs.FoldersAndProjects()->Count(), 1u);
  EXPECT_EQ(recents.RecentProjects().Count(), 1u);
  dispatcher->AdvanceBy(1000);
  EXPECT_EQ(designs.FoldersAndProjects()->Count(), 10u);
  EXPECT_EQ(recents.RecentProjects().Count(), 10u);
  EXPECT_TRUE(recents.HasRecentProjects());
  dispatcher->AdvanceBy(5000);  // nothing more is pending
  // No timer is left, so the throttle does not start another window when it has nothing to apply.
  EXPECT_EQ(dispatcher->PendingTimerCount(), 0u);
}

TEST_F(DashboardTabsTest, HiddenTabsRefreshOnceWhenShownAndSuppressionFreezesTheList) {
  DesignsTabViewModel designs;
  Create("a");
  EXPECT_EQ(designs.FoldersAndProjects()->Count(), 0u);  // inactive: only marked stale
  designs.Activate();
  EXPECT_EQ(Titles(*designs.FoldersAndProjects()), (std::vector<std::string>{"a"}));
  designs.Activate();  // a second activation does nothing
  designs.Deactivate();
  Create("b");
  EXPECT_EQ(designs.FoldersAndProjects()->Count(), 1u);
  // Moves past a window left over from the first fill, so that the activation below is seen on its
  // own.
  dispatcher->AdvanceBy(1000);
  designs.Activate();
  // The newest comes first: b was created after a.
  EXPECT_EQ(Titles(*designs.FoldersAndProjects()), (std::vector<std::string>{"b", "a"}));

  dispatcher->AdvanceBy(1000);
  designs.SetShouldSuppressDesignUpdates(true);
  Create("c");
  // Twice the throttle window, so the unchanged count comes from the suppression and not from a
  // refresh that is still waiting.
  dispatcher->AdvanceBy(2000);
  EXPECT_EQ(designs.FoldersAndProjects()->Count(), 2u);
  // Entering a folder is applied even while suppressed.
  auto folder = WorkspaceStorage::CreateFolder();
  dispatcher->RunUntilIdle();
  // Attached after the folder was created, so the single notifications counted below belong to the
  // navigation.
  PropertyLog log(designs);
  WorkspaceStorage::NavigateTo(folder);
  EXPECT_EQ(log.Count("Title"), 1);
  EXPECT_EQ(log.Count("FoldersAndProjects"), 1);
  EXPECT_EQ(designs.Title(), folder.Title());
  EXPECT_EQ(designs.FoldersAndProjects()->Count(), 0u);
  // Going back is a change of folder too, so the list is rebuilt while suppression is still on and
  // picks up c and the new folder, which it had missed.
  WorkspaceStorage::NavigateTo(Workspace::FolderPath::Root());
  EXPECT_EQ(designs.Title(), "Dashboard.Designs.title");
  EXPECT_EQ(designs.FoldersAndProjects()->Count(), 4u);  // the folder, then c, b, a
  designs.SetShouldSuppressDesignUpdates(false);
  // The list was already up to date, so lifting the suppression must neither drop nor double a
  // card.
  EXPECT_EQ(designs.FoldersAndProjects()->Count(), 4u);
}

// Twenty designs 10 ms apart have a strict order: d19 stands at index 0 and d5 at index 14, which
// leaves d4 as the 16th, just outside the list.
TEST_F(DashboardTabsTest, RecentsListTheFifteenNewestAndTheSixteenthModifiedMovesIn) {
  std::vector<MTProjectID> ids;
  for (int i = 0; i < 20; ++i) {
    ids.push_back(Create("d" + std::to_string(i)));
    dispatcher->AdvanceBy(10);  // distinct modification times
  }
  RecentsTabViewModel recents;
  recents.Activate();
  ASSERT_EQ(recents.RecentProjects().Count(), 15u);
  EXPECT_EQ(recents.RecentProjects().GetAt(0)->Title(), "d19");
  EXPECT_EQ(recents.RecentProjects().GetAt(14)->Title(), "d5");
  dispatcher->AdvanceBy(1000);

  // Attached after the first fill, so it records just the edits caused by the change below.
  VectorLog log(recents.RecentProjects());
  auto kept = recents.RecentProjects().GetAt(3);
  WorkspaceStorage::MarkWorkspaceAsChanged(ids[4]);  // the 16th
  dispatcher->RunUntilIdle();
  // The list is edited in place and not reset. The insertion comes first and makes 16 cards for a
  // moment, so the card that drops out is at index 15, not 14.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"+0", "-15"}));
  EXPECT_EQ(recents.RecentProjects().GetAt(0)->Title(), "d4");
  // The very same card object, pushed from index 3 to 4 by the insertion: cards that stay in the
  // list are not built again.
  EXPECT_EQ(recents.RecentProjects().GetAt(4), kept);
}

TEST_F(DashboardTabsTest, DeleteGoesDesignsFirstAndTheFlagAlwaysClears) {
  DesignsTabViewModel designs;
  auto a = Create("a");
  auto folder = WorkspaceStorage::CreateFolder();
  // With a inside the folder, the root lists the folder and b. Deleting those two must take a
  // along, or the storage would not end up empty.
  WorkspaceStorage::MoveProjects({a}, folder);
  auto b = Create("b");
  dispatcher->RunUntilIdle();
  designs.Activate();
  PropertyLog log(designs);
  // A copy of the list, because the deletion changes the list itself while it works through the
  // selection.
  std::vector<std::shared_ptr<DashboardItemViewModel>> selection(designs.FoldersAndProjects()->begin(),
                                                                 designs.FoldersAndProjects()->end());
  Await(designs.DeleteDashboardItems(selection));
  EXPECT_FALSE(designs.IsDeleting());
  // Raised once when the flag goes up and once when it comes down.
  EXPECT_EQ(log.Count("IsDeletingOrDuplicating"), 2);
  EXPECT_TRUE(WorkspaceStorage::AllProjects().empty());
  EXPECT_EQ(WorkspaceStorage::AllFolders().size(), 1u);  // only the root stays
  (void)b;

  // A deletion that fails mid-way: the overlay still lifts and the failure is announced.
  int failures = 0;
  auto failed = designs.OperationFailed.Subscribe([&] { ++failures; });
  auto doomed = std::make_shared<DashboardItemFolderViewModel>(WorkspaceStorage::CreateFolder());
  dispatcher->RunUntilIdle();
  // Throws when the storage announces a change, which makes the deletion fail from within. The
  // subscription is held in a local so that it is still attached while the task runs.
  auto throwing = WorkspaceStorage::WorkspaceSetChanged.Subscribe([] { throw std::runtime_error("listener failed"); });
  auto task = designs.DeleteDashboardItems({doomed});
  EXPECT_TRUE(Korvane::Testing::RunUntilComplete(*dispatcher, task));
  // The task completes normally even though the deletion failed; callers learn of the failure
  // through OperationFailed, raised once.
  EXPECT_FALSE(task.IsFaulted());
  EXPECT_FALSE(designs.IsDeletingOrDuplicating());
  EXPECT_EQ(failures, 1);
}

TEST_F(DashboardTabsTest, SelectionStateAndTaps) {
  DesignsTabViewModel designs;
  PropertyLog log(designs);
  struct Case {
    int count;
    bool canRename, canDelete, canFolder;
  };
  // With nothing selected all three are off, and one item allows all of them. With two, renaming
  // alone is ruled out, since it needs exactly one.
  for (const auto& c : std::vector<Case>{{0, false, false, false}, {1, true, true, true}, {2, false, true, true}}) {
    designs.SetMultiSelectCount(c.count);
    EXPECT_EQ(designs.CanRename(), c.canRename) << c.count;
    EXPECT_EQ(designs.CanDeleteOrDuplicate(), c.canDelete) << c.count;
    EXPECT_EQ(designs.CanCreateFolderWithSelection(), c.canFolder) << c.count;
  }
  // Multi-select starts switched off, so this sets the value it already has and must leave the
  // count of 2 from the last row alone. The real change below resets it to 0.
  designs.SetIsMultiSelectEnabled(false);  // unchanged: the count stays
  EXPECT_EQ(designs.MultiSelectCount(), 2);
  designs.SetIsMultiSelectEnabled(true);
  EXPECT_EQ(designs.MultiSelectCount(), 0);

  auto id = Create("tapped");
  auto folder = WorkspaceStorage::CreateFolder();
  dispatcher->RunUntilIdle();
  std::vector<std::string> tapped;
  auto sub = designs.ProjectTapped.Subscribe([&](auto card) { tapped.push_back(card->Title()); });
  designs.HandleDesignTapped(ViewModelOf(WorkspaceStorage::AllProjects().at(id)));
  EXPECT_EQ(tapped, (std::vector<std::string>{"tapped"}));
  EXPECT_EQ(EventsNamed("design_open_tapped").size(), 1u);
  // A tap on a folder opens it and does not raise ProjectTapped, so no second open event is
  // recorded.
  designs.HandleDesignTapped(std::make_shared<DashboardItemFolderViewModel>(folder));
  EXPECT_EQ(WorkspaceStorage::CurrentFolder(), folder);
  EXPECT_EQ(EventsNamed("design_open_tapped").size(), 1u);

  RecentsTabViewModel recents;
  auto recentTaps = recents.ProjectTapped.Subscribe([&](auto card) { tapped.push_back("recent:" + card->Title()); });
  recents.HandleDashboardItemTapped(ViewModelOf(WorkspaceStorage::AllProjects().at(id)));
  // Recents does nothing with a folder: the list of taps stays at two, one from each tab, and the
  // last one is still the design.
  recents.HandleDashboardItemTapped(std::make_shared<DashboardItemFolderViewModel>(folder));
  EXPECT_EQ(tapped.back(), "recent:tapped");
  EXPECT_EQ(tapped.size(), 2u);
  std::vector<Analytics::DesignCreated::Reason> reasons;
  auto created = recents.CreateDesign.Subscribe([&](auto reason) { reasons.push_back(reason); });
  // A click on the placeholder comes out as a request to create a design, with Placeholder as its
  // reason.
  recents.OnPlaceholderClicked();
  EXPECT_EQ(reasons, (std::vector{Analytics::DesignCreated::Reason::Placeholder}));
}

// Of the four values the first and the last are rises from false to true, which gives two events;
// the repeated true and the fall to false record nothing.
TEST_F(DashboardTabsTest, SurveyBannerIsRecordedOncePerRise) {
  RecentsTabViewModel recents;
  for (bool shown : {true, true, false, true}) recents.SetShouldShowProgressiveProfilingSurveyBanner(shown);
  EXPECT_EQ(EventsNamed("online_survey_prompt_displayed").size(), 2u);
}

// The what's-new row follows the content store, whether or not the tab is shown, and a tap on a
// learn item is handed on as it is.
TEST_F(DashboardTabsTest, WhatsNewFollowsTheContentStoreAndTapsAreHandedOn) {
  using ItemId = DashboardContentItem::ItemId;
  // The content store is static, so it is reset on entry and again on leaving the test, including
  // the early return of a failed ASSERT. Being declared first, this object is destroyed last,
  // after the view models.
  struct StoreReset {
    StoreReset() { DashboardContentStore::ResetForTesting(); }
    ~StoreReset() { DashboardContentStore::ResetForTesting(); }
  } storeReset;
  RecentsTabViewModel recents;
  EXPECT_EQ(recents.WhatsNewItems().Count(), 0u);  // no catalogue yet

  DashboardContentData data;
  for (ItemId id : {ItemId::NewUpdates1_Windows, ItemId::NewUpdates2_Windows, ItemId::NewUpdates3_Windows,
                    ItemId::ShowcaseDiskBrake, ItemId::TutorialBeginnersCourse1}) {
    DashboardContentItem item;
    item.Id = id;
    data.Items.push_back(item);
  }
  DashboardContentStore::SetContentDataForTesting(data);
  VectorLog log(recents.WhatsNewItems());
  DashboardContentStore::Setup(false);
  std::vector<ItemId> shown;
  for (std::uint32_t i = 0; i < recents.WhatsNewItems().Count(); ++i) shown.push_back(recents.WhatsNewItems().GetAt(i)->Id);
  std::vector<ItemId> expected;
  // The expected row is read back from the store, so the test does not depend on which of the five
  // items the store chooses for it.
  for (const auto& item : DashboardContentStore::RecentsItems()) expected.push_back(item->Id);
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(recents.WhatsNewItems().GetAt(0), DashboardContentStore::RecentsItems()[0]);  // the store's own items
  EXPECT_EQ(log.entries.front(), "reset");  // cleared, then appended
  EXPECT_EQ(log.entries.size(), 1 + expected.size());

  RecentsTabViewModel created;  // built after the store: filled at once
  EXPECT_EQ(created.WhatsNewItems().Count(), expected.size());

  std::vector<DashboardContentItemPtr> tapped;
  auto sub = recents.DashboardItemTapped.Subscribe([&](auto item) { tapped.push_back(item); });
  recents.HandleDashboardContentItemTapped(recents.WhatsNewItems().GetAt(1));
  // A null item is dropped without raising the event, hence the single tap expected below.
  recents.HandleDashboardContentItemTapped(nullptr);
  ASSERT_EQ(tapped.size(), 1u);
  EXPECT_EQ(tapped[0], recents.WhatsNewItems().GetAt(1));
  EXPECT_TRUE(EventsNamed("design_open_tapped").empty());

  recents.Dispose();  // no longer follows the store
  DashboardContentStore::Setup(false);
  // The store is set up again, but the disposed tab must leave its list alone, so the log is as
  // long as before.
  EXPECT_EQ(log.entries.size(), 1 + expected.size());
}

}  // namespace
}  // namespace Korvane::Dashboard::Testing
