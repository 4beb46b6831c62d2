/*
 * Tests the storage of designs on real files: an SQLite index with trash, staging and thumbnail
 * folders in a support folder, and a folder per design under a root. One process-wide instance is
 * driven through Configure, Instance and Reset, and repeating that cycle plays a restart. Between
 * cycles the tests alter the disk by hand, with damaged pages, planted links, missing folders or
 * no free space, then check what Configure reports and what is left. Events come through a
 * dispatcher queue, so they are compared after it is drained. Helper-process folders and design
 * version headers are tested in the same fixture.
 */
#include "ModelCore/MTProjectStorage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTHelperProcess.h"
#include "ModelCore/MTProjectVersion.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

using namespace ModelCore;
namespace fs = std::filesystem;

namespace {

// Gives each test the storage's two folder paths, ways to open and reopen the storage, and a log
// of its events as text. Tests that need other folders or another result than Success call
// Configure themselves, and then the log stays without that instance's events.
class ProjectStorageTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    MTAsyncQueue::InitUIDispatcher();
    // Neither folder is made here: Configure has to create them, as the "fresh folders" case of
    // ConfigureResults shows.
    root = _home->Path() / "workspaces";
    support = _home->Path() / "storage";
  }
  // Subscriptions go before the storage they were made on. Resetting the backdoor keeps a failure
  // that a test armed but did not use up from reaching the next test.
  void TearDown() override {
    _subscriptions.clear();
    MTProjectStorage::Reset();
    MTProjectStorage_TestBackdoor::Reset();
    ModelCoreTest::TearDown();
  }

  // Expects plain Success, so a start that had to set the index aside fails here as well.
  // Reopening tests rely on this: a row that is missing later was dropped by the clean-up and not
  // lost with the whole index.
  std::shared_ptr<IMTProjectStorage> Open() {
    EXPECT_EQ(MTProjectStorage::Configure(root, support), ProjectStorageInitializeResult::Success);
    auto storage = MTProjectStorage::Instance();
    Record(*storage);
    return storage;
  }
  // Plays a restart of the application. Callers must go on with the returned pointer, because an
  // instance that was reset refuses its calls, as AccessTokens checks.
  std::shared_ptr<IMTProjectStorage> Reopen() {
    MTProjectStorage::Reset();
    return Open();
  }

  // Every event as one text, in arrival order.
  void Record(IMTProjectStorage& storage) {
    // The handlers capture the fixture and write to its event list, so the subscriptions must not
    // outlive it; TearDown clears them.
    _subscriptions.push_back(storage.StorageChanged.Subscribe([this](ProjectStorageChangeKind kind, MTProjectID id) {
      events.push_back((kind == ProjectStorageChangeKind::ProjectCreated ? "created " : "deleted ") + id.Value);
    }));
    _subscriptions.push_back(
        storage.ProjectMetadataChanged.Subscribe([this](MTProjectID id) { events.push_back("metadata " + id.Value); }));
    _subscriptions.push_back(storage.ProjectAccessChanged.Subscribe([this](MTProjectID id, ProjectAccessMode mode, bool flag) {
      // For an id X, read-only mode and a true flag this gives "access X ro on".
      events.push_back(std::string("access ") + id.Value + (mode == ProjectAccessMode::ReadOnly ? " ro " : " rw ") +
                       (flag ? "on" : "off"));
    }));
  }
  std::vector<std::string> TakeEvents() {
    // Events wait in the dispatcher's queue until it runs, so it is run dry first. The exchange
    // then empties the log, and the next call returns only what came later.
    _dispatcher->RunUntilIdle();
    return std::exchange(events, {});
  }

  // Writes the version header line that the readers in MTProjectVersion parse, followed by
  // arbitrary text. Missing parent folders are made, so it also serves for folders the storage
  // does not know yet.
  void WriteDesignFile(const fs::path& file, std::int64_t version, const std::string& body = "body") {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << MTProjectVersion::HeaderLine(version) << body;
  }

  // A design made as the application makes it: the storage's row and folder, then its document.
  MTProjectID Made(std::optional<MTProjectID> id, const fs::path& projectsRoot = {}) {
    EXPECT_TRUE(id);
    // The EXPECT above does not leave the function, so this return keeps an empty id from being
    // dereferenced.
    if (!id) return {};
    // Without this document the next start that cleans up drops the design, so a test that reopens
    // the storage needs Made for the designs it wants to keep.
    WriteDesignFile((projectsRoot.empty() ? root : projectsRoot) / id->Value / "project" / "workspace", 5);
    return *id;
  }

public:
  // Public because the prepare functions in ConfigureResults reach them through a
  // ProjectStorageTest reference, which the derived test class may not do with protected members.
  fs::path root, support;

protected:
  std::vector<std::string> events;
  std::vector<Korvane::Subscription> _subscriptions;
};

// Takes designs through create, change, assignment and delete, and compares the index, the folders
// and the events after each group of calls. The restarts in between show that the state was on
// disk and not only in memory.
TEST_F(ProjectStorageTest, OperationsKeepRowsFoldersAndEventsInOrder) {
  auto storage = Open();
  std::optional<MTProjectID> owned = Made(storage->CreateProject("user-a"));
  std::optional<MTProjectID> unlinked = Made(storage->CreateUnlinkedProject(false));
  // Not wrapped in Made: this design is deleted before the first restart, so nobody looks for its
  // document.
  auto temporary = storage->CreateUnlinkedProject(true);
  ASSERT_TRUE(temporary);
  EXPECT_TRUE(events.empty());  // events follow the call, never inside it
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"created " + owned->Value, "created " + unlinked->Value,
                                                    "created " + temporary->Value}));
  EXPECT_TRUE(fs::is_directory(root / owned->Value));
  EXPECT_EQ(storage->GetProject(*owned)->OwnerID(), "user-a");
  EXPECT_FALSE(storage->GetProject(*unlinked)->OwnerID());
  EXPECT_TRUE(storage->GetProject(*temporary)->IsTemporary());

  EXPECT_TRUE(storage->RenameProject(*owned, "Bracket"));
  // An unknown id is refused without an event. The list below therefore holds three entries, from
  // the rename, the date and the version.
  EXPECT_FALSE(storage->RenameProject(MTProjectID{"unknown"}, "x"));
  auto when = Korvane::DateTimeOffset::FromUnixMilliseconds(1700000000000, std::chrono::minutes(120));
  storage->SetLastModifiedAt(*owned, when);
  storage->SetProjectVersion(*owned, 5);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>(3, "metadata " + owned->Value)));

  // The temporary design goes first, so one design without an owner is left and the assignment
  // yields a single metadata event.
  EXPECT_TRUE(storage->DeleteTempProjects());
  EXPECT_TRUE(storage->AssignUnlinkedProjects("user-a"));
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"deleted " + temporary->Value, "metadata " + unlinked->Value}));
  EXPECT_FALSE(fs::exists(root / temporary->Value));
  EXPECT_EQ(storage->GetProject(*unlinked)->OwnerID(), "user-a");

  // Everything holds for the next start.
  storage = Reopen();
  auto ids = storage->GetAllProjectIDs();
  ASSERT_TRUE(ids);
  EXPECT_EQ(*ids, (std::vector<MTProjectID>{*owned, *unlinked}));  // storage order: creation order
  auto metadata = storage->GetProject(*owned);
  EXPECT_EQ(metadata->Title(), "Bracket");
  EXPECT_EQ(metadata->LastTouchedAt(), when);
  // The offset is compared on its own, so the test does not depend on whether comparing two dates
  // takes it into account.
  EXPECT_EQ(metadata->LastTouchedAt().Offset, std::chrono::minutes(120));
  EXPECT_EQ(metadata->ProjectVersion(), 5);

  storage->DeleteProject(*owned);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"deleted " + owned->Value}));
  EXPECT_FALSE(fs::exists(root / owned->Value));
  // A delete leaves nothing waiting in the trash: the design's files are gone from both folders.
  EXPECT_TRUE(fs::is_empty(support / MTProjectStorage::kTrashFolderName));
  storage = Reopen();
  EXPECT_EQ(storage->GetProject(*owned), nullptr);
  EXPECT_EQ(storage->GetAllProjects()->size(), 1u);
}

