#include "SyncStore.h"

#include <stdexcept>

#include "Crypto.h"
#include "Sqlite.h"

namespace Korvane::LocalServices {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS sync_designs(
  remote_id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL,
  local_id TEXT NOT NULL,
  version INTEGER NOT NULL,
  title TEXT NOT NULL,
  deleted INTEGER NOT NULL DEFAULT 0,
  cursor INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  UNIQUE(user_id, local_id));
CREATE INDEX IF NOT EXISTS sync_designs_changes ON sync_designs(user_id, cursor);
)sql";

constexpr const char* kColumns = "remote_id, local_id, version, title, deleted, cursor, updated_at";

using Sqlite::Statement;
using Sqlite::Transaction;

SyncDesign DesignOfRow(const Statement& row) {
  return {row.Text(0), row.Text(1), row.Int(2), row.Text(3), row.Int(4) != 0, row.Int(5), row.Int(6)};
}

std::int64_t NextCursor(sqlite3* db, std::int64_t userId) {
  Statement select(db, "SELECT COALESCE(MAX(cursor), 0) + 1 FROM sync_designs WHERE user_id = ?");
  select.Bind(1, userId);
  select.Step();
  return select.Int(0);
}

}  // namespace

SyncStore::SyncStore(const std::filesystem::path& file, Clock clock) : _clock(std::move(clock)) {
  _db = Sqlite::Open(file);
  try {
    Execute(kSchema);
  } catch (...) {
    sqlite3_close(_db);
    throw;
  }
}

SyncStore::~SyncStore() { sqlite3_close(_db); }

void SyncStore::Execute(const char* sql) { Sqlite::Execute(_db, sql); }

std::optional<SyncDesign> SyncStore::Find(std::int64_t userId, const std::string& remoteId) {
  const std::string sql = std::string("SELECT ") + kColumns + " FROM sync_designs WHERE user_id = ? AND remote_id = ?";
  Statement select(_db, sql.c_str());
  select.Bind(1, userId).Bind(2, remoteId);
  if (!select.Step()) return std::nullopt;
  return DesignOfRow(select);
}

SyncDesign SyncStore::Create(std::int64_t userId, const std::string& localId) {
  std::lock_guard lock(_mutex);
  Transaction transaction(_db);
  {
    const std::string sql = std::string("SELECT ") + kColumns + " FROM sync_designs WHERE user_id = ? AND local_id = ?";
    Statement select(_db, sql.c_str());
    select.Bind(1, userId).Bind(2, localId);
    if (select.Step()) return DesignOfRow(select);
  }
  SyncDesign design{RandomToken(16), localId, 0, std::string(), false, NextCursor(_db, userId), _clock()};
  Statement insert(_db,
                   "INSERT INTO sync_designs(remote_id, user_id, local_id, version, title, deleted, cursor, updated_at)"
                   " VALUES(?, ?, ?, 0, '', 0, ?, ?)");
  insert.Bind(1, design.RemoteId).Bind(2, userId).Bind(3, localId).Bind(4, design.Cursor).Bind(5, design.UpdatedAt);
  insert.Step();
  transaction.Commit();
  return design;
}

std::vector<SyncDesign> SyncStore::ChangesSince(std::int64_t userId, std::int64_t cursor, std::size_t limit) {
  std::lock_guard lock(_mutex);
  const std::string sql =
      std::string("SELECT ") + kColumns + " FROM sync_designs WHERE user_id = ? AND cursor > ? ORDER BY cursor LIMIT ?";
  Statement select(_db, sql.c_str());
  select.Bind(1, userId).Bind(2, cursor).Bind(3, static_cast<std::int64_t>(std::min(limit, kMaxListLimit)));
  std::vector<SyncDesign> designs;
  while (select.Step()) designs.push_back(DesignOfRow(select));
  return designs;
}

std::variant<SyncDesign, SyncConflict> SyncStore::Change(std::int64_t userId, const std::string& remoteId,
                                                         std::int64_t baseVersion, const std::optional<std::string>& title) {
  std::lock_guard lock(_mutex);
  Transaction transaction(_db);
  auto current = Find(userId, remoteId);
  if (!current || current->Deleted) return SyncConflict{SyncRefusal::NotFound, std::nullopt};
  if (current->Version != baseVersion) return SyncConflict{SyncRefusal::VersionConflict, current};
  SyncDesign next = *current;
  next.Version = baseVersion + 1;
  next.Cursor = NextCursor(_db, userId);
  next.UpdatedAt = _clock();
  if (title) next.Title = *title;
  else next.Deleted = true;
  Statement update(_db,
                   "UPDATE sync_designs SET version = ?, title = ?, deleted = ?, cursor = ?, updated_at = ?"
                   " WHERE user_id = ? AND remote_id = ? AND version = ?");
  update.Bind(1, next.Version).Bind(2, next.Title).Bind(3, next.Deleted ? 1 : 0).Bind(4, next.Cursor);
  update.Bind(5, next.UpdatedAt).Bind(6, userId).Bind(7, remoteId).Bind(8, baseVersion);
  update.Step();
  transaction.Commit();
  return next;
}

std::variant<SyncDesign, SyncConflict> SyncStore::Commit(std::int64_t userId, const std::string& remoteId,
                                                         std::int64_t baseVersion, const std::string& title) {
  return Change(userId, remoteId, baseVersion, title);
}

std::variant<SyncDesign, SyncConflict> SyncStore::Delete(std::int64_t userId, const std::string& remoteId,
                                                         std::int64_t baseVersion) {
  return Change(userId, remoteId, baseVersion, std::nullopt);
}

}  // namespace Korvane::LocalServices
