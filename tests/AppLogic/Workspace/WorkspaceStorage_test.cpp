#include "AppLogic/Workspace/WorkspaceStorage.h"

#include "tests/AppLogic/Workspace/WorkspaceTestSupport.h"

namespace Korvane::Workspace::Testing {
namespace {

using ModelCore::MTProjectID;
using ModelCore::MTProjectStorage;
using ModelCore::MTProjectStorage_TestBackdoor;
namespace fs = std::filesystem;

using WorkspaceStorageTest = WorkspaceTest;

// One scenario, step by step: who signs in and out, what the native storage answers, which
// cards are listed and how many change events the dashboard hears.
TEST_F(WorkspaceStorageTest, IndexFollowsSignInAndSignOut) {
  auto mine = MakeDesign("user-a", "A's design", 3000);
  MakeDesign("user-b", "B's design", 2000);
  auto unlinked = MakeDesign(std::nullopt, "Made signed out", 1000);
  auto temporary = MakeDesign(std::nullopt, "Tutorial copy", 4000, true);
  CountEvents();

  // Nobody at start: nothing is listed and the storage is left as it is.
  Init();
  EXPECT_TRUE(WorkspaceStorage::IsInitialized());
  EXPECT_TRUE(WorkspaceStorage::AllProjects().empty());
  EXPECT_TRUE(NativeStorage()->GetProject(temporary));
  EXPECT_EQ(workspaceSetChanged, 0);

  // Sign-in: temporary designs go, unlinked ones become the user's, the user's are listed.
  SignIn("user-a");
  EXPECT_EQ(CardTitles(), (std::vector<std::string>{"A's design", "Made signed out"}));
  EXPECT_FALSE(NativeStorage()->GetProject(temporary));
  EXPECT_EQ(NativeStorage()->GetProject(unlinked)->OwnerID(), "user-a");
  EXPECT_EQ(workspaceSetChanged, 1);

  // Sign-out refused by the native storage: the index empties anyway, and the handling is
  // retried at the next change.
  MTProjectStorage_TestBackdoor::FailNextCall("DeleteTempProjects");
  SignOut();
  EXPECT_TRUE(WorkspaceStorage::AllProjects().empty());
  EXPECT_EQ(workspaceSetChanged, 2);
  auto tutorial = MakeDesign(std::nullopt, "Another tutorial copy", 5000, true);
  Await(WorkspaceStorage::HandleLoginStateChanged(false));
  EXPECT_FALSE(NativeStorage()->GetProject(tutorial));  // retried: this time it went through

  // A then B is a sign-out and a sign-in: only B's designs are listed.
  SignIn("user-a");
  EXPECT_EQ(WorkspaceStorage::AllProjects().size(), 2u);
  SignIn("user-b");
  EXPECT_EQ(CardTitles(), (std::vector<std::string>{"B's design"}));
  EXPECT_FALSE(WorkspaceStorage::AllProjects().contains(mine));

  // A refused assignment keeps the previous state, so the same sign-in is handled again.
  SignOut();
  MakeDesign(std::nullopt, "Unlinked again", 6000);
  MTProjectStorage_TestBackdoor::FailNextCall("AssignUnlinkedProjects");
  SignIn("user-a");
  EXPECT_EQ(CardTitles(), (std::vector<std::string>{"Unlinked again"}));  // as listed when it was made
  Await(WorkspaceStorage::HandleLoginStateChanged(false));
  EXPECT_EQ(CardTitles(), (std::vector<std::string>{"Unlinked again", "A's design", "Made signed out"}));
}

TEST_F(WorkspaceStorageTest, StorageEventsKeepTheCardsCurrent) {
  Init();
  SignIn("user-a");
  CountEvents();
  auto storage = NativeStorage();

  // Another owner's and temporary designs are not listed; an ownerless new one is.
  storage->CreateProject("user-b");
  storage->CreateUnlinkedProject(true);
  auto ownerless = *storage->CreateUnlinkedProject(false);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(WorkspaceStorage::AllProjects().size(), 1u);
  EXPECT_TRUE(WorkspaceStorage::AllProjects().contains(ownerless));
  EXPECT_EQ(workspaceSetChanged, 1);

  // Metadata follows, including the compatibility of the stored version.
  storage->RenameProject(ownerless, "Bracket");
  storage->SetProjectVersion(ownerless, ModelCore::MTProjectVersionTable::kBetaCurrentSchema + 1);
  dispatcher->RunUntilIdle();
  const auto& card = Dashboard::ViewModelOf(WorkspaceStorage::AllProjects().at(ownerless));
  EXPECT_EQ(card->Title(), "Bracket");
  EXPECT_EQ(card->Compatibility(), ModelCore::ProjectCompatibility::NewerThanSupported);

  // Processing while it is copied, without a change event.
  int before = workspaceSetChanged;
  bool done = false;
  std::vector<bool> processing;
  auto watch = card->PropertyChanged.Subscribe([&](const std::string& name) {
    if (name == "IsProcessing") processing.push_back(card->IsProcessing());
  });
  storage->DuplicateProject(ownerless, "copy", [&](auto) { done = true; });
  ASSERT_TRUE(dispatcher->RunUntil([&] { return done; }));
  EXPECT_EQ(processing, (std::vector<bool>{true, false}));
  EXPECT_EQ(workspaceSetChanged, before + 1);  // the copy's creation only

  storage->DeleteProject(ownerless);
  dispatcher->RunUntilIdle();
  EXPECT_FALSE(WorkspaceStorage::AllProjects().contains(ownerless));
  WorkspaceStorage::OnStorageChanged(ModelCore::ProjectStorageChangeKind::ProjectDeleted, MTProjectID{"unknown"});
  WorkspaceStorage::OnProjectMetadataChanged(MTProjectID{"unknown"});
  EXPECT_EQ(workspaceSetChanged, before + 2);  // unknown ids are ignored
}

TEST_F(WorkspaceStorageTest, ADesignCreatedWhileSignedOutIsListed) {
  Init();
  auto id = NativeStorage()->CreateUnlinkedProject(false);
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(WorkspaceStorage::AllProjects().contains(*id));
}

TEST_F(WorkspaceStorageTest, RenameAmongAThousandCardsNotifiesThatCardOnly) {
  NativeStorage();
  ModelCore::MTProjectStorage_TestBackdoor::CreateProjectsForTesting(1000, "user-a", "design ");
  Init();
  SignIn("user-a");
  ASSERT_EQ(WorkspaceStorage::AllProjects().size(), 1000u);
  std::map<MTProjectID, std::vector<std::string>> notifications;
  std::vector<Subscription> subscriptions;
  for (const auto& [id, card] : WorkspaceStorage::AllProjects())
    subscriptions.push_back(Dashboard::ViewModelOf(card)->PropertyChanged.Subscribe(
        [&notifications, id = id](const std::string& name) { notifications[id].push_back(name); }));
  CountEvents();
  auto renamed = WorkspaceStorage::OrderedProjects()[500]->ProjectID();

  WorkspaceStorage::RenameWorkspace(renamed, "Bracket");
  dispatcher->RunUntilIdle();
  EXPECT_EQ(workspaceSetChanged, 1);
  ASSERT_EQ(notifications.size(), 1u);
  EXPECT_EQ(notifications[renamed], (std::vector<std::string>{"Title"}));
  EXPECT_EQ(EventsNamed("design_name_changed").size(), 1u);

  // Sync status reaches the card alone, without a change event.
  WorkspaceStorage::OnSyncProjectStatusChanged(renamed, ModelCore::SyncUIState::Downloading, 0.25f, true);
  EXPECT_EQ(workspaceSetChanged, 1);
  const auto& card = Dashboard::ViewModelOf(WorkspaceStorage::AllProjects().at(renamed));
  EXPECT_EQ(card->SyncState(), ModelCore::SyncUIState::Downloading);
  EXPECT_DOUBLE_EQ(card->ProgressBarValue(), 0.25);
  EXPECT_TRUE(card->IsCurrentlyAccessedBySync());
  EXPECT_FALSE(card->IsEnabled());
  EXPECT_EQ(notifications.size(), 1u);

  WorkspaceStorage::OnSyncIsEnabledChanged(true);
  EXPECT_EQ(card->SyncState(), ModelCore::SyncUIState::Downloading);
  WorkspaceStorage::OnSyncIsEnabledChanged(false);
  EXPECT_FALSE(card->SyncState());
  EXPECT_FALSE(card->IsProgressBarVisible());
  EXPECT_FALSE(card->IsCurrentlyAccessedBySync());
  EXPECT_EQ(workspaceSetChanged, 1);
}

// The engine tells a design's sync state only when it changes, so a card made afresh asks for it
// while sync is on: when sync is switched on, at a sign-in, for a design made meanwhile. Off, the
// cards show none.
TEST_F(WorkspaceStorageTest, FreshCardsAskTheEngineForTheirSyncStateWhileSyncIsOn) {
  auto controller = std::make_shared<FakeSyncController>(false);
  Sync::SyncController::SetInstance(controller);
  const auto mine = MakeDesign("user-a", "A's design", 1000);
  Init();
  auto state = [](const MTProjectID& id) {
    return Dashboard::ViewModelOf(WorkspaceStorage::AllProjects().at(id))->SyncState();
  };
  SignIn("user-a");
  EXPECT_FALSE(state(mine)) << "sync off: nothing asked";

  struct Step {
    const char* name;
    std::function<void()> act;
  };
  std::optional<MTProjectID> made;
  const std::vector<Step> steps{
      {"sync switched on", [&] { controller->SetIsEnabled(true); }},
      {"a new sign-in's cards", [&] { SignOut(); SignIn("user-a"); }},
      {"a design made meanwhile", [&] { made = MakeDesign("user-a", "Made now", 2000); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    dispatcher->RunUntilIdle();
    EXPECT_EQ(state(mine), ModelCore::SyncUIState::LocalChange) << "never uploaded";
    if (made) {
      EXPECT_EQ(state(*made), ModelCore::SyncUIState::LocalChange);
    }
  }
  controller->SetIsEnabled(false);
  EXPECT_FALSE(state(mine));
  EXPECT_FALSE(state(*made));
}

TEST_F(WorkspaceStorageTest, EqualTimesAreOrderedByIdGreatestFirst) {
  std::vector<MTProjectID> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(MakeDesign("user-a", "same time", 1000));
  MakeDesign("user-a", "newest", 2000);
  Init();
  SignIn("user-a");
  auto ordered = WorkspaceStorage::OrderedProjects();
  ASSERT_EQ(ordered.size(), 6u);
  EXPECT_EQ(ordered[0]->Title(), "newest");
  std::sort(ids.begin(), ids.end(), [](const auto& a, const auto& b) { return a.Value > b.Value; });
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ordered[i + 1]->ProjectID(), ids[i]);
}

// The lists come out newest first after every kind of change, however the order is kept between.
TEST_F(WorkspaceStorageTest, ListsStayNewestFirstThroughMovesCreatesAndDeletes) {
  NativeStorage();
  auto ids = MTProjectStorage_TestBackdoor::CreateProjectsForTesting(200, "user-a", "design ");
  Init();
  SignIn("user-a");
  auto expectInOrder = [] {
    std::vector<std::shared_ptr<IDesignCard>> all;
    for (const auto& [id, card] : WorkspaceStorage::AllProjects()) all.push_back(card);
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
      return Dashboard::DashboardItemProjectViewModel::DateComparer::Compare(*a, *b) > 0;
    });
    EXPECT_EQ(WorkspaceStorage::OrderedProjects(), all);
    std::vector<std::shared_ptr<ICard>> current(all.begin(), all.end());
    EXPECT_EQ(WorkspaceStorage::CurrentFoldersAndProjects(), current);
  };
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  auto touch = [&](std::size_t i) { NativeStorage()->UpdateChangedProject(ids[i]); };
  const Case cases[] = {
      {"the oldest modified", [&] { touch(0); }},
      {"one in the middle modified twice", [&] { touch(100); touch(100); }},
      {"three at once", [&] { touch(3); touch(150); touch(7); }},
      {"more than are repaired one by one", [&] { for (std::size_t i = 20; i < 60; ++i) touch(i); }},
      {"a design made", [&] { NativeStorage()->CreateProject("user-a"); }},
      {"a design deleted", [&] { NativeStorage()->DeleteProject(ids[50]); }},
      {"a modified design deleted", [&] { touch(60); NativeStorage()->DeleteProject(ids[60]); }},
      {"renamed only", [&] { NativeStorage()->RenameProject(ids[70], "Bracket"); }},
      {"a card's time set from outside", [&] {
         WorkspaceStorage::AllProjects().at(ids[80])->SetLastModifiedAt(DateTimeOffset::FromUnixMilliseconds(1));
       }},
  };
  expectInOrder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    dispatcher->RunUntilIdle();
    expectInOrder();
  }
}