TEST_F(ProjectStorageTest, ConfigureResults) {
  struct Case {
    const char* name;
    // Runs after both folders have been removed, so it puts in place only what its case needs.
    std::function<void(ProjectStorageTest&)> prepare;
    ProjectStorageInitializeResult expected;
  };
  const std::vector<Case> cases = {
      {"fresh folders", [](auto&) {}, ProjectStorageInitializeResult::Success},
      {"a file where the root goes", [](auto& t) { std::ofstream(t.root) << "x"; },
       ProjectStorageInitializeResult::FilesystemError},
      {"a file where the support folder goes", [](auto& t) { std::ofstream(t.support) << "x"; },
       ProjectStorageInitializeResult::FilesystemError},
      {"a file where the trash goes",
       [](auto& t) {
         fs::create_directories(t.support);
         std::ofstream(t.support / MTProjectStorage::kTrashFolderName) << "x";
       },
       ProjectStorageInitializeResult::FilesystemError},
      {"a folder where the database goes",
       [](auto& t) { fs::create_directories(t.support / MTProjectStorage::kDatabaseFileName); },
       ProjectStorageInitializeResult::DatabaseError},
      {"a damaged database",
       [](auto& t) {
         fs::create_directories(t.support);
         // These bytes are no SQLite database, so the file is replaced by a fresh index and the
         // storage works. A folder in the same place, the case above, ends in DatabaseError
         // instead.
         std::ofstream(t.support / MTProjectStorage::kDatabaseFileName) << std::string(8192, 'z');
       },
       ProjectStorageInitializeResult::SuccessAfterDatabaseReset},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root);
    fs::remove_all(support);
    c.prepare(*this);
    EXPECT_EQ(MTProjectStorage::Configure(root, support), c.expected);
    // An instance exists for exactly these two results. Callers can therefore take Instance() as
    // the sign of a usable storage and the result as the reason.
    bool usable = c.expected == ProjectStorageInitializeResult::Success ||
                  c.expected == ProjectStorageInitializeResult::SuccessAfterDatabaseReset;
    EXPECT_EQ(MTProjectStorage::Instance() != nullptr, usable);
    if (usable) {
      EXPECT_EQ(MTProjectStorage::Configure(root, support), ProjectStorageInitializeResult::AlreadyInitialized);
    }
    // Without this the case after a usable one would get AlreadyInitialized, whatever its prepare
    // function did.
    MTProjectStorage::Reset();
  }
}

// Titles, owners, dates, versions and thumbnails live in the index and in each design's folder:
// an index made afresh takes them back from the folders.
TEST_F(ProjectStorageTest, DamagedDatabaseIsKeptAsideAndItsDesignsComeBackFromTheirFolders) {
  auto storage = Open();
  auto bracket = Made(storage->CreateProject("user-a"));
  auto unlinked = Made(storage->CreateUnlinkedProject(false));
  auto temporary = Made(storage->CreateUnlinkedProject(true));
  auto neverWritten = *storage->CreateProject("user-a");  // killed before its document was written
  auto when = Korvane::DateTimeOffset::FromUnixMilliseconds(1700000000123, std::chrono::minutes(-300));
  // The quotes check that a title with special characters comes back unchanged from the record in
  // the design's folder.
  ASSERT_TRUE(storage->RenameProject(bracket, "Bracket \"v2\""));
  storage->SetLastModifiedAt(bracket, when);
  storage->SetProjectVersion(bracket, 5);
  auto light = _home->Path() / "l.png";
  std::ofstream(light) << "L";
  ASSERT_TRUE(storage->SetThumbnails(bracket, light.string(), ""));
  const auto thumbnail = storage->GetProject(bracket)->Thumbnails().LightPath;
  // This change of owner comes long after the design was made, so the record in its folder must
  // follow later changes and not only hold the state at creation.
  ASSERT_TRUE(storage->AssignUnlinkedProjects("user-b"));
  MTProjectStorage::Reset();
  {
    // Opening for reading and writing does not truncate the file, so only its first 100 bytes are
    // lost and the pages behind them stay as they were.
    std::fstream file(support / MTProjectStorage::kDatabaseFileName, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(0);
    file << std::string(100, 'X');  // the header is gone
  }
  // SQLite replays a write-ahead log it finds beside the database, which could bring the
  // overwritten page back and undo the damage. Removing a file that is not there is no error.
  fs::remove(support / (std::string(MTProjectStorage::kDatabaseFileName) + "-wal"));
  fs::create_directories(root / "legacy" / "project");  // no record: left for the legacy migration

  EXPECT_EQ(MTProjectStorage::Configure(root, support), ProjectStorageInitializeResult::SuccessAfterDatabaseReset);
  storage = MTProjectStorage::Instance();
  auto ids = *storage->GetAllProjectIDs();
  // Compared as sets because rows rebuilt from folders are not bound to creation order. Neither
  // the design without a document nor the legacy folder without a record may appear.
  EXPECT_EQ(std::set<MTProjectID>(ids.begin(), ids.end()), (std::set<MTProjectID>{bracket, unlinked, temporary}));
  auto metadata = storage->GetProject(bracket);
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->Title(), "Bracket \"v2\"");
  EXPECT_EQ(metadata->OwnerID(), "user-a");
  EXPECT_EQ(metadata->LastTouchedAt(), when);
  EXPECT_EQ(metadata->LastTouchedAt().Offset, std::chrono::minutes(-300));
  EXPECT_EQ(metadata->ProjectVersion(), 5);
  EXPECT_EQ(metadata->Thumbnails().LightPath, thumbnail);
  EXPECT_TRUE(fs::is_regular_file(thumbnail));
  EXPECT_EQ(storage->GetProject(unlinked)->OwnerID(), "user-b");
  EXPECT_TRUE(storage->GetProject(temporary)->IsTemporary());
  // The two folders without a row part ways here: one with a record but no document is removed,
  // one without a record is left in place.
  EXPECT_FALSE(fs::exists(root / neverWritten.Value));
  EXPECT_TRUE(fs::is_directory(root / "legacy"));
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(support)) {
    const auto name = entry.path().filename().string();
    // Adds 1 for each database set aside. The -shm and -wal files that SQLite keeps beside a
    // database may be set aside with it and must not count as further ones.
    kept += name.starts_with(std::string(MTProjectStorage::kDatabaseFileName) + ".damaged-") && !name.ends_with("-shm") &&
            !name.ends_with("-wal");
  }
  EXPECT_EQ(kept, 1);
  // The rebuilt rows are the index's own from now on.
  storage = Reopen();
  EXPECT_EQ(storage->GetAllProjectIDs()->size(), 3u);
  EXPECT_EQ(storage->GetProject(bracket)->Title(), "Bracket \"v2\"");
}

// A root whose folder names are short all together (an adopted legacy design) is listed as well as
// one of thousands: the rebuilt index takes the design back by its folder's name.
TEST_F(ProjectStorageTest, DamagedDatabaseTakesBackADesignWithAShortFolderName) {
  auto storage = Open();
  fs::create_directories(root / "ab");
  // The document lies directly in the design's folder, the single-file form, which adoption
  // accepts as well as a project folder.
  std::ofstream(root / "ab" / MTProjectVersion::kDocumentFileName) << "document";
  const auto when = Korvane::DateTimeOffset::FromUnixMilliseconds(1700000000000);
  ASSERT_TRUE(storage->AdoptProjectAtPath(root / "ab", MTProjectID{"ab"}, "Legacy", "user-a", when, 4, true));
  MTProjectStorage::Reset();
  {
    std::fstream file(support / MTProjectStorage::kDatabaseFileName, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(0);
    // As in the test above, the header is overwritten and the log removed, so the title can only
    // come back from the design's folder.
    file << std::string(100, 'X');
  }
  fs::remove(support / (std::string(MTProjectStorage::kDatabaseFileName) + "-wal"));

  EXPECT_EQ(MTProjectStorage::Configure(root, support), ProjectStorageInitializeResult::SuccessAfterDatabaseReset);
  auto metadata = MTProjectStorage::Instance()->GetProject(MTProjectID{"ab"});
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->Title(), "Legacy");
}

