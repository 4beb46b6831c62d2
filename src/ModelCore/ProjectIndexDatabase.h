#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Core/DateTimeOffset.h"
#include "ModelCore/MTProjectID.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ModelCore {

// One design's row in the index.
struct ProjectRecord {
  std::int64_t order = 0;  // the row id: the storage lists designs in this order
  MTProjectID id;
  std::string title;
  std::optional<std::string> owner;
  Korvane::DateTimeOffset touched;
  std::optional<std::int64_t> version;
  bool temporary = false;
  std::string lightThumbnail;  // file names in the thumbnails folder, empty for none
  std::string darkThumbnail;
  // Made, but its document may not be written yet: the next start drops it if it has none.
  bool documentPending = false;
  // Changed here since the last upload; the counter grows with every change.
  bool hasLocalChange = false;
  std::int64_t localChangeSeq = 0;
  // Sync: the design's id on the service, the service's version its content is based on, the
  // newest version the service is known to have and that version's content revision.
  std::optional<std::string> remoteId;
  std::optional<std::int64_t> baseVersion;
  std::optional<std::int64_t> remoteVersion;
  std::string remoteRevision;
  // When the service last changed that newest version; none when it did not say.
  std::optional<Korvane::DateTimeOffset> remoteModifiedAt;
  // That newest version's title; none when the service did not say.
  std::optional<std::string> remoteTitle;
  // A design known from the service whose content has not been downloaded yet.
  bool missingContent = false;
};

// A synced design deleted here, whose deletion the service has still to hear of.
struct SyncTombstoneRecord {
  std::string remoteId;
  std::int64_t baseVersion = 0;
  std::optional<std::string> owner;
};

// The project storage's index: one SQLite row per design. Every write is its own transaction
// and is on disk when it returns.
class ProjectIndexDatabase {
public:
  enum class OpenStatus { Opened, OpenedAfterReset, Failed };

  ProjectIndexDatabase() = default;
  ~ProjectIndexDatabase();
  ProjectIndexDatabase(const ProjectIndexDatabase&) = delete;
  ProjectIndexDatabase& operator=(const ProjectIndexDatabase&) = delete;

  // Opens or creates the database and reads every row, in storage order, into `records`. The
  // file is checked on a second connection while the rows are read; a damaged one is kept aside
  // and replaced by a fresh one, whose rows (none) are read instead. Failed when the database
  // cannot be opened or its rows not read.
  OpenStatus Open(const std::filesystem::path& path, std::vector<ProjectRecord>& records);
  void Close();

  // Every row in storage order; none when the database cannot be read.
  std::optional<std::vector<ProjectRecord>> LoadAll();

  // Answers the new row's order, or none.
  std::optional<std::int64_t> Insert(const ProjectRecord& record);
  bool Update(const ProjectRecord& record);
  bool Delete(const MTProjectID& id);
  // Several rows in one transaction; sets each record's order.
  bool InsertAll(std::vector<ProjectRecord>& records);
  // Several rows in one transaction.
  bool UpdateAll(const std::vector<ProjectRecord>& records);
  // Several rows in one transaction.
  bool DeleteAll(const std::vector<MTProjectID>& ids);
  bool AssignOwnerToUnlinked(const std::string& ownerID);

  // Where the last listing of the user's synced designs ended; 0 before the first.
  std::optional<std::int64_t> SyncCursor(const std::string& userID);
  bool SetSyncCursor(const std::string& userID, std::int64_t cursor);
  std::optional<std::vector<SyncTombstoneRecord>> SyncTombstones();
  // Deletes the row and keeps its tombstone, in one transaction.
  bool DeleteWithTombstone(const MTProjectID& id, const SyncTombstoneRecord& tombstone);
  bool ForgetSyncTombstone(const std::string& remoteId);

private:
  bool Prepare();
  // Brings an index of an older version to this one's schema, in one transaction.
  bool Migrate();
  bool Exec(const char* sql);
  bool InTransaction(const std::function<bool()>& steps);

  std::filesystem::path _path;
  sqlite3* _db = nullptr;
  sqlite3_stmt* _insert = nullptr;
  sqlite3_stmt* _update = nullptr;
  sqlite3_stmt* _delete = nullptr;
  sqlite3_stmt* _assign = nullptr;
};

}  // namespace ModelCore
