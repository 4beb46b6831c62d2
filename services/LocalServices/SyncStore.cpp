#include "SyncStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <stdexcept>

#include "Crypto.h"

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

class Statement {
public:
  Statement(sqlite3* db, const char* sql) : _db(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(_statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(_statement, index, value);
    return *this;
  }
  Statement& Bind(int index, const std::string& value) {
    sqlite3_bind_text(_statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  bool Step() {
    int rc = sqlite3_step(_statement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(_db));
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(_statement, column); }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_statement, column))) : std::string();
  }
  SyncDesign Design() const {
    return {Text(0), Text(1), Int(2), Text(3), Int(4) != 0, Int(5), Int(6)};
  }

private:
  sqlite3* _db;
  sqlite3_stmt* _statement = nullptr;
};

// Rolls back unless committed.
class Transaction {
public:
  explicit Transaction(sqlite3* db) : _db(db) {
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(_db));
  }
  ~Transaction() {
    if (!_done) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(_db));
    _done = true;
  }

private:
  sqlite3* _db;
  bool _done = false;
};

std::int64_t NextCursor(sqlite3* db, std::int64_t userId) {
  Statement select(db, "SELECT COALESCE(MAX(cursor), 0) + 1 FROM sync_designs WHERE user_id = ?");
  select.Bind(1, userId);
  select.Step();
  return select.Int(0);
}

}  // namespace

SyncStore::SyncStore(const std::filesystem::path& file, Clock clock) : _clock(std::move(clock)) {
  mode_t previous = ::umask(077);
  int rc = sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  ::umask(previous);
  if (rc != SQLITE_OK) {
    std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
    sqlite3_close(_db);
    throw std::runtime_error("Cannot open " + file.string() + ": " + message);
  }
  sqlite3_busy_timeout(_db, 5000);
  try {
    Execute("PRAGMA journal_mode=WAL");
    Execute(kSchema);
  } catch (...) {
    sqlite3_close(_db);
    throw;
  }
}

SyncStore::~SyncStore() { sqlite3_close(_db); }

void SyncStore::Execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("SQLite: " + message);
  }
}

std::optional<SyncDesign> SyncStore::Find(std::int64_t userId, const std::string& remoteId) {
  const std::string sql = std::string("SELECT ") + kColumns + " FROM sync_designs WHERE user_id = ? AND remote_id = ?";
  Statement select(_db, sql.c_str());
  select.Bind(1, userId).Bind(2, remoteId);
  if (!select.Step()) return std::nullopt;
  return select.Design();
}

SyncDesign SyncStore::Create(std::int64_t userId, const std::string& localId) {
  std::lock_guard lock(_mutex);
  Transaction transaction(_db);
  {
    const std::string sql = std::string("SELECT ") + kColumns + " FROM sync_designs WHERE user_id = ? AND local_id = ?";
    Statement select(_db, sql.c_str());
    select.Bind(1, userId).Bind(2, localId);
    if (select.Step()) return select.Design();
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
  while (select.Step()) designs.push_back(select.Design());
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