// Every start checks the whole index, also after a clean exit and also where reading the rows
// never looks: damage in the free list, or in the page of the rows, sets it aside as a header
// that cannot be read does, and the designs come back from their folders.
TEST_F(ProjectStorageTest, DamageInsideTheIndexIsFoundAtEveryStart) {
  // Each case overwrites one page with 0xFF bytes and leaves the header readable, so opening the
  // file alone does not show the damage.
  struct Case {
    const char* name;
    bool freeList;  // else the page of the rows
  };
  const std::vector<Case> cases = {{"a page of the free list", true}, {"the page of the rows", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root);
    fs::remove_all(support);
    auto storage = Open();
    const auto bracket = Made(storage->CreateProject("user-a"));
    ASSERT_TRUE(storage->RenameProject(bracket, "Bracket"));
    const auto plate = Made(storage->CreateProject("user-a"));
    MTProjectStorage::Reset();  // a clean exit: the log is emptied into the file
    const auto database = support / MTProjectStorage::kDatabaseFileName;
    std::uint32_t page = 0, pageSize = 0;
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
      // Pages that a table dropped again leaves on the free list, which no read of the rows visits.
      ASSERT_EQ(sqlite3_exec(db,
                             "CREATE TABLE scratch(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                             " WHERE i < 200) INSERT INTO scratch SELECT randomblob(500) FROM n; DROP TABLE scratch;",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
      sqlite3_stmt* query = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'projects'", -1, &query, nullptr),
                SQLITE_OK);
      ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
      // A table with two short rows fits in one page, so its root page is also the page that holds
      // the rows.
      page = static_cast<std::uint32_t>(sqlite3_column_int(query, 0));
      sqlite3_finalize(query);
      // The close has to succeed before the file is read as raw bytes: the last connection to
      // close moves what is still in a write-ahead log into the file.
      ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    }
    {
      std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
      unsigned char header[100] = {};
      file.read(reinterpret_cast<char*>(header), sizeof header);
      // The header stores the page size as two bytes, high byte first: 0x10 and 0x00 give 0x10 <<
      // 8 | 0x00 = 4096.
      pageSize = header[16] << 8 | header[17];
      // The number of the first free-list page is four bytes, high byte first. Its top byte is
      // made unsigned before the shift by 24, which could overflow a signed int.
      if (c.freeList) page = std::uint32_t{header[32]} << 24 | header[33] << 16 | header[34] << 8 | header[35];  // its trunk
      // Page 1 holds the header and must stay whole here, since a broken header is the test
      // further up. A 0 would mean that the free list is empty and the scratch table left nothing
      // to damage.
      ASSERT_GT(page, 1u);
      const std::string garbage(pageSize, '\xFF');
      // Pages are numbered from 1, so page 3 of a file with 4096-byte pages starts at (3 - 1) *
      // 4096 = 8192.
      file.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
      file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
      ASSERT_TRUE(file.good());
    }

    EXPECT_EQ(MTProjectStorage::Configure(root, support), ProjectStorageInitializeResult::SuccessAfterDatabaseReset);
    storage = MTProjectStorage::Instance();
    ASSERT_TRUE(storage);
    auto ids = *storage->GetAllProjectIDs();
    EXPECT_EQ(std::set<MTProjectID>(ids.begin(), ids.end()), (std::set<MTProjectID>{bracket, plate}));
    EXPECT_EQ(storage->GetProject(bracket)->Title(), "Bracket");
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(support)) {
      const auto name = entry.path().filename().string();
      kept += name.starts_with(std::string(MTProjectStorage::kDatabaseFileName) + ".damaged-") &&
              !name.ends_with("-shm") && !name.ends_with("-wal");
    }
    EXPECT_EQ(kept, 1);
    // The next round deletes both folders and opens a new storage, which needs this instance gone.
    MTProjectStorage::Reset();
  }
}

// New designs are marked until a start finds their document: a kill between the row and the
// document leaves no design that never opens.
TEST_F(ProjectStorageTest, DesignWithoutItsDocumentIsDroppedAtTheNextStart) {
  auto storage = Open();
  // Four designs in four states: no document, the document in the project folder, the document in
  // the older place, and a save that was cut short. The two in the middle must survive.
  auto empty = *storage->CreateProject("u");
  auto written = Made(storage->CreateProject("u"));
  auto singleFile = *storage->CreateProject("u");
  WriteDesignFile(root / singleFile.Value / "workspace", 4);  // the older layout's document
  auto halfMade = *storage->CreateProject("u");
  fs::create_directories(root / halfMade.Value / "project");
  // The name of an unfinished save does not count as the document, so this design is dropped like
  // the empty one although its project folder exists.
  fs::create_directories(root / halfMade.Value / "project" / "workspace.saving-abc");

  storage = Reopen();
  EXPECT_EQ(*storage->GetAllProjectIDs(), (std::vector<MTProjectID>{written, singleFile}));
  EXPECT_FALSE(fs::exists(root / empty.Value));
  EXPECT_FALSE(fs::exists(root / halfMade.Value));
  EXPECT_TRUE(fs::is_empty(support / MTProjectStorage::kTrashFolderName));

  // Once found written a design is no longer looked into: one that loses its document later
  // stays, for the user to see and delete.
  fs::remove(root / written.Value / "project" / "workspace");
  storage = Reopen();
  EXPECT_TRUE(storage->GetProject(written));
}