TEST_F(WorkspaceStorageTest, SyncSubscriptionIsMadeOnceAndDroppedByClear) {
  auto controller = std::make_shared<FakeSyncController>();
  Sync::SyncController::SetInstance(controller);
  WorkspaceStorage::StartObservingSyncNotifications();  // not initialised yet: nothing
  EXPECT_EQ(controller->IsEnabledChanged.HandlerCount(), 0u);
  Init();
  EXPECT_EQ(controller->IsEnabledChanged.HandlerCount(), 1u);  // at the end of Init
  WorkspaceStorage::StartObservingSyncNotifications();
  EXPECT_EQ(controller->IsEnabledChanged.HandlerCount(), 1u);
  Await(WorkspaceStorage::Init(false));  // a second Init returns at once
  EXPECT_EQ(controller->IsEnabledChanged.HandlerCount(), 1u);

  Await(WorkspaceStorage::Clear(false));
  EXPECT_EQ(controller->IsEnabledChanged.HandlerCount(), 0u);
  EXPECT_FALSE(WorkspaceStorage::IsInitialized());
  EXPECT_FALSE(MTProjectStorage::Instance());
  Init();  // after Clear, Init runs again
  EXPECT_TRUE(WorkspaceStorage::IsInitialized());
  EXPECT_EQ(controller->IsEnabledChanged.HandlerCount(), 1u);
}

TEST_F(WorkspaceStorageTest, AStorageThatCannotBeConfiguredLeavesTheIndexUninitialised) {
  WriteFile(Root(), "a file where the designs go");
  Init();
  EXPECT_FALSE(WorkspaceStorage::IsInitialized());
  EXPECT_FALSE(MTProjectStorage::Instance());
  SignIn("user-a");  // heard by nobody: nothing happens
  EXPECT_TRUE(WorkspaceStorage::AllProjects().empty());
}

TEST_F(WorkspaceStorageTest, CurrentProjectTitleIsTheOpenDesignsTitle) {
  auto id = MakeDesign("user-a", "Bracket", 1000);
  Init();
  SignIn("user-a");
  EXPECT_FALSE(WorkspaceStorage::CurrentProjectTitle());
  ASSERT_TRUE(WorkspaceKernelInterop::SetActiveProject(id));
  EXPECT_EQ(WorkspaceStorage::CurrentProjectTitle(), "Bracket");
}

}  // namespace
}  // namespace Korvane::Workspace::Testing
