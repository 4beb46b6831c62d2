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
};

enum class SyncRefusal { NotFound, VersionConflict };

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

  // Opens the tables in the database file. Throws std::runtime_error.
  SyncStore(const std::filesystem::path& file, Clock clock);
  ~SyncStore();
  SyncStore(const SyncStore&) = delete;
  SyncStore& operator=(const SyncStore&) = delete;

  // At version 0; the same local id of the same user answers the same entry.
  SyncDesign Create(std::int64_t userId, const std::string& localId);
  // The user's changes after `cursor`, oldest first, tombstones too.
  std::vector<SyncDesign> ChangesSince(std::int64_t userId, std::int64_t cursor, std::size_t limit);
  std::variant<SyncDesign, SyncConflict> Commit(std::int64_t userId, const std::string& remoteId,
                                                std::int64_t baseVersion, const std::string& title);
  std::variant<SyncDesign, SyncConflict> Delete(std::int64_t userId, const std::string& remoteId, std::int64_t baseVersion);

private:
  std::optional<SyncDesign> Find(std::int64_t userId, const std::string& remoteId);
  std::variant<SyncDesign, SyncConflict> Change(std::int64_t userId, const std::string& remoteId,
                                                std::int64_t baseVersion, const std::optional<std::string>& title);
  void Execute(const char* sql);

  Clock _clock;
  sqlite3* _db = nullptr;
  std::mutex _mutex;
};

}  // namespace Korvane::LocalServices
