#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Core/DateTimeOffset.h"
#include "Core/Event.h"
#include "ModelCore/MTProjectID.h"
#include "ModelCore/MTRemoteProjectID.h"

namespace ModelCore {

enum class ProjectStorageInitializeResult : std::int32_t {
  Success = 0,
  SuccessAfterDatabaseReset = 1,  // the index was damaged: kept aside, a fresh one is used
  AlreadyInitialized = 2,
  FilesystemError = 3,
  DatabaseError = 4,
  DiskFull = 5,  // not usable: the disk that holds it has no space left
};

enum class ProjectStorageChangeKind : std::int32_t {
  ProjectCreated = 0,
  ProjectDeleted = 1,
};

enum class ProjectAccessMode : std::int32_t {
  ReadOnly = 0,
  ReadWrite = 1,
};

// Image files the storage keeps for a design; either may be empty.
struct MTProjectThumbnails {
  std::string LightPath;
  std::string DarkPath;
};

// One design as the storage lists it: a snapshot, not updated later.
class IMTProjectMetadata {
public:
  virtual ~IMTProjectMetadata() = default;
  virtual const MTProjectID& ProjectID() const = 0;
  virtual const std::string& Title() const = 0;
  virtual const std::optional<std::string>& OwnerID() const = 0;
  virtual Korvane::DateTimeOffset LastTouchedAt() const = 0;
  virtual std::optional<std::int64_t> ProjectVersion() const = 0;
  virtual const MTProjectThumbnails& Thumbnails() const = 0;
  virtual bool IsTemporary() const = 0;
  // Edited or renamed here since its last upload.
  virtual bool HasLocalChange() const = 0;
  // Grows with every local change; an upload clears the change only if none came after it.
  virtual std::int64_t LocalChangeSeq() const = 0;
  // Sync: the design's id on the service (none before its first upload), the service's version
  // its content here is based on, and the newest version the service is known to have with that
  // version's content revision.
  virtual std::optional<MTRemoteProjectID> RemoteProjectID() const = 0;
  virtual std::optional<std::int64_t> BaseRemoteVersion() const = 0;
  virtual std::optional<std::int64_t> RemoteVersion() const = 0;
  virtual const std::string& RemoteRevision() const = 0;
  // When the service last changed that newest version; none when it did not say.
  virtual std::optional<Korvane::DateTimeOffset> RemoteModifiedAt() const = 0;
  // That newest version's title; none when the service did not say.
  virtual const std::optional<std::string>& RemoteTitle() const = 0;
  // Known from the service, its content not downloaded yet.
  virtual bool IsContentMissing() const = 0;
};

// A design the service has and this storage does not, kept as a placeholder until it downloads.
struct MTRemoteProjectPlaceholder {
  MTRemoteProjectID RemoteID;
  std::string Title;
  std::string OwnerID;
  Korvane::DateTimeOffset LastModifiedAt;
  std::int64_t RemoteVersion = 0;
  std::string RemoteRevision;
};

// A synced design deleted here whose deletion the service has still to hear of.
struct MTSyncTombstone {
  MTRemoteProjectID RemoteID;
  std::int64_t BaseVersion = 0;
  std::optional<std::string> OwnerID;
};

// Access to one design. A design has at most one valid read-write token at a time.
class IMTProjectAccessToken {
public:
  virtual ~IMTProjectAccessToken() = default;
  virtual MTProjectID ProjectID() const = 0;
  virtual bool IsReadOnly() const = 0;
  virtual bool IsValid() const = 0;
  virtual void RelaxAccessModeToReadOnly() = 0;
  virtual void Invalidate() = 0;
};

using MTProjectMetadataList = std::vector<std::shared_ptr<const IMTProjectMetadata>>;
// Receives the copy's id, or none when the copy failed.
using DuplicateProjectCallback = std::function<void(std::optional<MTProjectID>)>;

// The component's store of designs: one folder per design below the projects root, an index
// database in the support folder. Called on the UI thread; its events and callbacks arrive
// there through MTAsyncQueue, after the call that caused them has returned.
class IMTProjectStorage {
public:
  virtual ~IMTProjectStorage() = default;