// Every folder the clean-up at start empties is the storage's own, and every name it joins is a
// plain file name: a link planted in or for one of them, or a row naming "../..", touches nothing
// outside.
TEST_F(ProjectStorageTest, CleanUpNeverFollowsLinksOutOfTheStorage) {
  // What is planted between two runs: a link in place of one of the storage's folders, a link
  // inside one, or a text in a row that would lead to the victim folder once joined to a path.
  enum class Plant { TrashIsLink, StagingIsLink, ThumbnailsIsLink, LinkInTrash, LinkInStagingForADesign,
                     LinkInThumbnails, RowLightThumbnailClimbsOut, RowDarkThumbnailReplaced, RowIdClimbsOut };
  const std::vector<std::pair<const char*, Plant>> cases = {
      {"trash is a link", Plant::TrashIsLink},
      {"staging is a link", Plant::StagingIsLink},
      {"thumbnails is a link", Plant::ThumbnailsIsLink},
      {"a link in trash", Plant::LinkInTrash},
      {"a link in staging named as a design", Plant::LinkInStagingForADesign},
      {"a link in thumbnails", Plant::LinkInThumbnails},
      {"a row's thumbnail climbs out", Plant::RowLightThumbnailClimbsOut},
      {"a row's thumbnail that a new one replaces climbs out", Plant::RowDarkThumbnailReplaced},
      {"a row's id climbs out", Plant::RowIdClimbsOut},
  };
  int number = 0;
  for (const auto& [name, plant] : cases) {
    SCOPED_TRACE(name);
    const fs::path base = _home->Path() / ("case-" + std::to_string(++number));
    // The depth makes the planted paths meet the victim: "../../../victim" seen from
    // base/local/storage/thumbnails and "../../victim" seen from base/local/workspaces both come
    // out at base/victim.
    const fs::path caseRoot = base / "local" / "workspaces", caseSupport = base / "local" / "storage";
    const fs::path victim = base / "victim";
    fs::create_directories(victim / "inner");
    std::ofstream(victim / "keep.txt") << "mine";
    std::ofstream(victim / "inner" / "keep.txt") << "mine";

    // Each case has folders of its own, so it cannot see what an earlier one planted; that is why
    // Open, which uses the fixture's folders, is not called here.
    ASSERT_EQ(MTProjectStorage::Configure(caseRoot, caseSupport), ProjectStorageInitializeResult::Success);
    auto storage = MTProjectStorage::Instance();
    // The first design has to come through in all cases. The second is there to be spoiled: one
    // case removes its folder and another changes its row's id.
    auto design = Made(storage->CreateProject("u"), caseRoot);
    auto copied = Made(storage->CreateProject("u"), caseRoot);
    // The storage is closed before its folders are swapped and its index is changed through a
    // separate connection.
    MTProjectStorage::Reset();

    auto replaceByLink = [&](const char* folder) {
      // The real folder has to go first, as a link cannot be created under a name that is taken.
      fs::remove_all(caseSupport / folder);
      fs::create_directory_symlink(victim, caseSupport / folder);
    };
    auto setColumn = [&](const char* column, const std::string& value, const std::string& id) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((caseSupport / MTProjectStorage::kDatabaseFileName).c_str(), &db), SQLITE_OK);
      // A column name cannot be bound as a parameter, so it is joined into the statement; it comes
      // from the literals in the switch below. The value and the id are bound.
      std::string sql = std::string("UPDATE projects SET ") + column + " = ?1 WHERE id = ?2";
      sqlite3_stmt* update = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &update, nullptr), SQLITE_OK);
      sqlite3_bind_text(update, 1, value.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(update, 2, id.c_str(), -1, SQLITE_TRANSIENT);
      EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
      sqlite3_finalize(update);
      sqlite3_close(db);
    };
    switch (plant) {
      case Plant::TrashIsLink: replaceByLink("trash"); break;
      case Plant::StagingIsLink: replaceByLink("staging"); break;
      case Plant::ThumbnailsIsLink: replaceByLink("thumbnails"); break;
      case Plant::LinkInTrash: fs::create_directory_symlink(victim, caseSupport / "trash" / "entry"); break;
      case Plant::LinkInStagingForADesign:
        // As a copy whose row committed, for a design whose folder is missing.
        fs::remove_all(caseRoot / copied.Value);
        fs::create_directory_symlink(victim, caseSupport / "staging" / copied.Value);
        break;
      case Plant::LinkInThumbnails: fs::create_directory_symlink(victim, caseSupport / "thumbnails" / "stray"); break;
      case Plant::RowLightThumbnailClimbsOut: setColumn("light_thumbnail", "../../../victim", design.Value); break;
      case Plant::RowDarkThumbnailReplaced: setColumn("dark_thumbnail", "../../../victim", design.Value); break;
      case Plant::RowIdClimbsOut: setColumn("id", "../../victim", copied.Value); break;
    }

    ASSERT_EQ(MTProjectStorage::Configure(caseRoot, caseSupport), ProjectStorageInitializeResult::Success);
    storage = MTProjectStorage::Instance();
    EXPECT_TRUE(storage->GetProject(design));
    // The row of this design has no folder, and the link in staging carries its id. Taking the
    // link for a finished copy would move it into the root, so the row must be dropped instead.
    if (plant == Plant::LinkInStagingForADesign) {
      EXPECT_FALSE(storage->GetProject(copied));  // not a design
    }
    // No case has set a thumbnail at this point, so a path here could only come from a planted
    // name, which must not be handed out.
    EXPECT_TRUE(storage->GetProject(design)->Thumbnails().LightPath.empty());
    EXPECT_TRUE(storage->GetProject(design)->Thumbnails().DarkPath.empty());
    // Setting a thumbnail deletes the file it replaces, so a planted name still in the row would
    // lead this call to the victim.
    if (plant == Plant::RowDarkThumbnailReplaced) {
      auto dark = base / "d.png";
      std::ofstream(dark) << "D";
      EXPECT_TRUE(storage->SetThumbnails(design, "", dark.string()));
    }
    const auto all = *storage->GetAllProjectIDs();
    for (const auto& id : all) storage->DeleteProject(id);
    // An id from the caller needs the same check as one from the index, since joined to the root
    // this one names the victim.
    storage->DeleteProject(MTProjectID{"../../victim"});
    MTProjectStorage::Reset();
    // One more start runs the clean-up again after the deletes, to show that they left nothing a
    // later start would follow.
    EXPECT_EQ(MTProjectStorage::Configure(caseRoot, caseSupport), ProjectStorageInitializeResult::Success);
    MTProjectStorage::Reset();

    EXPECT_TRUE(fs::is_regular_file(victim / "keep.txt"));
    EXPECT_TRUE(fs::is_regular_file(victim / "inner" / "keep.txt"));
    for (const char* folder : {"trash", "staging", "thumbnails"}) {
      // is_directory follows links and would accept a planted one too, so the check for a link
      // comes with it. Together they show that real folders took the links' places.
      EXPECT_FALSE(fs::is_symlink(caseSupport / folder)) << folder;
      EXPECT_TRUE(fs::is_directory(caseSupport / folder)) << folder;
    }
    EXPECT_FALSE(fs::is_symlink(caseRoot / copied.Value));
  }
}

// Fills the file system that holds `folder` to its last byte.
void FillDisk(const fs::path& folder) {
  // Appending lets a second call go on where the first ended and take up the space that was freed
  // in between.
  const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'f');
  // Writes whole blocks until one no longer fits, then halves the size: 4096, 2048 and so on down
  // to 1. When a single byte fails too, size becomes 0 and the loop ends.
  for (std::size_t size = block.size(); size > 0; size /= 2)
    while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
    }
  ::close(fd);
  struct statvfs info {};
  ASSERT_EQ(::statvfs(folder.c_str(), &info), 0);
  // Makes sure that the disk is really full, so the tests that follow cannot pass on space left
  // over.
  ASSERT_EQ(info.f_bavail, 0u);
}

