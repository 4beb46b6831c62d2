/*
 * Covers the operations on whole designs: creating, duplicating, deleting, resetting, wiping,
 * measuring and copying the tutorial. Designs are placed in native storage first, then Init and a
 * sign-in usually bring up WorkspaceStorage over them, and the results are checked in storage, on
 * disk, in the user's list and in the analytics events. Many operations are tasks, so the tests
 * wait for them and often run the dispatcher until idle before they read the list. Several tests
 * change the state halfway through an operation on purpose.
 */
#include <thread>

#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "tests/AppLogic/Workspace/WorkspaceTestSupport.h"

namespace Korvane::Workspace::Testing {
namespace {

using ModelCore::MTProjectID;
using ModelCore::MTProjectStorage;
namespace fs = std::filesystem;

using WorkspaceOperationsTest = WorkspaceTest;

TEST_F(WorkspaceOperationsTest, CreatingWhileSignedOut) {
  Init();
  // The refusal is an empty result, not an exception, and it leaves no event: the count below is
  // 1, for the second creation alone.
  EXPECT_FALSE(Await(WorkspaceStorage::CreateWorkspace(true)));  // an owner is required
  auto id = Await(WorkspaceStorage::CreateWorkspace(false, Analytics::DesignCreated::Reason::Toolbar));
  ASSERT_TRUE(id);
  EXPECT_FALSE(NativeStorage()->GetProject(*id)->OwnerID());
  EXPECT_TRUE(fs::is_directory(LegacyWorkspaceHandling::GetProjectFolderPath(*id)));
  EXPECT_EQ(NativeStorage()->GetProject(*id)->LastTouchedAt().Offset, std::chrono::minutes(0));
  EXPECT_EQ(EventsNamed("design_created").size(), 1u);

  SignIn("user-a");
  // Signing in gives the ownerless design to the user, and from then on it appears in that user's
  // list.
  EXPECT_EQ(NativeStorage()->GetProject(*id)->OwnerID(), "user-a");
  EXPECT_TRUE(WorkspaceStorage::AllProjects().contains(*id));
  auto owned = Await(WorkspaceStorage::CreateWorkspace(true));
  ASSERT_TRUE(owned);
  EXPECT_EQ(NativeStorage()->GetProject(*owned)->OwnerID(), "user-a");
}

// The design folder is missing where the application looks for it: no half-made design stays.
TEST_F(WorkspaceOperationsTest, ACreationThatFailsAfterTheNativeOneLeavesNoDesign) {
  // Native storage is set up in another folder than the one the application uses, so the native
  // creation can succeed while the later folder check fails.
  ASSERT_EQ(MTProjectStorage::Configure(Home() / "elsewhere", Support()), ModelCore::ProjectStorageInitializeResult::Success);
  auto storage = MTProjectStorage::Instance();
  EXPECT_FALSE(Await(WorkspaceStorage::CreateWorkspace(false, Analytics::DesignCreated::Reason::Toolbar)));
  // The record made in the first step has to be taken back, and no creation event may be sent for
  // it.
  EXPECT_TRUE(storage->GetAllProjectIDs()->empty());
  EXPECT_TRUE(EventsNamed("design_created").empty());
}

TEST_F(WorkspaceOperationsTest, DuplicatesSkipASourceDeletedMeanwhile) {
  auto kept = MakeDesign("user-a", "Bracket", 1000);
  auto doomed = MakeDesign("user-a", "Hinge", 2000);
  Init();
  SignIn("user-a");
  // The task is started but not awaited yet, which leaves room to delete the first source before
  // its copy is finished.
  auto task = WorkspaceStorage::DuplicateWorkspaces({doomed, MTProjectID{"unknown"}, kept});
  NativeStorage()->DeleteProject(doomed);  // while its copy is being made
  auto copies = Await(task);
  // One of the three sources yields a copy. The deleted and the unknown one are left out without
  // failing the whole call.
  ASSERT_EQ(copies.size(), 1u);
  auto copy = NativeStorage()->GetProject(copies[0]);
  EXPECT_EQ(copy->Title(), "Bracket Dashboard.Designs.duplicatePostfix");  // the key is its own text here
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(WorkspaceStorage::AllProjects().contains(copies[0]));
  // The copy was held open while copying and released afterwards.
  EXPECT_TRUE(NativeStorage()->BeginAccessingProject(copies[0], false));
  // The last ID reported to analytics is none, so the copy does not stay behind as the open
  // design.
  EXPECT_EQ(analytics->workspaceIDs.back(), std::nullopt);
  // Events are counted by copies made, not by sources asked for.
  EXPECT_EQ(EventsNamed("design_created").size(), 1u);
}

TEST_F(WorkspaceOperationsTest, DeletingTheOpenDesignClosesItFirst) {
  auto open = MakeDesign("user-a", "Open", 1000);
  auto other = MakeDesign("user-a", "Other", 2000);
  Init();
  SignIn("user-a");
  std::vector<std::string> steps;
  // The callback is passed by value and copied into the thread, so it outlives this action.
  // Deletion must then go on correctly although the signal comes from another thread.
  WorkspaceKernelInterop::SetCloseProjectAction([&](WorkspaceKernelInterop::CompletionCallback done) {
    steps.push_back("close");
    // The native side reports back from its own thread.
    std::thread([done] { done(); }).detach();
  });
  ASSERT_TRUE(WorkspaceKernelInterop::SetActiveProject(open));

  // An empty list is a valid request that closes nothing and sends no event.
  Await(WorkspaceStorage::DeleteWorkspaces({}));
  EXPECT_TRUE(steps.empty());
  EXPECT_TRUE(EventsNamed("design_deleted").empty());

  Await(WorkspaceStorage::DeleteWorkspaces({other}));
  EXPECT_TRUE(steps.empty());  // the open design stays open
  // The open design has to be closed before its files go, so the close action runs exactly once
  // here and no design is active afterwards.
  Await(WorkspaceStorage::DeleteWorkspaces({open}));
  EXPECT_EQ(steps, (std::vector<std::string>{"close"}));
  EXPECT_FALSE(WorkspaceKernelInterop::CurrentProjectID());
  EXPECT_FALSE(NativeStorage()->GetProject(open));
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(WorkspaceStorage::AllProjects().empty());
  // One event for each of the two calls that deleted a design; the empty call added none.
  EXPECT_EQ(EventsNamed("design_deleted").size(), 2u);
}

TEST_F(WorkspaceOperationsTest, DeleteAllRemovesEveryOwnersDesigns) {
  MakeDesign("user-a", "A", 1000);
  MakeDesign("user-b", "B", 1000);
  // This one has no owner, so removing just the designs of known owners would leave it behind.
  MakeDesign(std::nullopt, "temporary", 1000, true);
  Init();
  SignIn("user-a");
  // Counting begins after the sign-in, so that its own changes to the list are not taken for those
  // of the deletion.
  CountEvents();
  Await(WorkspaceStorage::DeleteAllWorkspacesAndProjects());
  EXPECT_TRUE(NativeStorage()->GetAllProjectIDs()->empty());
  EXPECT_TRUE(WorkspaceStorage::AllProjects().empty());
  // The lower bound leaves open how many times the list reports a change while several designs go.
  EXPECT_GE(workspaceSetChanged, 1);
}

TEST_F(WorkspaceOperationsTest, ResetMarkerDropsTheIndexAndTheMigrationAdoptsTheFolders) {
  auto id = MakeDesign("user-a", "Kept on disk", 1000);
  Init();
  SignIn("user-a");
  // The document is what makes the folder adoptable later, and its header line supplies the
  // version 5 checked at the end.
  WriteFile(LegacyWorkspaceHandling::GetProjectFolderPath(id) / "workspace", ModelCore::MTProjectVersion::HeaderLine(5));
  Await(WorkspaceStorage::RequestStorageResetOnNextAppLaunch());
  Await(WorkspaceStorage::RequestStorageResetOnNextAppLaunch());  // twice is once
  // The request is kept on disk as a folder, so it survives until the next start. Making it a
  // second time must not fail.
  EXPECT_TRUE(fs::is_directory(Home() / "reset-storage"));

  Await(WorkspaceStorage::Clear(false));
  Await(WorkspaceStorage::Init(true));  // the same user is still signed in
  // The marker is used up by the start; if it stayed, each later start would drop the index again.
  EXPECT_FALSE(fs::exists(Home() / "reset-storage"));
  auto adopted = NativeStorage()->GetProject(id);
  ASSERT_TRUE(adopted);  // found again as a folder of the old layout, with the record it kept
  EXPECT_EQ(adopted->Title(), "Kept on disk");
  EXPECT_EQ(adopted->OwnerID(), "user-a");
  EXPECT_EQ(adopted->ProjectVersion(), 5);
}

TEST_F(WorkspaceOperationsTest, ClearWithWipeRemovesEverythingOnDisk) {
  MakeDesign("user-a", "A", 1000);
  Init();
  // The wipe takes the design root and the support folder, but not the home folder above them.
  Await(WorkspaceStorage::Clear(true));
  EXPECT_FALSE(fs::exists(Root()));
  EXPECT_FALSE(fs::exists(Support()));
  EXPECT_TRUE(fs::exists(Home()));

  // A support folder name that is no folder below the local folder wipes nothing more.
  WriteFile(Home() / "keep.txt", "kept");
  // The empty name and "." would lead to the home folder itself, ".." to the one above it, and
  // "a/b" is more than one folder name. If one of them were followed, "keep.txt" could be lost.
  for (const char* name : {"", ".", "..", "a/b"}) {
    SCOPED_TRACE(name);
    Await(LegacyWorkspaceHandling::WipeStorage(name));
    EXPECT_TRUE(fs::exists(Home() / "keep.txt"));
  }
}

TEST_F(WorkspaceOperationsTest, ThumbnailUris) {
  auto id = MakeDesign("user-a", "A", 1000);
  Init();
  EXPECT_FALSE(WorkspaceStorage::GetWorkspaceThumbnailURI(id, false));
  WriteFile(Home() / "light.png", "L");
  // An empty dark path means that there is no dark picture, which sets up the fallback checked
  // below.
  ASSERT_TRUE(NativeStorage()->SetThumbnails(id, (Home() / "light.png").string(), ""));
  auto light = WorkspaceStorage::GetWorkspaceThumbnailURI(id, false);
  ASSERT_TRUE(light);
  // The address points into the storage's own thumbnail folder, not to the source file in the home
  // folder.
  EXPECT_TRUE(light->starts_with("ms-appdata:///local/storage/thumbnails/")) << *light;
  EXPECT_EQ(WorkspaceStorage::GetWorkspaceThumbnailURI(id, true), light);  // dark falls back to light
  EXPECT_FALSE(WorkspaceStorage::ThumbnailToUri(""));
  EXPECT_FALSE(WorkspaceStorage::ThumbnailToUri("/etc/passwd"));  // outside the local folder
}

TEST_F(WorkspaceOperationsTest, SizesOfBothForms) {
  auto newer = MakeDesign("user-a", "newer", 1000);
  auto older = MakeDesign("user-a", "older", 1000);
  auto empty = MakeDesign("user-a", "empty", 1000);
  // Without the project folder, "older" is left with the single file written below and "empty"
  // with no document at all.
  for (const auto& id : {older, empty}) fs::remove_all(LegacyWorkspaceHandling::GetProjectFolderPath(id));
  WriteFile(LegacyWorkspaceHandling::GetProjectFolderPath(newer) / "workspace", std::string(100, 'x'));
  WriteFile(LegacyWorkspaceHandling::GetProjectFolderPath(newer) / "parts" / "a", std::string(20, 'x'));
  WriteFile(LegacyWorkspaceHandling::GetLegacyWorkspaceFilePath(older), std::string(70, 'x'));
  // The project folder is summed with its subfolders: 100 + 20 = 120.
  EXPECT_EQ(LegacyWorkspaceHandling::WorkspaceSize(newer), 120);
  EXPECT_EQ(LegacyWorkspaceHandling::WorkspaceSize(older), 70);
  // No document gives no size, which is kept apart from a size of 0.
  EXPECT_EQ(LegacyWorkspaceHandling::WorkspaceSize(empty), std::nullopt);
  // The document as written: "project"/"workspace".
  EXPECT_EQ(LegacyWorkspaceHandling::GetWorkspaceFileSize(newer), 100);
  // This reading looks at the document inside "project" alone, so the single-file form gives 0 and
  // not 70.
  EXPECT_EQ(LegacyWorkspaceHandling::GetWorkspaceFileSize(older), 0);
}

TEST_F(WorkspaceOperationsTest, SizeSurveyNamesOnlyTheSignedInUser) {
  auto a1 = MakeDesign("user-a", "a1", 1000);
  auto b1 = MakeDesign("user-b", "b1", 1000);
  auto b2 = MakeDesign("user-b", "b2", 1000);
  auto noSize = MakeDesign("user-a", "no size", 1000);
  // A design whose document went after a start had found it: listed, with no size.
  ModelCore::MTProjectStorage::Reset();
  // Storage is opened again while all the folders still exist, so the start can find the document
  // that the next line removes.
  NativeStorage();
  fs::remove_all(LegacyWorkspaceHandling::GetProjectFolderPath(noSize));
  WriteFile(LegacyWorkspaceHandling::GetLegacyWorkspaceFilePath(a1), std::string(10, 'x'));
  WriteFile(LegacyWorkspaceHandling::GetLegacyWorkspaceFilePath(b1), std::string(20, 'x'));
  WriteFile(LegacyWorkspaceHandling::GetLegacyWorkspaceFilePath(b2), std::string(30, 'x'));
  Init();
  SignIn("user-a");
  WorkspaceStorage::TrackDesignSizes();
  WorkspaceStorage::TrackDesignSizes();  // while one runs: ignored
  // Waiting for three reports and then running until idle gives a second survey the chance to show
  // itself; the exact count below would catch it.
  dispatcher->RunUntil([&] { return EventsNamed("design_storage_stats_collected").size() >= 3; });
  dispatcher->RunUntilIdle();
  auto reports = EventsNamed("design_storage_stats_collected");
  ASSERT_EQ(reports.size(), 3u);
  // An absent owner is turned into a visible word, so a report that names nobody can be told from
  // one with an empty name.
  auto owner = [](const Analytics::Event& e) {
    const auto* value = e.Properties().Find("owner_user_id");
    return value ? std::get<std::string>(*value) : std::string("<none>");
  };
  // The value -1 marks a report without this property, which a real count cannot be.
  auto invalid = [](const Analytics::Event& e) {
    const auto* value = e.Properties().Find("invalid_design_count");
    return value ? std::get<std::int64_t>(*value) : -1;
  };
  EXPECT_EQ(owner(reports[0]), "user-a");
  EXPECT_EQ(owner(reports[1]), "<none>");  // other owners' sizes go unnamed
  EXPECT_EQ(owner(reports[2]), "<none>");
  // The last report counts the single design that has no size.
  EXPECT_EQ(invalid(reports[2]), 1);

  WorkspaceStorage::TrackDesignSizes();  // the survey is over: a new one runs
  dispatcher->RunUntil([&] { return EventsNamed("design_storage_stats_collected").size() >= 6; });
  // Three more reports, 3 + 3 = 6, show that the guard against overlapping surveys was lifted when
  // the first one ended.
  EXPECT_EQ(EventsNamed("design_storage_stats_collected").size(), 6u);
}

TEST_F(WorkspaceOperationsTest, TutorialCopyIsATemporaryDesignWithThePackagedContent) {
  // The packaged files are taken from the source tree for this copy; the last argument replaces a
  // value that is already set.
  setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
  Init();
  auto id = Await(LegacyWorkspaceHandling::CopyOnboardingWorkspace());
  // The variable is removed before the assertion, which could leave the test early and let the
  // setting reach later tests in the same process.
  unsetenv("KORVANE_ASSETS");
  ASSERT_TRUE(id);
  EXPECT_TRUE(NativeStorage()->GetProject(*id)->IsTemporary());
  // The version is read from the copied document, so this also shows that the content arrived and
  // not just an empty design.
  auto version = WorkspaceKernelInterop::GetProjectVersionForWorkspace(*id);
  ASSERT_TRUE(version);
  EXPECT_EQ(ModelCore::MTProjectVersion::GetCompatibilityWithRawProjectVersion(*version, ModelCore::ProjectMode::Stable),
            ModelCore::ProjectCompatibility::Compatible);
}

}  // namespace
}  // namespace Korvane::Workspace::Testing
