#include "ModelCore/MTProjectStorage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <future>

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "Core/Guid.h"
#include "Core/ThreadPool.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTProjectVersion.h"
#include "ModelCore/ProjectFolderRecord.h"
#include "ModelCore/ProjectIndexDatabase.h"

namespace ModelCore {

namespace fs = std::filesystem;
using Korvane::DateTimeOffset;

namespace {

constexpr const char* kProjectFolderName = "project";

// ---- Failures the test backdoor asks for ----

std::mutex gFailuresMutex;
std::multiset<std::string, std::less<>> gFailures;

bool ConsumeFailure(std::string_view operation) {
  std::lock_guard lock(gFailuresMutex);
  auto found = gFailures.find(operation);
  if (found == gFailures.end()) return false;
  gFailures.erase(found);
  return true;
}

bool IsDirectory(const fs::path& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

// Removes `path` and, when it is a real folder, what it holds; a link is removed, never followed.
void RemoveQuietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// A folder, not a link to one.
bool IsRealFolder(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// One of the storage's working folders, whose entries it removes: a link in its place is
// removed (what it points to stays) and a real folder made.
bool MakeWorkingFolder(const fs::path& path) {
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(path, error))) fs::remove(path, error);
  fs::create_directories(path, error);
  return IsRealFolder(path);
}

// Whether the disk that holds `path` (or its nearest existing parent) has no space left to speak of.
bool IsOutOfSpace(fs::path path) {
  constexpr unsigned long long kLowSpaceBytes = 256 * 1024;
  struct statvfs info {};
  while (::statvfs(path.c_str(), &info) != 0) {
    if (!path.has_relative_path()) return false;
    path = path.parent_path();
  }
  return static_cast<unsigned long long>(info.f_bavail) * info.f_frsize < kLowSpaceBytes;
}

// The document of a design folder in either layout.
bool HasDocument(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / kProjectFolderName / MTProjectVersion::kDocumentFileName, error) ||
         fs::is_regular_file(folder / MTProjectVersion::kDocumentFileName, error);
}

// The storage's lock file, held through an open file description: exclusively by an instance
// while it clears what crashes left, shared from then on, so that no instance clears copies,
// thumbnails or new designs another running one is making.
class StorageLock {
public:
  StorageLock() = default;
  StorageLock(const StorageLock&) = delete;
  StorageLock& operator=(const StorageLock&) = delete;
  ~StorageLock() { Release(); }

  // Takes the lock; answers whether this instance is alone (holds it exclusively). Waits while
  // another instance holds it exclusively.
  bool Take(const fs::path& file) {
    Release();
    _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (_fd < 0) return false;
    if (Set(F_WRLCK, false)) return true;
    if (errno != EAGAIN && errno != EACCES) return true;  // a file system without such locks
    Set(F_RDLCK, true);
    return false;
  }
  // Exclusive to shared, in one step.
  void Share() {
    if (_fd >= 0) Set(F_RDLCK, false);
  }
  void Release() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
  }

private:
  bool Set(short type, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    int rc;
    do rc = ::fcntl(_fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
  }

  int _fd = -1;
};

// Copies `source` to `target` (a new name in the same folder as the final one) and renames it
// into place, so a file of the final name is always whole.
bool CopyFileInto(const fs::path& source, const fs::path& target) {
  std::error_code error;
  if (!fs::is_regular_file(source, error)) return false;
  fs::path partial = target;
  partial += ".partial";
  if (!fs::copy_file(source, partial, fs::copy_options::overwrite_existing, error)) return false;
  fs::rename(partial, target, error);
  if (error) RemoveQuietly(partial);
  return !error;
}

// Calls `visit` with the name of each folder directly in `folder`, read with one pass of readdir.
template <class Visit>
void ForEachFolderName(const fs::path& folder, Visit&& visit) {
  DIR* directory = opendir(folder.c_str());
  if (!directory) return;
  while (const dirent* entry = readdir(directory)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) isFolder = IsDirectory(folder / entry->d_name);
    if (isFolder) visit(name);
  }
  closedir(directory);
}

// The names of the folders directly in one folder: thousands at a start, kept in one buffer and
// hashed on the listing's own thread, so that each row's lookup costs the reader one probe.
class FolderNameSet {
public:
  static FolderNameSet List(const fs::path& folder) {
    FolderNameSet set;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    ForEachFolderName(folder, [&](std::string_view name) {
      spans.emplace_back(set._chars->size(), name.size());
      set._chars->append(name);
    });
    set._names.reserve(spans.size());
    for (const auto& [start, size] : spans) set._names.emplace(set._chars->data() + start, size);
    return set;
  }

  const std::unordered_set<std::string_view>& Names() const { return _names; }
  bool Contains(std::string_view name) const {
    return _names.contains(name) || std::find(_added.begin(), _added.end(), name) != _added.end();
  }
  // One more folder, made after the listing.
  void Add(std::string name) { _added.push_back(std::move(name)); }

private:
  // On the heap, so that the views stay right when the set moves: a listing of a few short names
  // lives inside the string itself.
  std::unique_ptr<std::string> _chars = std::make_unique<std::string>();
  std::unordered_set<std::string_view> _names;  // views of *_chars
  std::vector<std::string> _added;
};

// Lists the folders directly in `folder` on a thread of its own: a folder of thousands of
// designs takes as long to list as the index takes to read.
std::future<FolderNameSet> ListFolderNamesBeside(const fs::path& folder) {
  auto list = [folder] { return FolderNameSet::List(folder); };
  try {
    return std::async(std::launch::async, list);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, list);  // no thread to be had: listed when asked
  }
}

void MarkLocalChange(ProjectRecord& record) {
  record.hasLocalChange = true;
  ++record.localChangeSeq;
}

class ProjectMetadata final : public IMTProjectMetadata {
public:
  ProjectMetadata(ProjectRecord&& record, const fs::path& thumbnailsFolder) : _record(std::move(record)) {
    if (MTProjectStorage::IsPlainFileName(_record.lightThumbnail))
      _thumbnails.LightPath = (thumbnailsFolder / _record.lightThumbnail).string();
    if (MTProjectStorage::IsPlainFileName(_record.darkThumbnail))
      _thumbnails.DarkPath = (thumbnailsFolder / _record.darkThumbnail).string();
  }

