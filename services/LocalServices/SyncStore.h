#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace Korvane::LocalServices {

// One synced design as the service keeps it; a deleted one stays as a tombstone.
struct SyncDesign {
  std::string RemoteId;
  std::string LocalId;
  std::int64_t Version = 0;
  std::string Title;
  bool Deleted = false;
  std::int64_t Cursor = 0;  // the position of its last change in the user's change list
  std::int64_t UpdatedAt = 0;
  // The current revision: its content archive and thumbnails, each a blob named by its SHA-256
  // (empty: none yet).
  std::string ContentSha256;
  std::int64_t ContentSize = 0;
  std::string LightThumbnail;
  std::string DarkThumbnail;
};

// What a commit changes besides the title; an empty field keeps the current one.
struct SyncRevision {
  std::string ContentSha256;
  std::string LightThumbnail;
  std::string DarkThumbnail;
};

// An upload in parts, open until it completes or its hour is up.
struct SyncUpload {
  std::string Id;
  std::int64_t Size = 0;
  std::string Sha256;
  std::int64_t PartsReceived = 0;
};

enum class UploadRefusal {
  TooLarge,       // the archive is over its limit
  QuotaExceeded,  // the user's blobs would pass theirs
  TooMany,        // the user has as many uploads open as allowed
  NotFound,       // no such open upload of the user
  OutOfOrder,     // not the next part, or a part of the wrong size
  Mismatch,       // the bytes are not the size and hash announced
  StorageFailed,  // the disk refused (full)
};

enum class SyncRefusal { NotFound, VersionConflict };

enum class BlobDiscard { Removed, NotFound, InUse };

struct SyncConflict {
  SyncRefusal Reason = SyncRefusal::NotFound;
  std::optional<SyncDesign> Current;  // the entry as it stands, for a version conflict
};

// The synced designs of every user, in the service's database. Thread-safe; a commit happens
// only on the version it was based on, in one transaction.
class SyncStore {
public:
  using Clock = std::function<std::int64_t()>;
  static constexpr std::size_t kMaxListLimit = 1000;
  static constexpr std::int64_t kPartSize = 8 * 1024 * 1024;
  static constexpr std::int64_t kMaxArchiveSize = 256 * 1024 * 1024;
  static constexpr std::int64_t kMaxThumbnailSize = 2 * 1024 * 1024;
  static constexpr std::int64_t kMaxUserBytes = 4LL * 1024 * 1024 * 1024;
  static constexpr std::size_t kMaxOpenUploads = 8;
  static constexpr std::int64_t kUploadLifetime = 60 * 60;  // seconds

  // Opens the tables in the database file; blobs live in `blobRoot`/<user>/, at most `maxUserBytes`
  // of them (open uploads counted whole) a user. Throws std::runtime_error.
  SyncStore(const std::filesystem::path& file, const std::filesystem::path& blobRoot, Clock clock,
            std::int64_t maxUserBytes = kMaxUserBytes);
  ~SyncStore();
  SyncStore(const SyncStore&) = delete;
  SyncStore& operator=(const SyncStore&) = delete;

  // At version 0; the same local id of the same user answers the same entry.
  SyncDesign Create(std::int64_t userId, const std::string& localId);
  // The user's changes after `cursor`, oldest first, tombstones too.
  std::vector<SyncDesign> ChangesSince(std::int64_t userId, std::int64_t cursor, std::size_t limit);
  // The blobs the revision names must be the user's (BlobSize).
  std::variant<SyncDesign, SyncConflict> Commit(std::int64_t userId, const std::string& remoteId,
                                                std::int64_t baseVersion, const std::string& title,
                                                const SyncRevision& revision = {});
  std::variant<SyncDesign, SyncConflict> Delete(std::int64_t userId, const std::string& remoteId, std::int64_t baseVersion);
  // The user's design as it stands (tombstones too).
  std::optional<SyncDesign> Get(std::int64_t userId, const std::string& remoteId);

  // `sha256` is 64 lower-case hex digits (the caller checks).
  std::variant<SyncUpload, UploadRefusal> BeginUpload(std::int64_t userId, std::int64_t size, const std::string& sha256);
  std::optional<UploadRefusal> PutPart(std::int64_t userId, const std::string& uploadId, std::int64_t part,
                                       std::string_view bytes);
  // Checks size and hash and keeps the bytes as the user's blob; answers its SHA-256.
  std::variant<std::string, UploadRefusal> CompleteUpload(std::int64_t userId, const std::string& uploadId);
  // An open upload of the user dropped with its parts; false when the user has no such upload.
  bool DiscardUpload(std::int64_t userId, const std::string& uploadId);
  // A blob of the user's that no design's current revision names, removed (`sha256` checked by
  // the caller). A named one stays: a design's revision is never left without its bytes.
  BlobDiscard DiscardBlob(std::int64_t userId, const std::string& sha256);
  std::optional<std::int64_t> BlobSize(std::int64_t userId, const std::string& sha256);
  // The blob's file, for a reader that copies it whole; none when the user has no such blob.
  std::optional<std::filesystem::path> BlobFile(std::int64_t userId, const std::string& sha256);
  // Part `part` (kPartSize bytes, the last one shorter) of the blob; none past its end.
  std::optional<std::string> ReadBlobPart(std::int64_t userId, const std::string& sha256, std::int64_t part);

private:
  std::optional<SyncDesign> Find(std::int64_t userId, const std::string& remoteId);
  std::variant<SyncDesign, SyncConflict> Change(std::int64_t userId, const std::string& remoteId,
                                                std::int64_t baseVersion, const std::optional<std::string>& title,
                                                const SyncRevision& revision);
  void Execute(const char* sql);
  std::filesystem::path UserFolder(std::int64_t userId) const;
  void DropExpiredUploads(std::int64_t userId);
  std::int64_t UserBytes(std::int64_t userId);

  std::filesystem::path _blobRoot;
  Clock _clock;
  std::int64_t _maxUserBytes;
  sqlite3* _db = nullptr;
  std::mutex _mutex;
};

}  // namespace Korvane::LocalServices
