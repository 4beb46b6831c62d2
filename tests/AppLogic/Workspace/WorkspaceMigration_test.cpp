/*
 * Runs the adoption of old design folders into the current storage, from a table of folders in
 * many states. Each row describes both what is written to disk and what the adopted design must
 * hold, so the fixture and the checks read the same data. Signing in starts the migration, which
 * works in batches with pauses on the dispatcher's virtual time; the tests step through those
 * pauses and count what has arrived. A separate test feeds single metadata texts to the reader.
 */
#include "tests/AppLogic/Workspace/WorkspaceTestSupport.h"

namespace Korvane::Workspace::Testing {
namespace {

using ModelCore::MTProjectID;
using ModelCore::MTProjectVersion;
namespace fs = std::filesystem;

// One legacy design folder as an older version left it.
struct LegacyFolder {
  const char* id;
  std::optional<std::string> metadata;  // the text of "metadata.json", none when absent
  // The form decides whether a folder can be adopted: a "project" folder with the document in it,
  // a single "workspace" file, or neither, which is refused.
  enum Form { ProjectFolder, WorkspaceFile, Neither } form = ProjectFolder;
  bool light = false, dark = false;
  // What the adopted design holds.
  std::string title;
  // This default is the user who signs in, because a design whose metadata names no owner goes to
  // that user.
  std::string owner = "user-a";
  // The default 5 is the version in the header line that the fixture writes for project folders.
  // Single files get 3, and "01-full" expects 4 because its metadata says so and wins over the
  // header.
  std::optional<std::int64_t> version = 5;
};

const std::vector<LegacyFolder>& Table() {
  static const std::vector<LegacyFolder> table = [] {
    // Null fields count as absent, and unknown fields are ignored. One field of the wrong type
    // discards all of the metadata: "06-wrong-type" names "user-b" as its owner, but is expected
    // with no title and with "user-a".
    std::vector<LegacyFolder> rows = {
        {"01-full", R"({"Name":"Full","OwnerID":"user-a","DateModified":"2023-01-02T03:04:05+02:00","ProjectVersion":4})",
         LegacyFolder::ProjectFolder, false, false, "Full", "user-a", 4},
        {"02-no-metadata", std::nullopt, LegacyFolder::ProjectFolder, false, false, ""},
        {"03-malformed", "{\"Name\": \"Half", LegacyFolder::ProjectFolder, false, false, ""},
        {"04-nulls", R"({"Name":null,"OwnerID":null,"DateModified":null,"ProjectVersion":null})",
         LegacyFolder::ProjectFolder, false, false, ""},
        {"05-unknown-fields", R"({"Name":"Known","Colour":"red","Layers":[1,2]})", LegacyFolder::ProjectFolder, false,
         false, "Known"},
        {"06-wrong-type", R"({"Name":5,"OwnerID":"user-b"})", LegacyFolder::ProjectFolder, false, false, ""},
        {"07-single-file", R"({"Name":"Old form"})", LegacyFolder::WorkspaceFile, false, false, "Old form", "user-a", 3},
        {"08-light-only", R"({"Name":"Light"})", LegacyFolder::ProjectFolder, true, false, "Light"},
        {"09-dark-only", R"({"Name":"Dark"})", LegacyFolder::ProjectFolder, false, true, "Dark"},
        {"10-both-thumbnails", R"({"Name":"Both"})", LegacyFolder::ProjectFolder, true, true, "Both"},
        {"11-refused", R"({"Name":"Nothing inside"})", LegacyFolder::Neither, false, false, "Nothing inside"},
        {"12-other-owner", R"({"Name":"B's","OwnerID":"user-b"})", LegacyFolder::ProjectFolder, false, false, "B's",
         "user-b"},
    };
    for (int i = 13; i <= 25; ++i) {
      std::string title = "Design " + std::to_string(i);
      // The ID stays null because the row holds a bare pointer and would not own text built in
      // this loop. IdOf makes the name from the row's position instead.
      LegacyFolder row{nullptr, "{\"Name\":\"" + title + "\"}", LegacyFolder::ProjectFolder, false, false, title};
      rows.push_back(row);
    }
    return rows;
  }();
  return table;
}

// For rows without an ID the index gives the name: index 12 becomes "13-plain". The two-digit
// numbers keep name order equal to table order, so "11-refused" belongs to the second group of
// ten.
std::string IdOf(std::size_t row) {
  const auto& folder = Table()[row];
  return folder.id ? folder.id : std::to_string(row + 1) + "-plain";
}

class WorkspaceMigrationTest : public WorkspaceTest {
protected:
  // Two designs the storage knows, then the legacy folders beside them.
  void SetUp() override {
    WorkspaceTest::SetUp();
    settleMigration = false;  // the tests follow its batches
    MakeDesign("user-a", "known 1", 1000);
    MakeDesign("user-a", "known 2", 1000);
    // Nobody is signed in yet, so no migration runs while the folders below are being written.
    Init();
    for (std::size_t row = 0; row < Table().size(); ++row) {
      const auto& folder = Table()[row];
      auto path = Root() / IdOf(row);
      fs::create_directories(path);
      if (folder.metadata) WriteFile(path / "metadata.json", *folder.metadata);
      if (folder.form == LegacyFolder::ProjectFolder)
        WriteFile(path / "project" / "workspace", MTProjectVersion::HeaderLine(5) + "body");
      if (folder.form == LegacyFolder::WorkspaceFile) WriteFile(path / "workspace", MTProjectVersion::HeaderLine(3) + "body");
      if (folder.light) WriteFile(path / "thumb.png", "light");
      if (folder.dark) WriteFile(path / "dark_thumbnail.png", "dark");
    }
    // A plain file among the folders must be passed over and not counted as an invalid design.
    WriteFile(Root() / "stray-file", "not a design");
    // Taken before adoption, which writes each folder's record into it.
    for (std::size_t row = 0; row < Table().size(); ++row) folderTimes.push_back(fs::last_write_time(Root() / IdOf(row)));
    CountEvents();
  }