  const MTProjectID& ProjectID() const override { return _record.id; }
  const std::string& Title() const override { return _record.title; }
  const std::optional<std::string>& OwnerID() const override { return _record.owner; }
  DateTimeOffset LastTouchedAt() const override { return _record.touched; }
  std::optional<std::int64_t> ProjectVersion() const override { return _record.version; }
  const MTProjectThumbnails& Thumbnails() const override { return _thumbnails; }
  bool IsTemporary() const override { return _record.temporary; }
  bool HasLocalChange() const override { return _record.hasLocalChange; }
  std::int64_t LocalChangeSeq() const override { return _record.localChangeSeq; }
  std::optional<MTRemoteProjectID> RemoteProjectID() const override { return _remoteID; }
  std::optional<std::int64_t> BaseRemoteVersion() const override { return _record.baseVersion; }
  std::optional<std::int64_t> RemoteVersion() const override { return _record.remoteVersion; }
  const std::string& RemoteRevision() const override { return _record.remoteRevision; }
  std::optional<Korvane::DateTimeOffset> RemoteModifiedAt() const override { return _record.remoteModifiedAt; }
  const std::optional<std::string>& RemoteTitle() const override { return _record.remoteTitle; }
  bool IsContentMissing() const override { return _record.missingContent; }

  const ProjectRecord& Record() const { return _record; }

private:
  ProjectRecord _record;
  MTProjectThumbnails _thumbnails;
  std::optional<MTRemoteProjectID> _remoteID =
      _record.remoteId ? std::optional<MTRemoteProjectID>(MTRemoteProjectID{*_record.remoteId}) : std::nullopt;
};

class ProjectAccessToken final : public IMTProjectAccessToken {
public:
  ProjectAccessToken(MTProjectID id, bool readOnly) : _id(std::move(id)), _readOnly(readOnly) {}
  MTProjectID ProjectID() const override { return _id; }
  bool IsReadOnly() const override { return _readOnly; }
  bool IsValid() const override { return _valid; }
  void RelaxAccessModeToReadOnly() override { _readOnly = true; }
  void Invalidate() override { _valid = false; }

private:
  MTProjectID _id;
  bool _readOnly;
  bool _valid = true;
};

class ProjectStorage final : public IMTProjectStorage, public std::enable_shared_from_this<ProjectStorage> {
public:
  ProjectStorage(fs::path root, fs::path support)
      : _root(std::move(root)), _support(std::move(support)), _thumbnails(_support / MTProjectStorage::kThumbnailsFolderName),
        _staging(_support / MTProjectStorage::kStagingFolderName), _trash(_support / MTProjectStorage::kTrashFolderName) {}

  ProjectStorageInitializeResult Open();
  void Close();

  bool DeleteTempProjects() override;
  bool AssignUnlinkedProjects(const std::string& userID) override;
  std::optional<MTProjectMetadataList> GetAllProjects() override;
  std::optional<std::vector<MTProjectID>> GetAllProjectIDs() override;
  std::shared_ptr<const IMTProjectMetadata> GetProject(const MTProjectID& id) override;
  bool IsProjectProcessing(const MTProjectID& id) override;
  std::optional<MTProjectID> CreateProject(const std::string& ownerID) override;
  std::optional<MTProjectID> CreateUnlinkedProject(bool isTemporary) override;
  void SetLastModifiedAt(const MTProjectID& id, DateTimeOffset time) override;
  bool RenameProject(const MTProjectID& id, const std::string& title) override;
  void DeleteProject(const MTProjectID& id) override;
  void UpdateChangedProject(const MTProjectID& id) override;
  void SetProjectVersion(const MTProjectID& id, std::optional<std::int64_t> version) override;
  bool SetThumbnails(const MTProjectID& id, const std::string& lightPath, const std::string& darkPath) override;
  bool DuplicateProject(const MTProjectID& id, const std::string& title, DuplicateProjectCallback callback) override;
  bool AdoptProjectAtPath(const fs::path& folderPath, const MTProjectID& id, const std::string& title,
                          const std::optional<std::string>& ownerID, DateTimeOffset lastModifiedAt,
                          std::optional<std::int64_t> version, bool keepFolderInPlace) override;
  std::shared_ptr<IMTProjectAccessToken> BeginAccessingProject(const MTProjectID& id, bool readOnly) override;
  bool CanAccessProject(const MTProjectID& id, bool readOnly) override;
  fs::path ProjectFolder(const MTProjectID& id) const override { return FolderOf(id); }
  std::optional<std::vector<MTProjectID>> CreatePlaceholders(
      const std::vector<MTRemoteProjectPlaceholder>& placeholders) override;
  bool MarkUploaded(const MTProjectID& id, const MTRemoteProjectID& remoteID, std::int64_t version,
                    const std::string& revision, std::int64_t changeSeq) override;
  bool SetRemoteVersion(const MTProjectID& id, std::int64_t version, const std::string& revision,
                        std::optional<Korvane::DateTimeOffset> modifiedAt, std::optional<std::string> title) override;
  bool LinkRemote(const MTProjectID& id, const MTRemoteProjectID& remoteID) override {
    return Change(id, [&](ProjectRecord& record) { record.remoteId = remoteID.Value; });
  }
  bool ForgetRemote(const MTProjectID& id) override;
  std::optional<fs::path> CreateStagingFolder() override;
  bool ReplaceContent(const MTProjectID& id, const fs::path& stagedFolder, const std::string& title,
                      std::int64_t version, const std::string& revision) override;
  std::optional<std::int64_t> GetSyncCursor(const std::string& userID) override;
  bool SetSyncCursor(const std::string& userID, std::int64_t cursor) override;
  std::vector<MTSyncTombstone> GetSyncTombstones() override;
  bool ForgetSyncTombstone(const MTRemoteProjectID& remoteID) override;

#if KORVANE_INTERNAL_BUILD
  std::vector<MTProjectID> CreateProjects(std::size_t count, const std::string& ownerID, const std::string& titlePrefix);
#endif

private:
  struct DuplicateResult {
    bool copied = false;
    std::string lightThumbnail, darkThumbnail;
  };