// A disk with no space left: a storage that cannot open there says why; one whose files are
// there opens, and deletes designs, which is how the user makes room.
TEST_F(ProjectStorageTest, FullDiskIsNamedAndDesignsCanStillBeDeleted) {
  const fs::path disk = _home->Path() / "disk";
  fs::create_directories(disk);
  // A small file system of its own, in a mount namespace of this test process only.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
  // Takes the file system away when the test ends, also when an ASSERT leaves it early. MNT_DETACH
  // works even while files there are still open.
  struct Unmount {
    fs::path path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{disk};
  const fs::path diskRoot = disk / "workspaces", diskSupport = disk / "storage";

  ASSERT_EQ(MTProjectStorage::Configure(diskRoot, diskSupport), ProjectStorageInitializeResult::Success);
  auto storage = MTProjectStorage::Instance();
  std::vector<MTProjectID> designs;
  for (int i = 0; i < 3; ++i) {
    auto id = *storage->CreateProject("u");
    // Three bodies of 100 KiB fit into the 1 MiB file system beside the index, and each is large
    // enough that deleting its design frees space.
    WriteDesignFile(diskRoot / id.Value / "project" / "workspace", 5, std::string(100 * 1024, 'g'));
    designs.push_back(id);
  }
  // The storage is closed before the disk is filled, so the next Configure has to open the
  // existing files without a free byte.
  MTProjectStorage::Reset();
  FillDisk(disk);

  ASSERT_EQ(MTProjectStorage::Configure(diskRoot, diskSupport), ProjectStorageInitializeResult::Success);
  storage = MTProjectStorage::Instance();
  storage->DeleteProject(designs[0]);
  EXPECT_FALSE(storage->GetProject(designs[0]));
  EXPECT_FALSE(fs::exists(diskRoot / designs[0].Value));
  FillDisk(disk);  // what the delete freed is taken again
  // The delete must hold after a restart too, on a disk that has been filled again.
  MTProjectStorage::Reset();
  ASSERT_EQ(MTProjectStorage::Configure(diskRoot, diskSupport), ProjectStorageInitializeResult::Success);
  EXPECT_EQ(*MTProjectStorage::Instance()->GetAllProjectIDs(), (std::vector<MTProjectID>{designs[1], designs[2]}));
  MTProjectStorage::Reset();

  // The same full disk gives another result here because this support folder does not exist yet
  // and the storage would have to create its files.
  EXPECT_EQ(MTProjectStorage::Configure(diskRoot, disk / "new-storage"), ProjectStorageInitializeResult::DiskFull);
  EXPECT_FALSE(MTProjectStorage::Instance());
}

// Two instances on one local folder (each with its runtime folder): the one that starts while
// another runs leaves that one's copies, thumbnails and new designs alone.
TEST_F(ProjectStorageTest, SecondInstanceLeavesTheFirstOnesWorkAlone) {
  auto storage = Open();
  auto design = Made(storage->CreateProject("u"));
  MTProjectStorage::Reset();
  // The first instance: it holds the lock, and is copying a design, writing a thumbnail and
  // making a new design.
  const int first = ::open((support / MTProjectStorage::kLockFileName).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(first, 0);
  // An F_OFD lock belongs to the open file and not to the process, so this one process can play
  // the other instance; ordinary fcntl locks of the same process would not conflict. F_RDLCK is
  // shared, so others can still take a read lock on the file.
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(first, F_OFD_SETLK, &lock), 0);
  fs::create_directories(support / "staging" / "copy-in-progress" / "project");
  std::ofstream(support / "thumbnails" / "fresh.png") << "x";

  storage = Open();
  auto made = *storage->CreateProject("u");
  MTProjectStorage::Reset();
  storage = Open();  // the second instance, again
  EXPECT_TRUE(fs::is_directory(support / "staging" / "copy-in-progress"));
  EXPECT_TRUE(fs::is_regular_file(support / "thumbnails" / "fresh.png"));
  // This design has no document, and normally a start would drop it. While another instance runs
  // it may be one that instance is still making, so it stays.
  EXPECT_TRUE(storage->GetProject(made));
  EXPECT_TRUE(storage->GetProject(design));
  MTProjectStorage::Reset();

  ::close(first);  // the first instance ended
  // Closing the descriptor released the lock, so this start is alone and does the clean-up that
  // the earlier ones left out: the staged copy, the unnamed thumbnail and the design without a
  // document go.
  storage = Open();
  EXPECT_FALSE(fs::exists(support / "staging" / "copy-in-progress"));
  EXPECT_FALSE(fs::exists(support / "thumbnails" / "fresh.png"));
  EXPECT_FALSE(storage->GetProject(made));
  EXPECT_TRUE(storage->GetProject(design));
}

// Covers the rule for access: one writer per design at a time, with readers allowed beside it. A
// token can lose its write access, be invalidated alone, or end with the whole storage.
TEST_F(ProjectStorageTest, AccessTokens) {
  auto storage = Open();
  auto a = Made(storage->CreateProject("u"));
  auto b = *storage->CreateProject("u");

  auto writer = storage->BeginAccessingProject(a, false);
  ASSERT_TRUE(writer);
  EXPECT_EQ(writer->ProjectID(), a);
  EXPECT_FALSE(writer->IsReadOnly());
  EXPECT_TRUE(writer->IsValid());
  EXPECT_EQ(storage->BeginAccessingProject(a, false), nullptr);  // one writer per design
  auto reader = storage->BeginAccessingProject(a, true);
  ASSERT_TRUE(reader);
  EXPECT_TRUE(reader->IsReadOnly());
  EXPECT_TRUE(storage->BeginAccessingProject(b, false));  // another design is free
  EXPECT_EQ(storage->BeginAccessingProject(MTProjectID{"unknown"}, true), nullptr);

  // Relaxing gives up the writer's place but keeps the token valid for reading, so second can be
  // taken. Invalidating second frees the place again for third.
  writer->RelaxAccessModeToReadOnly();
  EXPECT_TRUE(writer->IsReadOnly() && writer->IsValid());
  auto second = storage->BeginAccessingProject(a, false);
  ASSERT_TRUE(second);
  second->Invalidate();
  EXPECT_FALSE(second->IsValid());
  auto third = storage->BeginAccessingProject(a, false);
  ASSERT_TRUE(third);

  storage->DeleteProject(b);
  auto onB = storage->BeginAccessingProject(b, false);
  EXPECT_EQ(onB, nullptr);

  // Reset ends the tokens that callers still hold, readers and the relaxed writer included.
  // Holders must ask IsValid, since their pointers stay non-null.
  MTProjectStorage::Reset();
  EXPECT_FALSE(third->IsValid());
  EXPECT_FALSE(reader->IsValid());
  EXPECT_FALSE(writer->IsValid());
  // A storage that was reset refuses everything.
  EXPECT_EQ(storage->BeginAccessingProject(a, true), nullptr);
  EXPECT_FALSE(storage->CreateProject("u"));
  EXPECT_FALSE(storage->GetAllProjects());

  storage = Open();
  EXPECT_TRUE(storage->BeginAccessingProject(a, false));  // a new start, a new writer
}

TEST_F(ProjectStorageTest, DuplicateCopiesTheFolderAndMarksTheSourceProcessing) {
  auto storage = Open();
  auto source = *storage->CreateProject("u");
  storage->RenameProject(source, "Bracket");
  storage->SetProjectVersion(source, 5);
  WriteDesignFile(root / source.Value / "project" / "workspace", 5, "geometry");
  auto light = _home->Path() / "light.png";
  std::ofstream(light) << "light image";
  ASSERT_TRUE(storage->SetThumbnails(source, light.string(), ""));
  // Empties the log of what the preparation caused, so the comparison below sees the events of the
  // copy alone.
  TakeEvents();

  // The outer optional tells whether the callback has run, the inner one whether there is a copy.
  // With a single optional a failed copy would look like one still under way.
  std::optional<std::optional<MTProjectID>> result;
  ASSERT_TRUE(storage->DuplicateProject(source, "Bracket copy", [&](std::optional<MTProjectID> id) { result = id; }));
  // The call returns before the copy is finished, and until then the source counts as processing.
  EXPECT_TRUE(storage->IsProjectProcessing(source));
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return result.has_value(); }));
  ASSERT_TRUE(*result);
  auto copy = **result;
  EXPECT_FALSE(storage->IsProjectProcessing(source));
  // The order is part of the contract: the source is limited to reading, then released, and the
  // new design is announced last.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"access " + source.Value + " ro on",
                                                    "access " + source.Value + " rw off", "created " + copy.Value}));

  auto metadata = storage->GetProject(copy);
  EXPECT_EQ(metadata->Title(), "Bracket copy");
  EXPECT_EQ(metadata->OwnerID(), "u");
  EXPECT_EQ(metadata->ProjectVersion(), 5);
  std::ifstream copied(root / copy.Value / "project" / "workspace");
  std::string header, body;
  // The first line is the version header that WriteDesignFile puts before the body, so the
  // design's text is on the second.
  std::getline(copied, header);
  std::getline(copied, body);
  EXPECT_EQ(body, "geometry");
  ASSERT_FALSE(metadata->Thumbnails().LightPath.empty());
  // The copy owns a file of its own, so replacing or deleting one design's thumbnail cannot take
  // the other's away.
  EXPECT_NE(metadata->Thumbnails().LightPath, storage->GetProject(source)->Thumbnails().LightPath);
  EXPECT_TRUE(fs::is_regular_file(metadata->Thumbnails().LightPath));
  EXPECT_TRUE(fs::is_empty(support / MTProjectStorage::kStagingFolderName));
}

TEST_F(ProjectStorageTest, DuplicateOfASourceDeletedMeanwhileGivesNoCopy) {
  auto storage = Open();
  auto source = *storage->CreateProject("u");
  WriteDesignFile(root / source.Value / "project" / "workspace", 5);
  std::optional<std::optional<MTProjectID>> result;
  ASSERT_TRUE(storage->DuplicateProject(source, "copy", [&](std::optional<MTProjectID> id) { result = id; }));
  // The dispatcher has not run since the call, so the callback is still to come, while the copying
  // itself may have got to any stage.
  storage->DeleteProject(source);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return result.has_value(); }));
  // The callback has run and brought no id: a caller is told about the failed copy and does not
  // wait for ever.
  EXPECT_FALSE(*result);
  EXPECT_EQ(storage->GetAllProjectIDs()->size(), 0u);
  EXPECT_TRUE(fs::is_empty(support / MTProjectStorage::kStagingFolderName));
  EXPECT_TRUE(fs::is_empty(root));

  // Both calls below are refused at once through the return value, here without a callback. A
  // refused call must not leave its source marked as processing.
  EXPECT_FALSE(storage->DuplicateProject(MTProjectID{"unknown"}, "copy", nullptr));
  auto other = *storage->CreateProject("u");
  MTProjectStorage_TestBackdoor::FailNextCall("DuplicateProject");
  EXPECT_FALSE(storage->DuplicateProject(other, "copy", nullptr));
  EXPECT_FALSE(storage->IsProjectProcessing(other));
}