  // Indexed by table row, like the folders themselves.
  std::vector<fs::file_time_type> folderTimes;

  // The two designs made in the fixture are taken off. The size is unsigned, so both must still be
  // in storage when this is called.
  std::size_t Adopted() { return NativeStorage()->GetAllProjectIDs()->size() - 2; }
  // A failed assertion leaves this helper but not the test that called it. The first batch is
  // already done when the wait ends, since no time has to pass before it.
  void RunUntilStarted() {
    ASSERT_TRUE(dispatcher->RunUntil([&] { return !EventsNamed("design_storage_migration_started").empty(); }));
  }
};

TEST_F(WorkspaceMigrationTest, AdoptsInBatchesWithFallbacks) {
  SignIn("user-a");
  auto joined = WorkspaceStorage::MigrateLegacyWorkspaces();  // joins the one the sign-in started
  RunUntilStarted();
  auto started = EventsNamed("design_storage_migration_started");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(std::get<std::int64_t>(*started[0].Properties().Find("design_count_before")), 2);

  // Batches of 10, 10 and 5, with two pauses of 50 ms on virtual time.
  EXPECT_EQ(Adopted(), 10u);
  EXPECT_EQ(dispatcher->NextDueIn(), std::chrono::milliseconds(50));
  // One millisecond short of the pause, nothing more may have been adopted.
  dispatcher->AdvanceBy(49);
  EXPECT_EQ(Adopted(), 10u);
  dispatcher->AdvanceBy(1);
  // The second batch covers rows 11 to 20 and loses one of them: 10 + 9 = 19. The last batch adds
  // 5, which gives 24.
  EXPECT_EQ(Adopted(), 19u);  // "11-refused" was not taken
  dispatcher->AdvanceBy(50);
  EXPECT_EQ(Adopted(), 24u);
  // No timer is left after the last batch, so there is no pause at the end.
  EXPECT_FALSE(dispatcher->NextDueIn());
  EXPECT_TRUE(joined.IsCompleted());
  EXPECT_EQ(EventsNamed("design_storage_migration_started").size(), 1u);  // one run only
  // The refused folder raises the failure event once, but does not stop the other 24 from being
  // adopted.
  EXPECT_EQ(migrationFailed, 1);
  auto finished = EventsNamed("design_storage_migration_finished");
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(std::get<std::int64_t>(*finished[0].Properties().Find("invalid_design_count")), 1);
  // The two known designs plus the 24 adopted ones.
  EXPECT_EQ(std::get<std::int64_t>(*finished[0].Properties().Find("design_count_after")), 26);

  auto storage = NativeStorage();
  for (std::size_t row = 0; row < Table().size(); ++row) {
    const auto& folder = Table()[row];
    SCOPED_TRACE(IdOf(row));
    auto metadata = storage->GetProject(MTProjectID{IdOf(row)});
    if (folder.form == LegacyFolder::Neither) {
      EXPECT_FALSE(metadata);
      continue;
    }
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->Title(), folder.title);
    EXPECT_EQ(metadata->OwnerID(), folder.owner);
    EXPECT_EQ(metadata->ProjectVersion(), folder.version);
    // The paths are chosen by the storage, so the check is whether each one is present, not its
    // text.
    EXPECT_EQ(!metadata->Thumbnails().LightPath.empty(), folder.light);
    EXPECT_EQ(!metadata->Thumbnails().DarkPath.empty(), folder.dark);
    if (!folder.metadata) {
      // The folder's last write time, when nothing says otherwise.
      auto written = std::chrono::file_clock::to_sys(folderTimes[row]);
      // The file clock may be finer than the stored time, so the expected value is cut down to
      // whole milliseconds.
      EXPECT_EQ(metadata->LastTouchedAt().UtcTime, std::chrono::floor<std::chrono::milliseconds>(written));
    }
  }
  EXPECT_EQ(storage->GetProject(MTProjectID{"01-full"})->LastTouchedAt(), *DateTimeOffset::Parse("2023-01-02T03:04:05+02:00"));

