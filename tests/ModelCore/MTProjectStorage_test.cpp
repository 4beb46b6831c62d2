#include "ModelCore/MTProjectStorage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTProjectVersion.h"
#include "ModelCoreTestEnvironment.h"

using namespace ModelCore;
namespace fs = std::filesystem;

namespace {

class ProjectStorageTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    MTAsyncQueue::InitUIDispatcher();
    root = _home->Path() / "workspaces";
    support = _home->Path() / "storage";
  }
  void TearDown() override {
    _subscriptions.clear();
    MTProjectStorage::Reset();
    MTProjectStorage_TestBackdoor::Reset();
    ModelCoreTest::TearDown();
  }

  std::shared_ptr<IMTProjectStorage> Open() {
    EXPECT_EQ(MTProjectStorage::Configure(root, support), ProjectStorageInitializeResult::Success);
    auto storage = MTProjectStorage::Instance();
    Record(*storage);
    return storage;
  }
  std::shared_ptr<IMTProjectStorage> Reopen() {
    MTProjectStorage::Reset();
    return Open();
  }

  // Every event as one text, in arrival order.
  void Record(IMTProjectStorage& storage) {
    _subscriptions.push_back(storage.StorageChanged.Subscribe([this](ProjectStorageChangeKind kind, MTProjectID id) {
      events.push_back((kind == ProjectStorageChangeKind::ProjectCreated ? "created " : "deleted ") + id.Value);
    }));
    _subscriptions.push_back(
        storage.ProjectMetadataChanged.Subscribe([this](MTProjectID id) { events.push_back("metadata " + id.Value); }));
    _subscriptions.push_back(storage.ProjectAccessChanged.Subscribe([this](MTProjectID id, ProjectAccessMode mode, bool flag) {
      events.push_back(std::string("access ") + id.Value + (mode == ProjectAccessMode::ReadOnly ? " ro " : " rw ") +
                       (flag ? "on" : "off"));
    }));
  }
  std::vector<std::string> TakeEvents() {
    _dispatcher->RunUntilIdle();
    return std::exchange(events, {});
  }

  void WriteDesignFile(const fs::path& file, std::int64_t version, const std::string& body = "body") {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << MTProjectVersion::HeaderLine(version) << body;
  }

public:
  fs::path root, support;

protected:
  std::vector<std::string> events;
  std::vector<Korvane::Subscription> _subscriptions;
};

TEST_F(ProjectStorageTest, OperationsKeepRowsFoldersAndEventsInOrder) {
  auto storage = Open();
  auto owned = storage->CreateProject("user-a");
  auto unlinked = storage->CreateUnlinkedProject(false);
  auto temporary = storage->CreateUnlinkedProject(true);
  ASSERT_TRUE(owned && unlinked && temporary);
  EXPECT_TRUE(events.empty());  // events follow the call, never inside it
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"created " + owned->Value, "created " + unlinked->Value,
                                                    "created " + temporary->Value}));
  EXPECT_TRUE(fs::is_directory(root / owned->Value));
  EXPECT_EQ(storage->GetProject(*owned)->OwnerID(), "user-a");
  EXPECT_FALSE(storage->GetProject(*unlinked)->OwnerID());
  EXPECT_TRUE(storage->GetProject(*temporary)->IsTemporary());

  EXPECT_TRUE(storage->RenameProject(*owned, "Bracket"));
  EXPECT_FALSE(storage->RenameProject(MTProjectID{"unknown"}, "x"));
  auto when = Korvane::DateTimeOffset::FromUnixMilliseconds(1700000000000, std::chrono::minutes(120));
  storage->SetLastModifiedAt(*owned, when);
  storage->SetProjectVersion(*owned, 5);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>(3, "metadata " + owned->Value)));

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
  EXPECT_EQ(metadata->LastTouchedAt().Offset, std::chrono::minutes(120));
  EXPECT_EQ(metadata->ProjectVersion(), 5);

  storage->DeleteProject(*owned);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"deleted " + owned->Value}));
  EXPECT_FALSE(fs::exists(root / owned->Value));
  EXPECT_TRUE(fs::is_empty(support / MTProjectStorage::kTrashFolderName));
  storage = Reopen();
  EXPECT_EQ(storage->GetProject(*owned), nullptr);
  EXPECT_EQ(storage->GetAllProjects()->size(), 1u);
}

TEST_F(ProjectStorageTest, ConfigureResults) {
  struct Case {
    const char* name;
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
    bool usable = c.expected == ProjectStorageInitializeResult::Success ||
                  c.expected == ProjectStorageInitializeResult::SuccessAfterDatabaseReset;
    EXPECT_EQ(MTProjectStorage::Instance() != nullptr, usable);
    if (usable) {
      EXPECT_EQ(MTProjectStorage::Configure(root, support), ProjectStorageInitializeResult::AlreadyInitialized);
    }
    MTProjectStorage::Reset();
  }
}