  fs::path FolderOf(const MTProjectID& id) const { return _root / id.Value; }
  const ProjectMetadata* Find(const MTProjectID& id) const;
  void Store(ProjectRecord record);
  void Forget(const MTProjectID& id);
  // Writes the changed record and announces it; false when the database refused it.
  bool Change(const MTProjectID& id, const std::function<void(ProjectRecord&)>& change);
  std::optional<MTProjectID> Create(std::optional<std::string> owner, bool isTemporary);
  void RemoveThumbnailFiles(const ProjectRecord& record);
  void RemoveThumbnailFile(const std::string& name);
  // Writes the design folder's own record; the index has the row already.
  void WriteFolderRecord(const fs::path& folder, const ProjectRecord& record);
  void InvalidateTokens(const MTProjectID& id);
  void FinishDuplicate(const MTProjectID& source, const MTProjectID& copy, const std::string& title,
                       DuplicateResult result, const DuplicateProjectCallback& callback);
  void Rebuild(std::vector<ProjectRecord>& records, const FolderNameSet& folders);
  void Recover(std::vector<ProjectRecord>& records, FolderNameSet& folders);
  // Takes the rows read at start, in storage order.
  void StoreAll(std::vector<ProjectRecord>& records);
  // Where the design of that order is in _byOrder (or would go).
  std::vector<std::shared_ptr<const ProjectMetadata>>::iterator PositionOf(std::int64_t order);
  void Post(std::function<void(ProjectStorage&)> raise);

  fs::path _root, _support, _thumbnails, _staging, _trash;
  ProjectIndexDatabase _database;
  StorageLock _lock;
  bool _open = false;
  // Every design in storage order, and each by its id (a view of the id its metadata holds).
  // The latter is made at the first lookup: a start lists the designs without looking one up.
  using IndexByID = std::unordered_map<std::string_view, const ProjectMetadata*>;
  IndexByID& ByID() const;
  std::vector<std::shared_ptr<const ProjectMetadata>> _byOrder;
  mutable IndexByID _byID;
  mutable bool _byIDMade = false;
  std::unordered_map<MTProjectID, int> _processing;
  std::unordered_map<MTProjectID, std::vector<std::weak_ptr<ProjectAccessToken>>> _tokens;
};

void ProjectStorage::Post(std::function<void(ProjectStorage&)> raise) {
  MTAsyncQueue::RunOnUIThread([weak = weak_from_this(), raise = std::move(raise)] {
    if (auto self = weak.lock()) raise(*self);
  });
}

ProjectStorageInitializeResult ProjectStorage::Open() {
  // Whatever fails on a disk with no space left fails for that reason, and says so.
  auto failure = [&](ProjectStorageInitializeResult result) {
    return IsOutOfSpace(_support) ? ProjectStorageInitializeResult::DiskFull : result;
  };
  for (const auto& folder : {_root, _support}) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!IsDirectory(folder)) return failure(ProjectStorageInitializeResult::FilesystemError);
  }
  for (const auto& folder : {_thumbnails, _staging, _trash})
    if (!MakeWorkingFolder(folder)) return failure(ProjectStorageInitializeResult::FilesystemError);
  const bool alone = _lock.Take(_support / MTProjectStorage::kLockFileName);
  // Only an instance that starts alone matches the rows with the design folders.
  std::future<FolderNameSet> listing;
  if (alone) listing = ListFolderNamesBeside(_root);
  std::vector<ProjectRecord> records;
  auto status = _database.Open(_support / MTProjectStorage::kDatabaseFileName, records);
  if (status == ProjectIndexDatabase::OpenStatus::Failed) {
    _lock.Release();
    return failure(ProjectStorageInitializeResult::DatabaseError);
  }
  for (auto& record : records)
    for (auto* name : {&record.lightThumbnail, &record.darkThumbnail})
      if (!name->empty() && !MTProjectStorage::IsPlainFileName(*name)) name->clear();
  if (alone) {
    auto folders = listing.get();
    if (status == ProjectIndexDatabase::OpenStatus::OpenedAfterReset) Rebuild(records, folders);
    Recover(records, folders);
  }
  _lock.Share();
  StoreAll(records);
  _open = true;
  return status == ProjectIndexDatabase::OpenStatus::OpenedAfterReset
             ? ProjectStorageInitializeResult::SuccessAfterDatabaseReset
             : ProjectStorageInitializeResult::Success;
}

// A fresh index (the old one was damaged) takes back every design folder that keeps its record;
// the others are left to the legacy migration, as folders the index does not know.
void ProjectStorage::Rebuild(std::vector<ProjectRecord>& records, const FolderNameSet& folders) {
  std::unordered_set<std::string> known;
  for (const auto& record : records) known.insert(record.id.Value);
  std::vector<ProjectRecord> found;
  for (const auto& view : folders.Names()) {
    std::string name(view);
    if (known.contains(name) || !MTProjectStorage::IsPlainFileName(name)) continue;
    auto record = ProjectFolderRecord::Read(_root / name);
    if (!record) continue;
    record->documentPending = true;  // checked below, as a design made but maybe never written
    found.push_back(std::move(*record));
  }
  std::sort(found.begin(), found.end(), [](const ProjectRecord& a, const ProjectRecord& b) {
    return a.touched.UtcTime != b.touched.UtcTime ? a.touched.UtcTime < b.touched.UtcTime : a.id.Value < b.id.Value;
  });
  if (found.empty() || !_database.InsertAll(found)) return;
  for (auto& record : found) records.push_back(std::move(record));
}