// The storage copies the pictures it is given into its own folder. An empty path means "leave this
// side as it is" and not "remove it".
TEST_F(ProjectStorageTest, ThumbnailsAreTakenOverAndEmptyKeepsASide) {
  auto storage = Open();
  auto id = *storage->CreateProject("u");
  auto light = _home->Path() / "l.png", dark = _home->Path() / "d.png";
  std::ofstream(light) << "L1";
  std::ofstream(dark) << "D1";
  ASSERT_TRUE(storage->SetThumbnails(id, light.string(), dark.string()));
  fs::remove(light);
  fs::remove(dark);  // the caller's files may go: the storage keeps copies
  auto first = storage->GetProject(id)->Thumbnails();
  EXPECT_TRUE(fs::is_regular_file(first.LightPath));
  EXPECT_TRUE(fs::is_regular_file(first.DarkPath));
  EXPECT_TRUE(fs::path(first.LightPath).parent_path() == support / MTProjectStorage::kThumbnailsFolderName);

  std::ofstream(dark) << "D2";
  ASSERT_TRUE(storage->SetThumbnails(id, "", dark.string()));
  auto second = storage->GetProject(id)->Thumbnails();
  EXPECT_EQ(second.LightPath, first.LightPath);
  // A new picture gets a new path and does not overwrite the old file, so a path read earlier
  // never shows a different picture.
  EXPECT_NE(second.DarkPath, first.DarkPath);
  EXPECT_FALSE(fs::exists(first.DarkPath));  // the replaced file is gone
  std::string text;
  std::ifstream(second.DarkPath) >> text;
  EXPECT_EQ(text, "D2");

  // A source file that cannot be found makes the call fail with the present thumbnail left in
  // place.
  EXPECT_FALSE(storage->SetThumbnails(id, (_home->Path() / "missing.png").string(), ""));
  EXPECT_EQ(storage->GetProject(id)->Thumbnails().LightPath, first.LightPath);
  MTProjectStorage_TestBackdoor::FailNextCall("SetThumbnails");
  EXPECT_FALSE(storage->SetThumbnails(id, dark.string(), ""));
  EXPECT_TRUE(storage->SetThumbnails(id, dark.string(), ""));  // only the next call failed

  storage->DeleteProject(id);
  EXPECT_TRUE(fs::is_empty(support / MTProjectStorage::kThumbnailsFolderName));
}

TEST_F(ProjectStorageTest, BackdoorFailsTheNamedCallOnce) {
  auto storage = Open();
  auto temporary = *storage->CreateUnlinkedProject(true);
  auto unlinked = *storage->CreateUnlinkedProject(false);
  // Two failures are armed at once, and each waits for the call of its own name.
  MTProjectStorage_TestBackdoor::FailNextCall("DeleteTempProjects");
  MTProjectStorage_TestBackdoor::FailNextCall("AssignUnlinkedProjects");
  // The failed calls must leave the index as it was. They also use the armed failures up, so the
  // same calls succeed further down.
  EXPECT_FALSE(storage->DeleteTempProjects());
  EXPECT_FALSE(storage->AssignUnlinkedProjects("u"));
  EXPECT_TRUE(storage->GetProject(temporary));
  EXPECT_FALSE(storage->GetProject(unlinked)->OwnerID());
  EXPECT_TRUE(storage->DeleteTempProjects());
  EXPECT_TRUE(storage->AssignUnlinkedProjects("u"));
  EXPECT_FALSE(storage->GetProject(temporary));
  EXPECT_EQ(storage->GetProject(unlinked)->OwnerID(), "u");
}