  virtual bool DeleteTempProjects() = 0;
  // Gives every design without owner to the user.
  virtual bool AssignUnlinkedProjects(const std::string& userID) = 0;

  virtual std::optional<MTProjectMetadataList> GetAllProjects() = 0;
  virtual std::optional<std::vector<MTProjectID>> GetAllProjectIDs() = 0;
  virtual std::shared_ptr<const IMTProjectMetadata> GetProject(const MTProjectID& id) = 0;
  // True while the design is being copied.
  virtual bool IsProjectProcessing(const MTProjectID& id) = 0;

  // The new design's folder is the projects root combined with its id.
  virtual std::optional<MTProjectID> CreateProject(const std::string& ownerID) = 0;
  virtual std::optional<MTProjectID> CreateUnlinkedProject(bool isTemporary) = 0;

  virtual void SetLastModifiedAt(const MTProjectID& id, Korvane::DateTimeOffset time) = 0;
  virtual bool RenameProject(const MTProjectID& id, const std::string& title) = 0;
  virtual void DeleteProject(const MTProjectID& id) = 0;
  // Marks the design as changed now, and changed locally since its last upload.
  virtual void UpdateChangedProject(const MTProjectID& id) = 0;
  virtual void SetProjectVersion(const MTProjectID& id, std::optional<std::int64_t> version) = 0;
  // Keeps copies of both image files; an empty path keeps that side as it is.
  virtual bool SetThumbnails(const MTProjectID& id, const std::string& lightPath, const std::string& darkPath) = 0;

  // Starts copying the design; answers whether the copy started. The callback follows.
  virtual bool DuplicateProject(const MTProjectID& id, const std::string& title, DuplicateProjectCallback callback) = 0;

  // Takes over a legacy design folder in place: `folderPath` must be the projects root combined
  // with `id` and hold a "project" folder or a "workspace" file.
  virtual bool AdoptProjectAtPath(const std::filesystem::path& folderPath, const MTProjectID& id,
                                  const std::string& title, const std::optional<std::string>& ownerID,
                                  Korvane::DateTimeOffset lastModifiedAt, std::optional<std::int64_t> version,
                                  bool keepFolderInPlace) = 0;

  virtual std::shared_ptr<IMTProjectAccessToken> BeginAccessingProject(const MTProjectID& id, bool readOnly) = 0;
  // The design's folder: the projects root combined with its id.
  virtual std::filesystem::path ProjectFolder(const MTProjectID& id) const = 0;
  // Whether BeginAccessingProject would grant that access now.
  virtual bool CanAccessProject(const MTProjectID& id, bool readOnly) = 0;