// What a crash can leave: a copy in "staging" (its row committed or not), a deleted design's
// folder in "trash", a row whose folder was never made, a design whose document was never
// written, thumbnail files no row names. Only entries of the storage's own folders are removed,
// and no link is followed: a link found there is removed itself.
void ProjectStorage::Recover(std::vector<ProjectRecord>& records, FolderNameSet& folders) {
  // `folders` lists the root as it was before this start moved anything into it: start-up
  // reads thousands of rows, each is looked up there rather than on disk.
  std::error_code error;
  std::optional<std::unordered_set<std::string_view>> ids;  // only when staging holds a copy
  for (const auto& entry : fs::directory_iterator(_staging, error)) {
    if (!ids) {
      ids.emplace();
      for (const auto& record : records) ids->insert(record.id.Value);
    }
    auto name = entry.path().filename().string();
    auto target = _root / name;
    std::error_code renameError;
    if (ids->contains(name) && IsRealFolder(entry.path()) && !Exists(target)) {
      fs::rename(entry.path(), target, renameError);
      if (!renameError) folders.Add(std::move(name));
    }
    RemoveQuietly(entry.path());  // a copy whose row never committed, or one that cannot move
  }
  ids.reset();  // its views go with the rows removed below
  for (const auto& entry : fs::directory_iterator(_trash, error)) RemoveQuietly(entry.path());

  std::vector<bool> hasFolder(records.size(), false);
  for (std::size_t i = 0; i < records.size(); ++i) hasFolder[i] = folders.Contains(records[i].id.Value);

  // Only designs still marked pending are looked into.
  std::vector<MTProjectID> dropped;
  std::vector<fs::path> unwritten;
  std::vector<ProjectRecord> written;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    ProjectRecord& record = records[i];
    bool keep = hasFolder[i];
    if (!keep) {
      dropped.push_back(record.id);
    } else if (record.documentPending) {
      if (HasDocument(FolderOf(record.id))) {
        record.documentPending = false;
        written.push_back(record);
      } else {
        dropped.push_back(record.id);
        unwritten.push_back(FolderOf(record.id));
        keep = false;
      }
    }
    if (keep && kept != i) records[kept] = std::move(record);
    if (keep) ++kept;
  }
  records.resize(kept);
  // The folders leave before their rows, as in a delete: never a folder without row.
  std::vector<fs::path> trashed;
  for (const auto& folder : unwritten) {
    auto to = _trash / (folder.filename().string() + "." + Korvane::NewGuidString());
    std::error_code renameError;
    fs::rename(folder, to, renameError);
    if (!renameError) trashed.push_back(to);
  }
  if (!dropped.empty()) _database.DeleteAll(dropped);
  for (const auto& folder : trashed) RemoveQuietly(folder);
  if (!written.empty()) _database.UpdateAll(written);

  // The names the rows give, gathered only when the folder holds a file to check.
  std::optional<std::unordered_set<std::string_view>> thumbnails;
  for (const auto& entry : fs::directory_iterator(_thumbnails, error)) {
    if (!thumbnails) {
      thumbnails.emplace();
      for (const auto& record : records)
        for (const std::string* name : {&record.lightThumbnail, &record.darkThumbnail})
          if (!name->empty()) thumbnails->insert(*name);
    }
    if (!thumbnails->contains(entry.path().filename().string())) RemoveQuietly(entry.path());
  }
}

void ProjectStorage::Close() {
  _open = false;
  for (auto& [id, tokens] : _tokens)
    for (auto& weak : tokens)
      if (auto token = weak.lock()) token->Invalidate();
  _tokens.clear();
  _database.Close();
  _lock.Release();
}

ProjectStorage::IndexByID& ProjectStorage::ByID() const {
  if (!_byIDMade) {
    _byID.clear();
    _byID.reserve(_byOrder.size());
    for (const auto& metadata : _byOrder) _byID.emplace(metadata->ProjectID().Value, metadata.get());
    _byIDMade = true;
  }
  return _byID;
}

const ProjectMetadata* ProjectStorage::Find(const MTProjectID& id) const {
  const auto& byID = ByID();
  auto found = byID.find(id.Value);
  return found == byID.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<const ProjectMetadata>>::iterator ProjectStorage::PositionOf(std::int64_t order) {
  return std::lower_bound(_byOrder.begin(), _byOrder.end(), order,
                          [](const auto& metadata, std::int64_t value) { return metadata->Record().order < value; });
}

void ProjectStorage::StoreAll(std::vector<ProjectRecord>& records) {
  if (!std::is_sorted(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.order < b.order; }))
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
  // Thousands of rows: one allocation holds them all, each listed through a pointer that shares
  // it; a design changed later gets one of its own.
  auto loaded = std::make_shared<std::vector<ProjectMetadata>>();
  loaded->reserve(records.size());
  for (auto& record : records) loaded->emplace_back(std::move(record), _thumbnails);
  records.clear();
  _byOrder.clear();
  _byID.clear();
  _byIDMade = false;
  _byOrder.reserve(loaded->size());
  for (const auto& metadata : *loaded) _byOrder.emplace_back(loaded, &metadata);
}

void ProjectStorage::Store(ProjectRecord record) {
  auto metadata = std::make_shared<const ProjectMetadata>(std::move(record), _thumbnails);
  const auto order = metadata->Record().order;
  auto& byID = ByID();
  if (auto known = byID.find(metadata->ProjectID().Value); known != byID.end() && known->second->Record().order != order)
    Forget(metadata->ProjectID());
  // The key is a view of the id the metadata holds: it is taken again from the new one.
  byID.erase(metadata->ProjectID().Value);
  byID.emplace(metadata->ProjectID().Value, metadata.get());
  // New rows come last: the end is where each goes.
  if (_byOrder.empty() || _byOrder.back()->Record().order < order) {
    _byOrder.push_back(std::move(metadata));
    return;
  }
  auto position = PositionOf(order);
  if (position != _byOrder.end() && (*position)->Record().order == order)
    *position = std::move(metadata);
  else
    _byOrder.insert(position, std::move(metadata));
}

void ProjectStorage::Forget(const MTProjectID& id) {
  auto& byID = ByID();
  auto found = byID.find(id.Value);
  if (found == byID.end()) return;
  auto position = PositionOf(found->second->Record().order);
  byID.erase(found);  // before the metadata whose id it views goes
  if (position != _byOrder.end() && (*position)->ProjectID() == id) _byOrder.erase(position);
}