  // Listed now, and again after a restart; another owner's design is not.
  auto listed = WorkspaceStorage::AllProjects().size();
  // 24 were adopted, but "12-other-owner" belongs to "user-b" and is not listed, which leaves 23
  // beside the two known designs.
  EXPECT_EQ(listed, 2u + 23u);
  // Clearing without a wipe keeps the files, so the Init that follows acts as a restart with the
  // same user.
  Await(WorkspaceStorage::Clear(false));
  Init();
  EXPECT_EQ(WorkspaceStorage::AllProjects().size(), listed);
  EXPECT_FALSE(WorkspaceStorage::AllProjects().contains(MTProjectID{"12-other-owner"}));
  // Only the refused folder is offered again.
  dispatcher->RunUntil([&] { return EventsNamed("design_storage_migration_started").size() == 2; });
  dispatcher->RunUntilIdle();
  EXPECT_EQ(Adopted(), 24u);
  EXPECT_EQ(migrationFailed, 2);
}

TEST_F(WorkspaceMigrationTest, SignOutInAPauseLeavesTheRestForLater) {
  SignIn("user-a");
  RunUntilStarted();
  EXPECT_EQ(Adopted(), 10u);
  // The sign-out falls into the first pause, when ten designs are in and the second batch is
  // waiting.
  SignOut();
  dispatcher->AdvanceBy(50);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(Adopted(), 10u);
  // Stopping early counts neither as a failure nor as a finish.
  EXPECT_EQ(migrationFailed, 0);
  EXPECT_TRUE(EventsNamed("design_storage_migration_finished").empty());

  SignIn("user-a");
  dispatcher->RunUntil([&] { return EventsNamed("design_storage_migration_started").size() == 2; });
  // Fifteen folders are left, so the second run needs two batches and a single pause: 9 and then 5
  // more bring the count to 24.
  dispatcher->AdvanceBy(50);
  EXPECT_EQ(Adopted(), 24u);
  EXPECT_EQ(EventsNamed("design_storage_migration_finished").size(), 1u);
}

TEST_F(WorkspaceMigrationTest, NothingHappensWhileSignedOutOrWithoutAFolder) {
  // The task still completes when nobody is signed in; it just adopts nothing.
  Await(WorkspaceStorage::MigrateLegacyWorkspaces());
  EXPECT_EQ(Adopted(), 0u);
  // With the whole folder gone, the migration ends quietly, without a start event or a failure.
  fs::remove_all(Root());
  SignIn("user-a");
  dispatcher->RunUntilIdle();
  auto done = WorkspaceStorage::MigrateLegacyWorkspaces();
  Await(done);
  EXPECT_TRUE(EventsNamed("design_storage_migration_started").empty());
  EXPECT_EQ(migrationFailed, 0);
}

TEST(LegacyMetadataTest, ReadsOnlyWellTypedMetadata) {
  Korvane::Testing::TemporaryHome home("korvane-legacy");
  struct Case {
    const char* name;
    std::optional<std::string> text;
    bool read;
  };
  // Field names are matched exactly, so the number under "name" is an unknown field and does no
  // harm. The huge version is 2^64 - 1, which is beyond a signed 64-bit integer.
  for (const auto& c : std::vector<Case>{{"missing", std::nullopt, false},
                                         {"empty", "", false},
                                         {"array", "[]", false},
                                         {"full", R"({"Name":"a","OwnerID":"b","DateModified":"2023-01-02","ProjectVersion":3})", true},
                                         {"case differs", R"({"name":5})", true},
                                         {"bad date", R"({"DateModified":"yesterday"})", false},
                                         {"fractional version", R"({"ProjectVersion":3.5})", false},
                                         {"huge version", R"({"ProjectVersion":18446744073709551615})", false}}) {
    SCOPED_TRACE(c.name);
    MTProjectID id{"design"};
    auto file = LegacyWorkspaceHandling::GetLegacyMetadataFilePath(id);
    // All cases share one ID, so the previous file must go, or "missing" could find an old one.
    // Removing a file that is not there is no error.
    fs::remove(file);
    fs::create_directories(file.parent_path());
    // "empty" creates a file of zero length, while "missing" creates none; both must be turned
    // down.
    if (c.text) std::ofstream(file) << *c.text;
    EXPECT_EQ(LegacyWorkspaceHandling::GetLegacyMetadata(id).has_value(), c.read);
  }
}

}  // namespace
}  // namespace Korvane::Workspace::Testing