TEST_F(ProjectStorageTest, AdoptionNeedsAPlainIdAndADesignFolder) {
  auto storage = Open();
  WriteDesignFile(root / "with-project" / "project" / "workspace", 5);
  WriteDesignFile(root / "with-file" / "workspace", 4);
  fs::create_directories(root / "empty");
  fs::create_directories(_home->Path() / "elsewhere" / "project");
  auto when = Korvane::DateTimeOffset::FromUnixMilliseconds(1600000000000);
  struct Case {
    const char* name;
    fs::path folder;
    std::string id;
    bool adopted;
  };
  // The order matters: "already known" repeats the row before it, which has been adopted by then.
  // The last three ids are refused because none of them is the plain name of a folder directly
  // under the root.
  const std::vector<Case> cases = {
      {"project folder", root / "with-project", "with-project", true},
      {"single-file form", root / "with-file", "with-file", true},
      {"already known", root / "with-file", "with-file", false},
      {"neither project nor workspace", root / "empty", "empty", false},
      {"folder outside the root", _home->Path() / "elsewhere", "elsewhere", false},
      {"id with a separator", root / "with-project", "a/b", false},
      {"parent id", root / "with-project" / "..", "..", false},
      {"empty id", root, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(storage->AdoptProjectAtPath(c.folder, MTProjectID{c.id}, "Legacy", "u", when, 4, true), c.adopted);
  }
  auto adopted = storage->GetProject(MTProjectID{"with-project"});
  ASSERT_TRUE(adopted);
  EXPECT_EQ(adopted->Title(), "Legacy");
  EXPECT_EQ(adopted->LastTouchedAt(), when);
  // Eight calls leave two events, so a refused adoption announces nothing.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"created with-project", "created with-file"}));
  EXPECT_TRUE(fs::is_directory(root / "with-project" / "project"));  // taken over in place
}

TEST_F(ProjectStorageTest, ConfigureFinishesOrDropsWhatACrashLeft) {
  auto storage = Open();
  auto committedCopy = Made(storage->CreateProject("u"));
  auto rowWithoutFolder = *storage->CreateProject("u");
  auto kept = Made(storage->CreateProject("u"));
  MTProjectStorage::Reset();
  // A copy whose row committed before the rename, one whose row never did, a deleted design's
  // folder in the trash, a create that never made its folder, a thumbnail no row names.
  fs::rename(root / committedCopy.Value, support / "staging" / committedCopy.Value);
  fs::create_directories(support / "staging" / "uncommitted" / "project");
  fs::create_directories(support / "trash" / "deleted.1234" / "project");
  fs::remove_all(root / rowWithoutFolder.Value);
  std::ofstream(support / "thumbnails" / "orphan.png") << "x";

  storage = Open();
  auto ids = *storage->GetAllProjectIDs();
  // The row decides what becomes of a staged folder: with a row it is moved into the root, without
  // one it is dropped. A row with a folder in neither place goes as well. The finished copy keeps
  // its place in creation order.
  EXPECT_EQ(ids, (std::vector<MTProjectID>{committedCopy, kept}));
  EXPECT_TRUE(fs::is_directory(root / committedCopy.Value));
  EXPECT_FALSE(fs::exists(root / "uncommitted"));
  for (const char* folder : {"staging", "trash", "thumbnails"}) EXPECT_TRUE(fs::is_empty(support / folder)) << folder;
  storage = Reopen();
  // The second start reads the index anew, which would bring a row back that had been dropped in
  // memory only.
  EXPECT_EQ(*storage->GetAllProjectIDs(), ids);  // the dropped row is gone from disk too
}

// Helpers of a run that was killed leave their folders in the temporary folder; a start removes
// those whose process no longer runs, and only those.
TEST_F(ProjectStorageTest, HelperFoldersOfEndedProcessesAreRemoved) {
  const fs::path temporary = _home->Path() / "temp-helpers";
  fs::create_directories(temporary);
  // A child that exits at once and is waited for yields a process id that was real and is no
  // longer running.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string endedFolder = "helper-" + std::to_string(ended) + "-aB3xYz";
  const std::string ownFolder = MTHelperProcess::FolderPattern(temporary).filename().string();
  // Names that must stay: this process's own, process 1, which is always running, two without a
  // process number in its place, and two without the prefix.
  const std::vector<std::string> kept = {ownFolder, "helper-1-aB3xYz", "helper-aB3xYz", "helper--x", "import", "other"};
  for (const auto& name : kept) fs::create_directories(temporary / name);
  fs::create_directories(temporary / endedFolder / "inner");
  std::ofstream(temporary / endedFolder / "inner" / "assembly.xbf") << "x";
  fs::create_directories(_home->Path() / "victim");
  std::ofstream(_home->Path() / "victim" / "keep.txt") << "x";
  const std::string endedLink = "helper-" + std::to_string(ended) + "-link00";
  // The link carries an ended process's number, so its name alone makes it due for removal. The
  // folder behind it must keep its file.
  fs::create_directory_symlink(_home->Path() / "victim", temporary / endedLink);

  MTHelperProcess::RemoveFoldersOfEndedProcesses(temporary);
  EXPECT_FALSE(fs::exists(temporary / endedFolder));
  for (const auto& name : kept) EXPECT_TRUE(fs::is_directory(temporary / name)) << name;
  EXPECT_TRUE(fs::is_regular_file(_home->Path() / "victim" / "keep.txt"));
}

TEST_F(ProjectStorageTest, CompatibilityOfRawVersions) {
  using T = MTProjectVersionTable;
  using C = ProjectCompatibility;
  struct Case {
    const char* name;
    std::int64_t raw;
    // What is expected when the same raw version is judged in stable and in beta mode.
    C stable, beta;
  };
  // A raw version is a schema number, with the beta flag added when a beta saved it. Stable
  // refuses the flag whatever the schema; beta looks past it and compares the schema. A value of
  // -1 has all bits set, the flag's among them, and still counts as too old, so the sign has to be
  // looked at before the flag.
  const std::vector<Case> cases = {
      {"older than both", T::kStableMinimumSchema - 1, C::OlderThanSupported, C::OlderThanSupported},
      {"stable minimum", T::kStableMinimumSchema, C::Compatible, C::Compatible},
      {"stable current", T::kStableCurrentSchema, C::Compatible, C::Compatible},
      {"beta schema saved by a stable", T::kBetaCurrentSchema, C::NewerThanSupported, C::Compatible},
      {"saved by a beta", T::kStableCurrentSchema | T::kBetaFlag, C::UnsupportedBeta, C::Compatible},
      {"newer than both", T::kBetaCurrentSchema + 1, C::NewerThanSupported, C::NewerThanSupported},
      {"newer beta", (T::kBetaCurrentSchema + 1) | T::kBetaFlag, C::UnsupportedBeta, C::NewerThanSupported},
      {"negative", -1, C::OlderThanSupported, C::OlderThanSupported},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Read back from a design file, as the dashboard does.
    auto folder = _home->Path() / "design" / "project";
    WriteDesignFile(folder / "workspace", c.raw);
    auto raw = MTProjectVersion::GetRawProjectVersionForProjectFolder(folder);
    // Stops here if no version was read, since raw is dereferenced below.
    ASSERT_EQ(raw, c.raw);
    EXPECT_EQ(MTProjectVersion::GetCompatibilityWithRawProjectVersion(*raw, ProjectMode::Stable), c.stable);
    EXPECT_EQ(MTProjectVersion::GetCompatibilityWithRawProjectVersion(*raw, ProjectMode::Beta), c.beta);
  }
  // Whatever version a mode writes into its designs, the same mode must be able to open.
  for (auto mode : {ProjectMode::Stable, ProjectMode::Beta})
    EXPECT_EQ(MTProjectVersion::GetCompatibilityWithRawProjectVersion(
                  MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(mode), mode),
              C::Compatible);
}

TEST_F(ProjectStorageTest, VersionReadersReadOnlyTheHeaderLine) {
  auto file = _home->Path() / "workspace";
  struct Case {
    const char* name;
    std::string content;
    std::optional<std::int64_t> version;
  };
  // The first body holds a version of its own, 9, which must not win over the header's 4. The
  // number in "too large" is 2^64 - 1: it fits 64 unsigned bits but not the signed result, and
  // must be refused and not wrapped to -1.
  const std::vector<Case> cases = {
      {"header and body", MTProjectVersion::HeaderLine(4) + "{\"version\": 9}", 4},
      {"header only, no newline", "{\"version\": 7}", 7},
      {"no header", "binary\x01\x02", std::nullopt},
      {"version not a number", "{\"version\": \"5\"}\n", std::nullopt},
      {"too large", "{\"version\": 18446744073709551615}\n", std::nullopt},
      {"empty file", "", std::nullopt},
      {"huge first line", std::string(100000, '{'), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same file is used for each case, so it is truncated first; otherwise the end of a longer
    // content would stay behind a shorter one.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
    EXPECT_EQ(MTProjectVersion::GetRawProjectVersionForLegacyWorkspaceFile(file), c.version);
  }
  EXPECT_EQ(MTProjectVersion::GetRawProjectVersionForLegacyWorkspaceFile(_home->Path() / "missing"), std::nullopt);
  EXPECT_EQ(MTProjectVersion::GetRawProjectVersionForProjectFolder(_home->Path() / "missing"), std::nullopt);
}

}  // namespace

namespace {

// An edit or a rename marks the design changed locally; the mark survives a restart, also of an
// index written before the mark existed.
TEST_F(ProjectStorageTest, EditsAndRenamesMarkALocalChangeThatPersists) {
  // The index is written by hand before the first Open, as a table without the columns added later
  // and with no schema number set. Open expects Success, so the table must be brought up to date
  // in place and not set aside as damaged.
  fs::create_directories(support);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((support / MTProjectStorage::kDatabaseFileName).c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE projects(id TEXT NOT NULL UNIQUE, title TEXT NOT NULL, owner TEXT,"
                         " touched_ms INTEGER NOT NULL, touched_offset_min INTEGER NOT NULL, version INTEGER,"
                         " temporary INTEGER NOT NULL, light_thumbnail TEXT NOT NULL, dark_thumbnail TEXT NOT NULL)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  auto storage = Open();
  const auto edited = Made(storage->CreateProject("u1"));
  const auto renamed = Made(storage->CreateProject("u1"));
  const auto untouched = Made(storage->CreateProject("u1"));
  EXPECT_FALSE(storage->GetProject(edited)->HasLocalChange());
  storage->UpdateChangedProject(edited);
  EXPECT_TRUE(storage->RenameProject(renamed, "New"));
  storage->SetProjectVersion(untouched, 7);  // not an edit
  storage = Reopen();
  EXPECT_TRUE(storage->GetProject(edited)->HasLocalChange());
  EXPECT_TRUE(storage->GetProject(renamed)->HasLocalChange());
  EXPECT_FALSE(storage->GetProject(untouched)->HasLocalChange());
}

TEST_F(ProjectStorageTest, PlaceholdersUploadsAndRemoteVersionsPersistInOneSchema) {
  auto storage = Open();
  const auto local = Made(storage->CreateProject("u1"));
  // A placeholder is a row for a design known from the service whose content is not here yet. It
  // has a remote version but no base version, because no local content was ever derived from one.
  auto placeholders = storage->CreatePlaceholders(
      {{MTRemoteProjectID{"r1"}, "Bracket", "u1", Korvane::DateTimeOffset::FromUnixMilliseconds(1000), 3, "sha-a"},
       {MTRemoteProjectID{"r2"}, "Hinge", "u1", Korvane::DateTimeOffset::FromUnixMilliseconds(2000), 1, "sha-b"}});
  ASSERT_TRUE(placeholders && placeholders->size() == 2);
  const auto bracket = (*placeholders)[0];
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"created " + local.Value, "created " + bracket.Value,
                                                    "created " + (*placeholders)[1].Value}));

  // An edit made while an upload of the design's earlier state ran stays a local change.
  storage->UpdateChangedProject(local);
  // An upload notes this number when it starts. The first MarkUploaded passes the number from
  // before the second edit, so the local change stays; the next one passes the current number and
  // clears it.
  const auto uploadedSeq = storage->GetProject(local)->LocalChangeSeq();
  storage->UpdateChangedProject(local);
  EXPECT_TRUE(storage->MarkUploaded(local, MTRemoteProjectID{"r0"}, 1, "sha-0", uploadedSeq));
  EXPECT_TRUE(storage->GetProject(local)->HasLocalChange());
  EXPECT_TRUE(storage->MarkUploaded(local, MTRemoteProjectID{"r0"}, 2, "sha-1", storage->GetProject(local)->LocalChangeSeq()));
  EXPECT_FALSE(storage->GetProject(local)->HasLocalChange());
  // This moves only what is known of the service's side. RemoteVersion becomes 3 while
  // BaseRemoteVersion stays at 2, the version last uploaded, and the difference shows that the
  // service is ahead.
  EXPECT_TRUE(storage->SetRemoteVersion(local, 3, "sha-2", Korvane::DateTimeOffset::FromUnixMilliseconds(7000),
                                        "Bracket (renamed there)"));
  EXPECT_TRUE(storage->SetSyncCursor("u1", 42));

  storage = Reopen();
  auto design = storage->GetProject(local);
  EXPECT_EQ(design->RemoteProjectID(), MTRemoteProjectID{"r0"});
  EXPECT_EQ(design->BaseRemoteVersion(), 2);
  EXPECT_EQ(design->RemoteVersion(), 3);
  EXPECT_EQ(design->RemoteRevision(), "sha-2");
  EXPECT_EQ(design->RemoteModifiedAt(), Korvane::DateTimeOffset::FromUnixMilliseconds(7000));
  EXPECT_EQ(design->RemoteTitle(), "Bracket (renamed there)");
  EXPECT_FALSE(design->IsContentMissing());
  auto placeholder = storage->GetProject(bracket);
  ASSERT_TRUE(placeholder);
  EXPECT_TRUE(placeholder->IsContentMissing());
  EXPECT_EQ(placeholder->Title(), "Bracket");
  EXPECT_EQ(placeholder->RemoteProjectID(), MTRemoteProjectID{"r1"});
  EXPECT_EQ(placeholder->BaseRemoteVersion(), std::nullopt);
  EXPECT_EQ(placeholder->RemoteVersion(), 3);
  EXPECT_EQ(placeholder->RemoteModifiedAt(), Korvane::DateTimeOffset::FromUnixMilliseconds(1000));
  EXPECT_EQ(storage->GetSyncCursor("u1"), 42);
  // Cursors are kept per user, and one that was never set reads as 0.
  EXPECT_EQ(storage->GetSyncCursor("u2"), 0);

  // A synced design deleted here leaves a tombstone; one never uploaded leaves none.
  const auto unsynced = Made(storage->CreateProject("u1"));
  storage->DeleteProject(unsynced);
  storage->DeleteProject(local);
  storage = Reopen();
  auto tombstones = storage->GetSyncTombstones();
  ASSERT_EQ(tombstones.size(), 1u);
  EXPECT_EQ(tombstones[0].RemoteID, MTRemoteProjectID{"r0"});
  // The tombstone carries the base version, 2, and not the newer remote version 3: it says which
  // state the user had here when deleting.
  EXPECT_EQ(tombstones[0].BaseVersion, 2);
  EXPECT_TRUE(storage->ForgetSyncTombstone(MTRemoteProjectID{"r0"}));
  EXPECT_TRUE(storage->GetSyncTombstones().empty());

  // A design the service dropped stays here, as one of this home with everything to upload.
  EXPECT_TRUE(storage->ForgetRemote(bracket));
  EXPECT_EQ(storage->GetProject(bracket)->RemoteProjectID(), std::nullopt);
  EXPECT_TRUE(storage->GetProject(bracket)->HasLocalChange());

  // Reads the schema number through a second connection while the storage keeps its own open. A
  // change of the schema has to be followed in the number expected below.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((support / MTProjectStorage::kDatabaseFileName).c_str(), &db), SQLITE_OK);
  sqlite3_stmt* version = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr);
  ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(version, 0), 3) << "the current schema";
  sqlite3_finalize(version);
  sqlite3_close(db);
}