bool ProjectStorage::Change(const MTProjectID& id, const std::function<void(ProjectRecord&)>& change) {
  const auto* current = _open ? Find(id) : nullptr;
  if (!current) return false;
  ProjectRecord record = current->Record();
  change(record);
  if (!_database.Update(record)) return false;
  WriteFolderRecord(FolderOf(id), record);
  Store(std::move(record));
  Post([id](ProjectStorage& self) { self.ProjectMetadataChanged.Raise(id); });
  return true;
}

bool ProjectStorage::DeleteTempProjects() {
  if (!_open || ConsumeFailure("DeleteTempProjects")) return false;
  std::vector<MTProjectID> temporary;
  for (const auto& metadata : _byOrder)
    if (metadata->IsTemporary()) temporary.push_back(metadata->ProjectID());
  for (const auto& id : temporary) DeleteProject(id);
  for (const auto& id : temporary)
    if (Find(id)) return false;
  return true;
}

bool ProjectStorage::AssignUnlinkedProjects(const std::string& userID) {
  if (!_open || ConsumeFailure("AssignUnlinkedProjects")) return false;
  if (!_database.AssignOwnerToUnlinked(userID)) return false;
  std::vector<ProjectRecord> changed;
  for (const auto& metadata : _byOrder)
    if (!metadata->OwnerID() && !metadata->IsTemporary()) changed.push_back(metadata->Record());
  for (auto& record : changed) {
    record.owner = userID;
    auto id = record.id;
    WriteFolderRecord(FolderOf(id), record);
    Store(std::move(record));
    Post([id](ProjectStorage& self) { self.ProjectMetadataChanged.Raise(id); });
  }
  return true;
}

std::optional<MTProjectMetadataList> ProjectStorage::GetAllProjects() {
  if (!_open) return std::nullopt;
  MTProjectMetadataList list;
  list.reserve(_byOrder.size());
  for (const auto& metadata : _byOrder) list.push_back(metadata);
  return list;
}

std::optional<std::vector<MTProjectID>> ProjectStorage::GetAllProjectIDs() {
  if (!_open) return std::nullopt;
  std::vector<MTProjectID> ids;
  ids.reserve(_byOrder.size());
  for (const auto& metadata : _byOrder) ids.push_back(metadata->ProjectID());
  return ids;
}

std::shared_ptr<const IMTProjectMetadata> ProjectStorage::GetProject(const MTProjectID& id) {
  const auto* metadata = _open ? Find(id) : nullptr;
  if (!metadata) return nullptr;
  auto position = PositionOf(metadata->Record().order);
  return position != _byOrder.end() && position->get() == metadata ? *position : nullptr;
}

bool ProjectStorage::IsProjectProcessing(const MTProjectID& id) {
  return !_processing.empty() && _processing.contains(id);  // asked for every card at start
}

std::optional<MTProjectID> ProjectStorage::Create(std::optional<std::string> owner, bool isTemporary) {
  if (!_open) return std::nullopt;
  ProjectRecord record;
  record.id.Value = Korvane::NewGuidString();
  record.owner = std::move(owner);
  record.touched = DateTimeOffset::Now();
  record.temporary = isTemporary;
  // Pending until a start finds its document: a design whose maker was killed before it wrote
  // one is dropped then, not kept as a card that never opens.
  record.documentPending = true;
  // The row first: a crash before the folder exists leaves a row that the next start drops,
  // never a folder that looks like a legacy design.
  auto order = _database.Insert(record);
  if (!order) return std::nullopt;
  record.order = *order;
  std::error_code error;
  if (!fs::create_directory(FolderOf(record.id), error)) {
    _database.Delete(record.id);
    return std::nullopt;
  }
  WriteFolderRecord(FolderOf(record.id), record);
  auto id = record.id;
  Store(std::move(record));
  Post([id](ProjectStorage& self) { self.StorageChanged.Raise(ProjectStorageChangeKind::ProjectCreated, id); });
  return id;
}

std::optional<MTProjectID> ProjectStorage::CreateProject(const std::string& ownerID) { return Create(ownerID, false); }

std::optional<MTProjectID> ProjectStorage::CreateUnlinkedProject(bool isTemporary) {
  return Create(std::nullopt, isTemporary);
}

void ProjectStorage::SetLastModifiedAt(const MTProjectID& id, DateTimeOffset time) {
  Change(id, [&](ProjectRecord& record) { record.touched = time; });
}

bool ProjectStorage::RenameProject(const MTProjectID& id, const std::string& title) {
  return Change(id, [&](ProjectRecord& record) {
    record.title = title;
    MarkLocalChange(record);
  });
}

void ProjectStorage::UpdateChangedProject(const MTProjectID& id) {
  Change(id, [](ProjectRecord& record) {
    record.touched = DateTimeOffset::Now();
    MarkLocalChange(record);
  });
}

void ProjectStorage::SetProjectVersion(const MTProjectID& id, std::optional<std::int64_t> version) {
  Change(id, [&](ProjectRecord& record) { record.version = version; });
}

void ProjectStorage::RemoveThumbnailFile(const std::string& name) {
  if (MTProjectStorage::IsPlainFileName(name)) RemoveQuietly(_thumbnails / name);
}

void ProjectStorage::RemoveThumbnailFiles(const ProjectRecord& record) {
  RemoveThumbnailFile(record.lightThumbnail);
  RemoveThumbnailFile(record.darkThumbnail);
}

void ProjectStorage::WriteFolderRecord(const fs::path& folder, const ProjectRecord& record) {
  if (IsRealFolder(folder)) ProjectFolderRecord::Write(folder, record);
}

void ProjectStorage::InvalidateTokens(const MTProjectID& id) {
  auto tokens = _tokens.find(id);
  if (tokens == _tokens.end()) return;
  for (auto& weak : tokens->second)
    if (auto token = weak.lock()) token->Invalidate();
  _tokens.erase(tokens);
}