  // ---- Sync ----
  // Adds the placeholders in one transaction, each with an empty folder; answers their ids in
  // order, or none (and adds nothing).
  virtual std::optional<std::vector<MTProjectID>> CreatePlaceholders(
      const std::vector<MTRemoteProjectPlaceholder>& placeholders) = 0;
  // The design's content as of `changeSeq` is the service's `version`: its base and remote
  // versions become `version`, and the local change is cleared unless a change came after.
  virtual bool MarkUploaded(const MTProjectID& id, const MTRemoteProjectID& remoteID, std::int64_t version,
                            const std::string& revision, std::int64_t changeSeq) = 0;
  // The design is on the service as `remoteID`, its versions not known yet.
  virtual bool LinkRemote(const MTProjectID& id, const MTRemoteProjectID& remoteID) = 0;
  // The service has a newer version than the one the content here is based on.
  virtual bool SetRemoteVersion(const MTProjectID& id, std::int64_t version, const std::string& revision,
                                std::optional<Korvane::DateTimeOffset> modifiedAt = std::nullopt,
                                std::optional<std::string> title = std::nullopt) = 0;
  // The service no longer has the design: it stays here as a design never uploaded.
  virtual bool ForgetRemote(const MTProjectID& id) = 0;
  // A fresh empty folder in the storage's staging folder, for content to go in through ReplaceContent.
  virtual std::optional<std::filesystem::path> CreateStagingFolder() = 0;
  // Swaps the design's content for the staged folder (made by CreateStagingFolder), which it
  // moves: the design is then the service's `version`, titled `title`, without local change.
  // Refused while a writable token is held, or for a folder from elsewhere; the old content
  // stays on any failure.
  virtual bool ReplaceContent(const MTProjectID& id, const std::filesystem::path& stagedFolder,
                              const std::string& title, std::int64_t version, const std::string& revision) = 0;
  // Where the last listing of the user's synced designs ended: 0 before the first.
  virtual std::optional<std::int64_t> GetSyncCursor(const std::string& userID) = 0;
  virtual bool SetSyncCursor(const std::string& userID, std::int64_t cursor) = 0;
  // Deleting a design that has a remote id keeps a tombstone until ForgetSyncTombstone.
  virtual std::vector<MTSyncTombstone> GetSyncTombstones() = 0;
  virtual bool ForgetSyncTombstone(const MTRemoteProjectID& remoteID) = 0;

  Korvane::Event<ProjectStorageChangeKind, MTProjectID> StorageChanged;
  Korvane::Event<MTProjectID> ProjectMetadataChanged;
  // The flag is true while the design is being processed (copied).
  Korvane::Event<MTProjectID, ProjectAccessMode, bool> ProjectAccessChanged;
};

class MTProjectStorage {
public:
  // The index database and the storage's working folders below the support folder.
  static constexpr const char* kDatabaseFileName = "projects.db";
  static constexpr const char* kThumbnailsFolderName = "thumbnails";
  static constexpr const char* kStagingFolderName = "staging";
  static constexpr const char* kTrashFolderName = "trash";
  // Held by every running instance; the one that starts alone clears what crashes left.
  static constexpr const char* kLockFileName = "lock";

  // A name the storage joins to one of its folders: one plain file or folder name, nothing that
  // climbs out ("..") or goes down.
  static bool IsPlainFileName(std::string_view name);

  // Once, before any other call. Finishes or drops what a crash left half done (unless another
  // instance has the storage open): copies, deleted folders, stray thumbnails, and designs whose
  // document was never written. An index made afresh takes back the designs from their records.
  static ProjectStorageInitializeResult Configure(const std::filesystem::path& projectsRoot,
                                                  const std::filesystem::path& supportFolder);
  // The configured storage, or null.
  static std::shared_ptr<IMTProjectStorage> Instance();
  // Back to unconfigured; every token is invalidated.
  static void Reset();
};

#if KORVANE_INTERNAL_BUILD
// Makes failures reachable that a working disk never shows.
class MTProjectStorage_TestBackdoor {
public:
  // The next call of the named operation ("DeleteTempProjects", "AssignUnlinkedProjects",
  // "DuplicateProject", "SetThumbnails") fails.
  static void FailNextCall(std::string_view operation);
  // Forgets the failures asked for.
  static void Reset();
  // Adds `count` designs of `ownerID` (titled `titlePrefix` + number, each a millisecond newer
  // than the one before) in one transaction and without events, for large fixtures.
  static std::vector<MTProjectID> CreateProjectsForTesting(std::size_t count, const std::string& ownerID,
                                                           const std::string& titlePrefix);
  // A storage of its own over the two folders, beside the configured one (a second home in one
  // process); null when it does not open.
  static std::shared_ptr<IMTProjectStorage> OpenSeparateForTesting(const std::filesystem::path& projectsRoot,
                                                                   const std::filesystem::path& supportFolder);
};
#endif

}  // namespace ModelCore