TEST_F(ProjectStorageTest, DamagedDatabaseIsKeptAsideAndDesignFoldersStay) {
  auto storage = Open();
  auto id = storage->CreateProject("user-a");
  MTProjectStorage::Reset();
  {
    std::fstream file(support / MTProjectStorage::kDatabaseFileName, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(0);
    file << std::string(100, 'X');  // the header is gone
  }
  fs::remove(support / (std::string(MTProjectStorage::kDatabaseFileName) + "-wal"));
  EXPECT_EQ(MTProjectStorage::Configure(root, support), ProjectStorageInitializeResult::SuccessAfterDatabaseReset);
  EXPECT_TRUE(MTProjectStorage::Instance()->GetAllProjectIDs()->empty());
  EXPECT_TRUE(fs::is_directory(root / id->Value));  // left for the legacy migration to adopt
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(support))
    kept += entry.path().filename().string().starts_with(std::string(MTProjectStorage::kDatabaseFileName) + ".damaged-");
  EXPECT_EQ(kept, 1);
}

TEST_F(ProjectStorageTest, AccessTokens) {
  auto storage = Open();
  auto a = *storage->CreateProject("u");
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
  TakeEvents();

  std::optional<std::optional<MTProjectID>> result;
  ASSERT_TRUE(storage->DuplicateProject(source, "Bracket copy", [&](std::optional<MTProjectID> id) { result = id; }));
  EXPECT_TRUE(storage->IsProjectProcessing(source));
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return result.has_value(); }));
  ASSERT_TRUE(*result);
  auto copy = **result;
  EXPECT_FALSE(storage->IsProjectProcessing(source));
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"access " + source.Value + " ro on",
                                                    "access " + source.Value + " rw off", "created " + copy.Value}));

  auto metadata = storage->GetProject(copy);
  EXPECT_EQ(metadata->Title(), "Bracket copy");
  EXPECT_EQ(metadata->OwnerID(), "u");
  EXPECT_EQ(metadata->ProjectVersion(), 5);
  std::ifstream copied(root / copy.Value / "project" / "workspace");
  std::string header, body;
  std::getline(copied, header);
  std::getline(copied, body);
  EXPECT_EQ(body, "geometry");
  ASSERT_FALSE(metadata->Thumbnails().LightPath.empty());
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
  storage->DeleteProject(source);
  ASSERT_TRUE(_dispatcher->RunUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);
  EXPECT_EQ(storage->GetAllProjectIDs()->size(), 0u);
  EXPECT_TRUE(fs::is_empty(support / MTProjectStorage::kStagingFolderName));
  EXPECT_TRUE(fs::is_empty(root));

  EXPECT_FALSE(storage->DuplicateProject(MTProjectID{"unknown"}, "copy", nullptr));
  auto other = *storage->CreateProject("u");
  MTProjectStorage_TestBackdoor::FailNextCall("DuplicateProject");
  EXPECT_FALSE(storage->DuplicateProject(other, "copy", nullptr));
  EXPECT_FALSE(storage->IsProjectProcessing(other));
}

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
  EXPECT_NE(second.DarkPath, first.DarkPath);
  EXPECT_FALSE(fs::exists(first.DarkPath));  // the replaced file is gone
  std::string text;
  std::ifstream(second.DarkPath) >> text;
  EXPECT_EQ(text, "D2");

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
  MTProjectStorage_TestBackdoor::FailNextCall("DeleteTempProjects");
  MTProjectStorage_TestBackdoor::FailNextCall("AssignUnlinkedProjects");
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
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"created with-project", "created with-file"}));
  EXPECT_TRUE(fs::is_directory(root / "with-project" / "project"));  // taken over in place
}

TEST_F(ProjectStorageTest, ConfigureFinishesOrDropsWhatACrashLeft) {
  auto storage = Open();
  auto committedCopy = *storage->CreateProject("u");
  auto rowWithoutFolder = *storage->CreateProject("u");
  auto kept = *storage->CreateProject("u");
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
  EXPECT_EQ(ids, (std::vector<MTProjectID>{committedCopy, kept}));
  EXPECT_TRUE(fs::is_directory(root / committedCopy.Value));
  EXPECT_FALSE(fs::exists(root / "uncommitted"));
  for (const char* folder : {"staging", "trash", "thumbnails"}) EXPECT_TRUE(fs::is_empty(support / folder)) << folder;
  storage = Reopen();
  EXPECT_EQ(*storage->GetAllProjectIDs(), ids);  // the dropped row is gone from disk too
}

TEST_F(ProjectStorageTest, CompatibilityOfRawVersions) {
  using T = MTProjectVersionTable;
  using C = ProjectCompatibility;
  struct Case {
    const char* name;
    std::int64_t raw;
    C stable, beta;
  };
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
    ASSERT_EQ(raw, c.raw);
    EXPECT_EQ(MTProjectVersion::GetCompatibilityWithRawProjectVersion(*raw, ProjectMode::Stable), c.stable);
    EXPECT_EQ(MTProjectVersion::GetCompatibilityWithRawProjectVersion(*raw, ProjectMode::Beta), c.beta);
  }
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
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
    EXPECT_EQ(MTProjectVersion::GetRawProjectVersionForLegacyWorkspaceFile(file), c.version);
  }
  EXPECT_EQ(MTProjectVersion::GetRawProjectVersionForLegacyWorkspaceFile(_home->Path() / "missing"), std::nullopt);
  EXPECT_EQ(MTProjectVersion::GetRawProjectVersionForProjectFolder(_home->Path() / "missing"), std::nullopt);
}

}  // namespace