void ProjectStorage::DeleteProject(const MTProjectID& id) {
  const auto* current = _open ? Find(id) : nullptr;
  if (!current) return;
  ProjectRecord record = current->Record();
  // The folder leaves first, into "trash", and its files go before the row: on a disk with no
  // space left they free what the index needs to delete the row. A crash, or an index that
  // refuses, then leaves a row without folder, which the next start drops, never a folder
  // without row.
  auto folder = FolderOf(id);
  if (Exists(folder)) {
    auto trashed = _trash / (id.Value + "." + Korvane::NewGuidString());
    std::error_code error;
    fs::rename(folder, trashed, error);
    if (error) return;
    RemoveQuietly(trashed);
  }
  // A synced design's deletion reaches the service later, from its tombstone.
  if (record.remoteId && record.baseVersion)
    _database.DeleteWithTombstone(id, {*record.remoteId, *record.baseVersion, record.owner});
  else
    _database.Delete(id);
  Forget(id);
  InvalidateTokens(id);
  RemoveThumbnailFiles(record);
  Post([id](ProjectStorage& self) { self.StorageChanged.Raise(ProjectStorageChangeKind::ProjectDeleted, id); });
}

bool ProjectStorage::SetThumbnails(const MTProjectID& id, const std::string& lightPath, const std::string& darkPath) {
  if (!_open || ConsumeFailure("SetThumbnails")) return false;
  const auto* current = Find(id);
  if (!current) return false;
  ProjectRecord record = current->Record();
  ProjectRecord replaced = record;
  std::vector<fs::path> written;
  auto take = [&](const std::string& source, const char* side, std::string& name) {
    if (source.empty()) return true;
    std::string newName = id.Value + "-" + side + "-" + Korvane::NewGuidString() + ".png";
    if (!CopyFileInto(source, _thumbnails / newName)) return false;
    written.push_back(_thumbnails / newName);
    name = newName;
    return true;
  };
  if (!take(lightPath, "light", record.lightThumbnail) || !take(darkPath, "dark", record.darkThumbnail) ||
      !_database.Update(record)) {
    for (const auto& file : written) RemoveQuietly(file);
    return false;
  }
  if (record.lightThumbnail != replaced.lightThumbnail) RemoveThumbnailFile(replaced.lightThumbnail);
  if (record.darkThumbnail != replaced.darkThumbnail) RemoveThumbnailFile(replaced.darkThumbnail);
  WriteFolderRecord(FolderOf(id), record);
  Store(std::move(record));
  Post([id](ProjectStorage& self) { self.ProjectMetadataChanged.Raise(id); });
  return true;
}