// An index an earlier version wrote (schema 2, without the cloud version's title) opens with its
// designs and takes the title from then on.
TEST_F(ProjectStorageTest, AnIndexOfTheLastSchemaOpensAndTakesTheNewColumn) {
  auto storage = Open();
  const auto id = Made(storage->CreateProject("u1"));
  storage->RenameProject(id, "Bracket");
  MTProjectStorage::Reset();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((support / MTProjectStorage::kDatabaseFileName).c_str(), &db), SQLITE_OK);
    // Turns the current index back into one of schema 2 by taking out the column and the number
    // together.
    EXPECT_EQ(sqlite3_exec(db, "ALTER TABLE projects DROP COLUMN remote_title; PRAGMA user_version = 2;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  storage = Open();
  ASSERT_TRUE(storage->GetProject(id));
  EXPECT_EQ(storage->GetProject(id)->Title(), "Bracket");
  // Rows that were there before the column start without a remote title, while their other values
  // are kept.
  EXPECT_EQ(storage->GetProject(id)->RemoteTitle(), std::nullopt);
  EXPECT_TRUE(storage->SetRemoteVersion(id, 2, "sha-2", std::nullopt, "Bracket (there)"));
  storage = Reopen();
  EXPECT_EQ(storage->GetProject(id)->RemoteTitle(), "Bracket (there)");
}

TEST_F(ProjectStorageTest, ContentIsReplacedOnlyByAStagedFolderAndNeverUnderAWriter) {
  auto storage = Open();
  const auto id = Made(storage->CreateProject("u1"));
  storage->UpdateChangedProject(id);
  // Makes a source that ReplaceContent accepts: a folder from CreateStagingFolder, filled with a
  // design's document. The body tells the contents apart.
  auto stage = [&](const std::string& body) {
    auto folder = storage->CreateStagingFolder();
    EXPECT_TRUE(folder);
    WriteDesignFile(*folder / "project" / "workspace", 5, body);
    return *folder;
  };
  // Reads the whole document, header line included, so two results are equal only if the file was
  // not changed at all.
  auto body = [&] {
    std::ifstream in(root / id.Value / "project" / "workspace");
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto original = body();

  auto elsewhere = _home->Path() / "elsewhere";
  WriteDesignFile(elsewhere / "project" / "workspace", 5, "theirs");
  auto link = support / MTProjectStorage::kStagingFolderName / "link";
  fs::create_directory_symlink(elsewhere, link);
  // Both sources hold a proper design and are refused for where they lie: one is outside the
  // staging folder, the other is a link inside it that leads out.
  EXPECT_FALSE(storage->ReplaceContent(id, elsewhere, "T", 1, "sha"));
  EXPECT_FALSE(storage->ReplaceContent(id, link, "T", 1, "sha"));
  {
    // The token lives until the end of this block and then frees the writer's place, so the later
    // CanAccessProject for writing succeeds.
    auto writer = storage->BeginAccessingProject(id, false);
    EXPECT_FALSE(storage->CanAccessProject(id, false));
    EXPECT_TRUE(storage->CanAccessProject(id, true));
    EXPECT_FALSE(storage->ReplaceContent(id, stage("theirs"), "T", 1, "sha"));
  }
  // After three refused calls neither the document nor the mark of the local change may have
  // changed.
  EXPECT_EQ(body(), original);
  EXPECT_TRUE(storage->GetProject(id)->HasLocalChange());

  auto reader = storage->BeginAccessingProject(id, true);
  EXPECT_TRUE(storage->CanAccessProject(id, false));
  EXPECT_TRUE(storage->ReplaceContent(id, stage("theirs"), "Theirs", 4, "sha-4"));
  // A reader does not hold up the replacement, but its token ends with it, because the files it
  // was opened for are no longer the design's.
  EXPECT_FALSE(reader->IsValid());
  EXPECT_NE(body(), original);
  auto design = storage->GetProject(id);
  EXPECT_EQ(design->Title(), "Theirs");
  // The content now stands for remote version 4, so the base follows and the earlier local change
  // is no longer one to upload.
  EXPECT_EQ(design->BaseRemoteVersion(), 4);
  EXPECT_FALSE(design->HasLocalChange());
  EXPECT_TRUE(fs::exists(elsewhere / "project" / "workspace"));
  EXPECT_FALSE(storage->CanAccessProject(MTProjectID{"unknown"}, true));
}

}  // namespace