bool ProjectStorage::DuplicateProject(const MTProjectID& id, const std::string& title,
                                      DuplicateProjectCallback callback) {
  if (!_open || ConsumeFailure("DuplicateProject")) return false;
  const auto* source = Find(id);
  if (!source) return false;
  MTProjectID copy{Korvane::NewGuidString()};
  if (++_processing[id] == 1)
    Post([id](ProjectStorage& self) { self.ProjectAccessChanged.Raise(id, ProjectAccessMode::ReadOnly, true); });

  // The copy is made in "staging" and renamed into place only after its row commits.
  struct Job {
    fs::path from, to, light, dark, thumbnails;
    std::string copyID;
  };
  Job job{FolderOf(id), _staging / copy.Value, source->Thumbnails().LightPath, source->Thumbnails().DarkPath,
          _thumbnails, copy.Value};
  Korvane::ThreadPool::Shared().Submit([weak = weak_from_this(), job, id, copy, title, callback] {
    DuplicateResult result;
    std::error_code error;
    fs::copy(job.from, job.to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    result.copied = !error && IsDirectory(job.to);
    auto copyThumbnail = [&](const fs::path& from, const char* side, std::string& name) {
      if (from.empty()) return;
      std::string newName = job.copyID + "-" + side + "-" + Korvane::NewGuidString() + ".png";
      if (CopyFileInto(from, job.thumbnails / newName)) name = newName;
    };
    if (result.copied) {
      copyThumbnail(job.light, "light", result.lightThumbnail);
      copyThumbnail(job.dark, "dark", result.darkThumbnail);
    }
    MTAsyncQueue::RunOnUIThread([weak, id, copy, title, result, callback, job] {
      if (auto self = weak.lock()) {
        self->FinishDuplicate(id, copy, title, result, callback);
      } else {
        RemoveQuietly(job.to);
        if (callback) callback(std::nullopt);
      }
    });
  });
  return true;
}

void ProjectStorage::FinishDuplicate(const MTProjectID& source, const MTProjectID& copy, const std::string& title,
                                     DuplicateResult result, const DuplicateProjectCallback& callback) {
  if (--_processing[source] == 0) {
    _processing.erase(source);
    Post([source](ProjectStorage& self) {
      self.ProjectAccessChanged.Raise(source, ProjectAccessMode::ReadWrite, false);
    });
  }
  auto staged = _staging / copy.Value;
  ProjectRecord record;
  record.id = copy;
  record.title = title;
  record.touched = DateTimeOffset::Now();
  record.lightThumbnail = result.lightThumbnail;
  record.darkThumbnail = result.darkThumbnail;
  const auto* original = _open ? Find(source) : nullptr;
  std::optional<std::int64_t> order;
  // The source may have been deleted while it was copied: its copy is then dropped.
  if (result.copied && original) {
    record.owner = original->OwnerID();
    record.version = original->ProjectVersion();
    WriteFolderRecord(staged, record);  // in place of the source's, which the copy took along
    order = _database.Insert(record);
  }
  std::error_code error;
  if (order) {
    fs::rename(staged, FolderOf(copy), error);
    if (error) _database.Delete(copy);
  }
  if (!order || error) {
    RemoveQuietly(staged);
    RemoveThumbnailFiles(record);
    Post([callback](ProjectStorage&) {
      if (callback) callback(std::nullopt);
    });
    return;
  }
  record.order = *order;
  Store(std::move(record));
  Post([copy](ProjectStorage& self) { self.StorageChanged.Raise(ProjectStorageChangeKind::ProjectCreated, copy); });
  Post([copy, callback](ProjectStorage&) {
    if (callback) callback(copy);
  });
}

bool ProjectStorage::AdoptProjectAtPath(const fs::path& folderPath, const MTProjectID& id, const std::string& title,
                                        const std::optional<std::string>& ownerID, DateTimeOffset lastModifiedAt,
                                        std::optional<std::int64_t> version, bool keepFolderInPlace) {
  (void)keepFolderInPlace;  // designs are always taken over where they lie
  if (!_open || !MTProjectStorage::IsPlainFileName(id.Value) || Find(id)) return false;
  auto folder = FolderOf(id);
  std::error_code error;
  if (!IsDirectory(folder) || !fs::equivalent(folderPath, folder, error) || error) return false;
  if (!IsDirectory(folder / kProjectFolderName) && !fs::is_regular_file(folder / MTProjectVersion::kDocumentFileName, error))
    return false;
  ProjectRecord record;
  record.id = id;
  record.title = title;
  record.owner = ownerID;
  record.touched = lastModifiedAt;
  record.version = version;
  auto order = _database.Insert(record);
  if (!order) return false;
  record.order = *order;
  WriteFolderRecord(folder, record);
  Store(std::move(record));
  Post([id](ProjectStorage& self) { self.StorageChanged.Raise(ProjectStorageChangeKind::ProjectCreated, id); });
  return true;
}

std::shared_ptr<IMTProjectAccessToken> ProjectStorage::BeginAccessingProject(const MTProjectID& id, bool readOnly) {
  if (!_open || !Find(id)) return nullptr;
  auto& tokens = _tokens[id];
  std::erase_if(tokens, [](const auto& weak) {
    auto token = weak.lock();
    return !token || !token->IsValid();
  });
  if (!readOnly)
    for (const auto& weak : tokens)
      if (!weak.lock()->IsReadOnly()) return nullptr;  // one writer at a time
  auto token = std::make_shared<ProjectAccessToken>(id, readOnly);
  tokens.push_back(token);
  return token;
}

bool ProjectStorage::CanAccessProject(const MTProjectID& id, bool readOnly) {
  if (!_open || !Find(id)) return false;
  if (readOnly) return true;
  auto tokens = _tokens.find(id);
  if (tokens == _tokens.end()) return true;
  return std::none_of(tokens->second.begin(), tokens->second.end(), [](const auto& weak) {
    auto token = weak.lock();
    return token && token->IsValid() && !token->IsReadOnly();
  });
}

std::optional<std::vector<MTProjectID>> ProjectStorage::CreatePlaceholders(
    const std::vector<MTRemoteProjectPlaceholder>& placeholders) {
  if (!_open) return std::nullopt;
  std::vector<ProjectRecord> records(placeholders.size());
  for (std::size_t i = 0; i < placeholders.size(); ++i) {
    const auto& placeholder = placeholders[i];
    auto& record = records[i];
    record.id.Value = Korvane::NewGuidString();
    record.title = placeholder.Title;
    record.owner = placeholder.OwnerID;
    record.touched = placeholder.LastModifiedAt;
    record.remoteId = placeholder.RemoteID.Value;
    record.remoteVersion = placeholder.RemoteVersion;
    record.remoteRevision = placeholder.RemoteRevision;
    record.remoteModifiedAt = placeholder.LastModifiedAt;
    record.remoteTitle = placeholder.Title;
    record.missingContent = true;
  }
  // The folders first, empty: a crash before the rows commit leaves folders without record
  // or document, which no start takes for a design.
  std::vector<fs::path> made;
  auto undo = [&] {
    for (const auto& folder : made) RemoveQuietly(folder);
    return std::nullopt;
  };
  for (const auto& record : records) {
    std::error_code error;
    if (!fs::create_directory(FolderOf(record.id), error)) return undo();
    made.push_back(FolderOf(record.id));
  }
  if (!_database.InsertAll(records)) return undo();
  std::vector<MTProjectID> ids;
  ids.reserve(records.size());
  // No folder record: an index made afresh drops designs without a document, placeholders with
  // them; the record comes with the content.
  for (auto& record : records) {
    ids.push_back(record.id);
    Store(std::move(record));
  }
  for (const auto& id : ids)
    Post([id](ProjectStorage& self) { self.StorageChanged.Raise(ProjectStorageChangeKind::ProjectCreated, id); });
  return ids;
}

bool ProjectStorage::MarkUploaded(const MTProjectID& id, const MTRemoteProjectID& remoteID, std::int64_t version,
                                  const std::string& revision, std::int64_t changeSeq) {
  return Change(id, [&](ProjectRecord& record) {
    record.remoteId = remoteID.Value;
    record.baseVersion = record.remoteVersion = version;
    record.remoteRevision = revision;
    record.remoteModifiedAt.reset();
    record.remoteTitle.reset();
    // An edit made while the upload ran stays a local change.
    if (record.localChangeSeq == changeSeq) record.hasLocalChange = false;
  });
}

bool ProjectStorage::SetRemoteVersion(const MTProjectID& id, std::int64_t version, const std::string& revision,
                                      std::optional<Korvane::DateTimeOffset> modifiedAt, std::optional<std::string> title) {
  return Change(id, [&](ProjectRecord& record) {
    record.remoteVersion = version;
    record.remoteRevision = revision;
    record.remoteModifiedAt = modifiedAt;
    record.remoteTitle = std::move(title);
  });
}

bool ProjectStorage::ForgetRemote(const MTProjectID& id) {
  return Change(id, [](ProjectRecord& record) {
    record.remoteId.reset();
    record.baseVersion.reset();
    record.remoteVersion.reset();
    record.remoteRevision.clear();
    record.remoteModifiedAt.reset();
    record.remoteTitle.reset();
    // What was kept is now a design of this home only, with everything in it still to upload.
    MarkLocalChange(record);
  });
}

std::optional<fs::path> ProjectStorage::CreateStagingFolder() {
  if (!_open) return std::nullopt;
  auto folder = _staging / ("sync-" + Korvane::NewGuidString());
  std::error_code error;
  if (!fs::create_directory(folder, error)) return std::nullopt;
  return folder;
}

bool ProjectStorage::ReplaceContent(const MTProjectID& id, const fs::path& stagedFolder, const std::string& title,
                                    std::int64_t version, const std::string& revision) {
  const auto* current = _open ? Find(id) : nullptr;
  if (!current || !CanAccessProject(id, false)) return false;
  // Only a folder this storage staged, and not a link to one.
  if (stagedFolder.parent_path() != _staging || !MTProjectStorage::IsPlainFileName(stagedFolder.filename().string()) ||
      !IsRealFolder(stagedFolder))
    return false;
  ProjectRecord record = current->Record();
  record.title = title;
  record.baseVersion = record.remoteVersion = version;
  record.remoteRevision = revision;
  record.remoteTitle.reset();
  record.missingContent = false;
  record.hasLocalChange = false;
  record.touched = DateTimeOffset::Now();
  auto folder = FolderOf(id);
  auto aside = _trash / (id.Value + "." + Korvane::NewGuidString());
  std::error_code error;
  const bool hadFolder = Exists(folder);
  if (hadFolder) fs::rename(folder, aside, error);
  if (error) return false;
  fs::rename(stagedFolder, folder, error);
  if (error || !_database.Update(record)) {
    std::error_code ignored;
    if (!error) fs::rename(folder, stagedFolder, ignored);
    if (hadFolder) fs::rename(aside, folder, ignored);
    return false;
  }
  RemoveQuietly(aside);
  InvalidateTokens(id);  // readers held the old content
  WriteFolderRecord(folder, record);
  Store(std::move(record));
  Post([id](ProjectStorage& self) { self.ProjectMetadataChanged.Raise(id); });
  return true;
}

std::optional<std::int64_t> ProjectStorage::GetSyncCursor(const std::string& userID) {
  return _open ? _database.SyncCursor(userID) : std::nullopt;
}

bool ProjectStorage::SetSyncCursor(const std::string& userID, std::int64_t cursor) {
  return _open && _database.SetSyncCursor(userID, cursor);
}

std::vector<MTSyncTombstone> ProjectStorage::GetSyncTombstones() {
  std::vector<MTSyncTombstone> tombstones;
  if (!_open) return tombstones;
  for (auto& record : _database.SyncTombstones().value_or(std::vector<SyncTombstoneRecord>{}))
    tombstones.push_back({MTRemoteProjectID{record.remoteId}, record.baseVersion, record.owner});
  return tombstones;
}

bool ProjectStorage::ForgetSyncTombstone(const MTRemoteProjectID& remoteID) {
  return _open && _database.ForgetSyncTombstone(remoteID.Value);
}

#if KORVANE_INTERNAL_BUILD
std::vector<MTProjectID> ProjectStorage::CreateProjects(std::size_t count, const std::string& ownerID,
                                                        const std::string& titlePrefix) {
  std::vector<ProjectRecord> records(count);
  auto start = DateTimeOffset::Now().ToUnixMilliseconds() - static_cast<std::int64_t>(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto& record = records[i];
    record.id.Value = Korvane::NewGuidString();
    record.title = titlePrefix + std::to_string(i);
    record.owner = ownerID;
    record.touched = DateTimeOffset::FromUnixMilliseconds(start + static_cast<std::int64_t>(i));
    std::error_code error;
    fs::create_directory(FolderOf(record.id), error);
  }
  std::vector<MTProjectID> ids;
  if (!_open || !_database.InsertAll(records)) return ids;
  for (auto& record : records) {
    ids.push_back(record.id);
    Store(std::move(record));
  }
  return ids;
}
#endif

std::mutex gInstanceMutex;
std::shared_ptr<ProjectStorage> gInstance;

}  // namespace

bool MTProjectStorage::IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

ProjectStorageInitializeResult MTProjectStorage::Configure(const fs::path& projectsRoot, const fs::path& supportFolder) {
  std::lock_guard lock(gInstanceMutex);
  if (gInstance) return ProjectStorageInitializeResult::AlreadyInitialized;
  auto storage = std::make_shared<ProjectStorage>(projectsRoot, supportFolder);
  auto result = storage->Open();
  if (result == ProjectStorageInitializeResult::Success || result == ProjectStorageInitializeResult::SuccessAfterDatabaseReset)
    gInstance = std::move(storage);
  return result;
}

std::shared_ptr<IMTProjectStorage> MTProjectStorage::Instance() {
  std::lock_guard lock(gInstanceMutex);
  return gInstance;
}

void MTProjectStorage::Reset() {
  std::shared_ptr<ProjectStorage> storage;
  {
    std::lock_guard lock(gInstanceMutex);
    storage = std::move(gInstance);
  }
  if (storage) storage->Close();
}

#if KORVANE_INTERNAL_BUILD
void MTProjectStorage_TestBackdoor::FailNextCall(std::string_view operation) {
  std::lock_guard lock(gFailuresMutex);
  gFailures.emplace(operation);
}

void MTProjectStorage_TestBackdoor::Reset() {
  std::lock_guard lock(gFailuresMutex);
  gFailures.clear();
}

std::vector<MTProjectID> MTProjectStorage_TestBackdoor::CreateProjectsForTesting(std::size_t count,
                                                                               const std::string& ownerID,
                                                                               const std::string& titlePrefix) {
  std::shared_ptr<ProjectStorage> storage;
  {
    std::lock_guard lock(gInstanceMutex);
    storage = gInstance;
  }
  return storage ? storage->CreateProjects(count, ownerID, titlePrefix) : std::vector<MTProjectID>{};
}

std::shared_ptr<IMTProjectStorage> MTProjectStorage_TestBackdoor::OpenSeparateForTesting(const fs::path& projectsRoot,
                                                                                        const fs::path& supportFolder) {
  auto storage = std::make_shared<ProjectStorage>(projectsRoot, supportFolder);
  auto result = storage->Open();
  if (result != ProjectStorageInitializeResult::Success && result != ProjectStorageInitializeResult::SuccessAfterDatabaseReset)
    return nullptr;
  return storage;
}
#endif

}  // namespace ModelCore
