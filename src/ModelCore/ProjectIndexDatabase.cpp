/*
 * Keeps the design rows, each user's sync cursor and the tombstones of deleted designs in one
 * SQLite file. Open comes first: it brings the tables up to date, prepares four long-lived
 * statements and loads the rows, and it replaces a damaged file with a fresh one. The writing
 * methods bind a record to those shared statements and step them, singly or grouped by
 * InTransaction. Close drops the statements and the connection together, after which the methods
 * answer false or none until the next Open.
 */
#include "ModelCore/ProjectIndexDatabase.h"

#include <sqlite3.h>

#include "Platform/AppModel/PlatformDiagnostics.h"
#include "Platform/AppModel/SqliteDatabase.h"

namespace ModelCore {

using Korvane::Platform::AppModel::PlatformDiagnostics;
using Korvane::Platform::AppModel::SqliteDatabase;

namespace {

constexpr const char* kDiagnosticsCategory = "project-storage";

// Holds only part of the columns: Migrate adds the others, to a new table as well. IF NOT EXISTS
// leaves an existing table as it is, so a column added only here would not reach an older index.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS projects("
    " id TEXT NOT NULL UNIQUE, title TEXT NOT NULL, owner TEXT,"
    " touched_ms INTEGER NOT NULL, touched_offset_min INTEGER NOT NULL,"
    " version INTEGER, temporary INTEGER NOT NULL,"
    " light_thumbnail TEXT NOT NULL, dark_thumbnail TEXT NOT NULL,"
    " document_pending INTEGER NOT NULL DEFAULT 0,"
    " has_local_change INTEGER NOT NULL DEFAULT 0, local_change_seq INTEGER NOT NULL DEFAULT 0)";

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` may go away before the step. An empty
  // std::string still has a non-null pointer and binds as '' rather than NULL, which the NOT NULL
  // columns need.
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The index's schema version (PRAGMA user_version): 1 added the sync columns and tables, 2 the
// service's modification time of the newest remote version, 3 that version's title.
constexpr int kSchemaVersion = 3;

void BindOptional(sqlite3_stmt* statement, int index, const std::optional<std::int64_t>& value) {
  if (value)
    sqlite3_bind_int64(statement, index, *value);
  else
    sqlite3_bind_null(statement, index);
}

// Binds ?2 … ?18: every column but the id.
void BindFields(sqlite3_stmt* statement, const ProjectRecord& record) {
  // The insert and the update number their parameters alike, so one function serves both; the
  // caller binds ?1, the id. A new column needs its number here, in both SQL texts and in LoadAll.
  BindText(statement, 2, record.title);
  if (record.owner)
    BindText(statement, 3, *record.owner);
  else
    sqlite3_bind_null(statement, 3);
  sqlite3_bind_int64(statement, 4, record.touched.ToUnixMilliseconds());
  // The offset is kept in minutes beside the instant, so that the local time can be rebuilt:
  // +02:00 is stored as 120.
  sqlite3_bind_int64(statement, 5, record.touched.Offset.count());
  if (record.version)
    sqlite3_bind_int64(statement, 6, *record.version);
  else
    sqlite3_bind_null(statement, 6);
  sqlite3_bind_int(statement, 7, record.temporary ? 1 : 0);
  BindText(statement, 8, record.lightThumbnail);
  BindText(statement, 9, record.darkThumbnail);
  sqlite3_bind_int(statement, 10, record.documentPending ? 1 : 0);
  sqlite3_bind_int(statement, 11, record.hasLocalChange ? 1 : 0);
  sqlite3_bind_int64(statement, 12, record.localChangeSeq);
  if (record.remoteId)
    BindText(statement, 13, *record.remoteId);
  else
    sqlite3_bind_null(statement, 13);
  BindOptional(statement, 14, record.baseVersion);
  BindOptional(statement, 15, record.remoteVersion);
  BindText(statement, 16, record.remoteRevision);
  sqlite3_bind_int(statement, 17, record.missingContent ? 1 : 0);
  // Only the instant is kept for this time, without an offset; LoadAll rebuilds it from the
  // milliseconds alone.
  BindOptional(statement, 18,
               record.remoteModifiedAt ? std::optional(record.remoteModifiedAt->ToUnixMilliseconds()) : std::nullopt);
  if (record.remoteTitle)
    BindText(statement, 19, *record.remoteTitle);
  else
    sqlite3_bind_null(statement, 19);
}

// A statement made for one call.
struct Statement {
  // A failed prepare leaves `handle` null, so callers test it before binding. Finalizing null does
  // nothing, which lets the destructor run either way.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &handle, nullptr); }
  ~Statement() { sqlite3_finalize(handle); }
  // A copy would finalize the same handle twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* handle = nullptr;
};

// Runs a prepared statement once; answers whether it finished.
bool StepOnce(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  // The result is taken before the reset, which makes the shared statement ready for its next use.
  // Clearing the bindings keeps one record's values from staying bound for the next.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE;
}

}  // namespace

ProjectIndexDatabase::~ProjectIndexDatabase() { Close(); }

void ProjectIndexDatabase::Close() {
  // Statements go before the connection they belong to. Finalizing null does nothing, so this also
  // cleans up after a Prepare that stopped half-way, and a second Close is harmless.
  for (auto* statement : {_insert, _update, _delete, _assign}) sqlite3_finalize(statement);
  _insert = _update = _delete = _assign = nullptr;
  if (_db) sqlite3_close_v2(_db);
  _db = nullptr;
}

bool ProjectIndexDatabase::Exec(const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool ProjectIndexDatabase::Migrate() {
  sqlite3_stmt* probe = nullptr;
  // Stays -1 when the version cannot be read, which is a failure. A new file answers 0 and so goes
  // through the steps below like an old one.
  int version = -1;
  if (sqlite3_prepare_v2(_db, "PRAGMA user_version", -1, &probe, nullptr) == SQLITE_OK && sqlite3_step(probe) == SQLITE_ROW)
    version = sqlite3_column_int(probe, 0);
  sqlite3_finalize(probe);
  if (version < 0) return false;
  // An index with a higher version than this code knows is used as it stands, and its number is
  // not lowered.
  if (version >= kSchemaVersion) return true;
  // An index written by an older version lacks the columns added since.
  auto hasColumn = [&](const std::string& column) {
    sqlite3_stmt* select = nullptr;
    // Preparing the query fails when the column does not exist; it is never stepped, so no row is
    // read.
    const std::string sql = "SELECT " + column + " FROM projects LIMIT 0";
    const bool has = sqlite3_prepare_v2(_db, sql.c_str(), -1, &select, nullptr) == SQLITE_OK;
    sqlite3_finalize(select);
    return has;
  };
  auto ensureColumn = [&](const std::string& column, const std::string& declaration) {
    return hasColumn(column) || Exec(("ALTER TABLE projects ADD COLUMN " + column + " " + declaration).c_str());
  };
  // One transaction holds the columns, the tables and the version number, so a failure half-way
  // leaves the index as it was and the next open tries again. Columns are looked up rather than
  // derived from the version: an index of version 2 already has remote_modified_ms, so that step
  // passes without an ALTER. Added NOT NULL columns carry a default because SQLite demands one.
  return InTransaction([&] {
    return ensureColumn("document_pending", "INTEGER NOT NULL DEFAULT 0") &&
           ensureColumn("has_local_change", "INTEGER NOT NULL DEFAULT 0") &&
           ensureColumn("local_change_seq", "INTEGER NOT NULL DEFAULT 0") && ensureColumn("remote_id", "TEXT") &&
           ensureColumn("base_version", "INTEGER") && ensureColumn("remote_version", "INTEGER") &&
           ensureColumn("remote_revision", "TEXT NOT NULL DEFAULT ''") &&
           ensureColumn("missing_content", "INTEGER NOT NULL DEFAULT 0") &&
           ensureColumn("remote_modified_ms", "INTEGER") && ensureColumn("remote_title", "TEXT") &&
           Exec("CREATE TABLE IF NOT EXISTS sync_state(user_id TEXT PRIMARY KEY, cursor INTEGER NOT NULL)") &&
           Exec("CREATE TABLE IF NOT EXISTS sync_tombstones(remote_id TEXT PRIMARY KEY,"
                " base_version INTEGER NOT NULL, owner TEXT)") &&
           Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
  });
}

bool ProjectIndexDatabase::Prepare() {
  auto prepare = [&](const char* sql, sqlite3_stmt*& statement) {
    return sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK;
  };
  // The order matters: the statements name columns that only Migrate adds, so preparing them
  // earlier would fail on a new index. The chain stops at the first failure, and Open then closes
  // whatever was prepared.
  return Exec(kSchema) && Migrate() &&
         prepare("INSERT INTO projects (id, title, owner, touched_ms, touched_offset_min, version, temporary,"
                 " light_thumbnail, dark_thumbnail, document_pending, has_local_change, local_change_seq,"
                 " remote_id, base_version, remote_version, remote_revision, missing_content,"
                 " remote_modified_ms, remote_title)"
                 " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)",
                 _insert) &&
         prepare("UPDATE projects SET title = ?2, owner = ?3, touched_ms = ?4, touched_offset_min = ?5,"
                 " version = ?6, temporary = ?7, light_thumbnail = ?8, dark_thumbnail = ?9,"
                 " document_pending = ?10, has_local_change = ?11, local_change_seq = ?12,"
                 " remote_id = ?13, base_version = ?14, remote_version = ?15, remote_revision = ?16,"
                 " missing_content = ?17, remote_modified_ms = ?18, remote_title = ?19 WHERE id = ?1",
                 _update) &&
         prepare("DELETE FROM projects WHERE id = ?1", _delete) &&
         prepare("UPDATE projects SET owner = ?1 WHERE owner IS NULL AND temporary = 0", _assign);
}

ProjectIndexDatabase::OpenStatus ProjectIndexDatabase::Open(const std::filesystem::path& path,
                                                            std::vector<ProjectRecord>& records) {
  // An object can be opened again: the old connection goes first, and `records` is emptied so that
  // a failed open leaves no rows from before.
  Close();
  records.clear();
  _path = path;
  std::string error;
  // The log files stay between runs, so that the index opens, and a design can be deleted, on
  // a disk with no space left. The check every open makes runs on a second connection beside the
  // reading of the rows, which would otherwise wait for it; what a start writes comes after its
  // answer (only the schema statements write before, to a new index or one of an older version).
  SqliteDatabase::OpenOptions options{.callerChecks = true, .keepLogFiles = true};
  auto result = SqliteDatabase::Open(path.string(), _db, error, options);
  if (result == SqliteDatabase::OpenResult::Opened) {
    auto check = SqliteDatabase::CheckBeside(path.string());
    int rc = SQLITE_OK;
    std::optional<std::vector<ProjectRecord>> loaded;
    if (Prepare()) loaded = LoadAll();
    if (!loaded) {
      // Read while the connection is still open, since Close below gives the handle up.
      rc = sqlite3_errcode(_db);
      error = sqlite3_errmsg(_db);
    }
    auto checked = check.get();
    // The check's answer outranks the rows: even if they all loaded, a damaged file gives none of
    // them to the caller and goes on to the reset below.
    if (checked.result != SqliteDatabase::OpenResult::Opened) {
      error = checked.error;
      result = checked.result;
    } else if (loaded) {
      records = std::move(*loaded);
      return OpenStatus::Opened;
    } else {
      // The check passed but the rows could not be had. Only an error code that means damage leads
      // to the reset; another one, such as a lock held elsewhere, must not cost the user the
      // index.
      result = SqliteDatabase::IsDamage(rc) ? SqliteDatabase::OpenResult::Damaged : SqliteDatabase::OpenResult::Unusable;
    }
    // Closed before the file is moved aside below, as this connection still has it open.
    Close();
  }
  if (result == SqliteDatabase::OpenResult::Damaged) {
    std::error_code moveError;
    auto aside = SqliteDatabase::MoveAside(path, moveError);
    PlatformDiagnostics::ReportError(kDiagnosticsCategory,
                                     "The project index was damaged (" + error + "); " +
                                         (aside ? "it was kept as " + aside->filename().string()
                                                : "it could not be moved aside: " + moveError.message()));
    options.callerChecks = false;  // a fresh file: its check is quick
    // Without a successful move there is no second open, as it would meet the same damaged file;
    // control falls to the last report and Failed.
    if (aside && SqliteDatabase::Open(path.string(), _db, error, options) == SqliteDatabase::OpenResult::Opened &&
        Prepare()) {
      if (auto fresh = LoadAll()) {
        records = std::move(*fresh);
        // A status of its own tells the caller that the old rows are not in this index.
        return OpenStatus::OpenedAfterReset;
      }
    }
    Close();
  }
  PlatformDiagnostics::ReportError(kDiagnosticsCategory,
                                   "The project index " + path.string() + " cannot be used (" + error + ")");
  return OpenStatus::Failed;
}

std::optional<std::vector<ProjectRecord>> ProjectIndexDatabase::LoadAll() {
  if (!_db) return std::nullopt;
  std::vector<ProjectRecord> records;
  {
    // The count only sizes the vector in advance; if it fails, the rows are still read.
    Statement count(_db, "SELECT count(*) FROM projects");
    if (count.handle && sqlite3_step(count.handle) == SQLITE_ROW)
      records.reserve(static_cast<std::size_t>(sqlite3_column_int64(count.handle, 0)));
  }
  // The rowid takes column 0, so each later column has the same number as its parameter in the
  // insert: title is 2 in both, remote_title 19.
  Statement select(_db,
                   "SELECT rowid, id, title, owner, touched_ms, touched_offset_min, version, temporary,"
                   " light_thumbnail, dark_thumbnail, document_pending, has_local_change, local_change_seq,"
                   " remote_id, base_version, remote_version, remote_revision, missing_content,"
                   " remote_modified_ms, remote_title FROM projects ORDER BY rowid");
  if (!select.handle) return std::nullopt;
  sqlite3_stmt* row = select.handle;
  // Start-up reads thousands of rows: few calls a column. An empty or NULL text is only sized, and
  // a NULL text answers a null pointer.
  auto text = [row](int column, std::string& into) {
    if (const int size = sqlite3_column_bytes(row, column); size > 0)
      into.assign(reinterpret_cast<const char*>(sqlite3_column_text(row, column)), static_cast<std::size_t>(size));
  };
  auto optionalText = [row](int column, std::optional<std::string>& into) {
    // NULL leaves the field without a value, while an empty text gives it an empty string; the two
    // stay distinct.
    if (const auto* chars = sqlite3_column_text(row, column))
      into.emplace(reinterpret_cast<const char*>(chars), static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
  };
  auto optionalInt = [row](int column, std::optional<std::int64_t>& into) {
    if (sqlite3_column_type(row, column) != SQLITE_NULL) into = sqlite3_column_int64(row, column);
  };
  int rc;
  while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
    ProjectRecord& record = records.emplace_back();
    // The rowid serves as the record's order, the same value Insert returns for a new row.
    record.order = sqlite3_column_int64(row, 0);
    text(1, record.id.Value);
    text(2, record.title);
    optionalText(3, record.owner);
    record.touched = Korvane::DateTimeOffset::FromUnixMilliseconds(sqlite3_column_int64(row, 4),
                                                                   std::chrono::minutes(sqlite3_column_int64(row, 5)));
    optionalInt(6, record.version);
    record.temporary = sqlite3_column_int(row, 7) != 0;
    text(8, record.lightThumbnail);
    text(9, record.darkThumbnail);
    record.documentPending = sqlite3_column_int(row, 10) != 0;
    record.hasLocalChange = sqlite3_column_int(row, 11) != 0;
    record.localChangeSeq = sqlite3_column_int64(row, 12);
    optionalText(13, record.remoteId);
    optionalInt(14, record.baseVersion);
    optionalInt(15, record.remoteVersion);
    text(16, record.remoteRevision);
    record.missingContent = sqlite3_column_int(row, 17) != 0;
    if (sqlite3_column_type(row, 18) != SQLITE_NULL)
      record.remoteModifiedAt = Korvane::DateTimeOffset::FromUnixMilliseconds(sqlite3_column_int64(row, 18));
    optionalText(19, record.remoteTitle);
  }
  // The loop also ends on an error. The rows read so far are then dropped, so that a partial list
  // is not taken for the whole index.
  if (rc != SQLITE_DONE) return std::nullopt;
  return records;
}

std::optional<std::int64_t> ProjectIndexDatabase::Insert(const ProjectRecord& record) {
  if (!_insert) return std::nullopt;
  BindText(_insert, 1, record.id.Value);
  BindFields(_insert, record);
  // An id that is already in the table breaks its UNIQUE rule, so the step fails and the answer is
  // none.
  if (!StepOnce(_insert)) return std::nullopt;
  return sqlite3_last_insert_rowid(_db);
}

bool ProjectIndexDatabase::Update(const ProjectRecord& record) {
  if (!_update) return false;
  BindText(_update, 1, record.id.Value);
  BindFields(_update, record);
  // SQLite counts matched rows even when no value differs, so 0 means that the id has no row, and
  // that is a failure here.
  return StepOnce(_update) && sqlite3_changes(_db) == 1;
}

bool ProjectIndexDatabase::Delete(const MTProjectID& id) {
  if (!_delete) return false;
  BindText(_delete, 1, id.Value);
  // Deleting an id that has no row also answers true; only an SQL error is false.
  return StepOnce(_delete);
}

bool ProjectIndexDatabase::InTransaction(const std::function<bool()>& steps) {
  // IMMEDIATE takes the write lock at once, so a busy index fails before any step has run. SQLite
  // does not nest BEGIN, so `steps` must not call another method that uses InTransaction.
  if (!_db || !Exec("BEGIN IMMEDIATE")) return false;
  if (!steps()) {
    Exec("ROLLBACK");
    return false;
  }
  if (Exec("COMMIT")) return true;
  // A commit that fails, for example because the index is busy, can leave the transaction open;
  // without this the next BEGIN would fail.
  Exec("ROLLBACK");
  return false;
}

bool ProjectIndexDatabase::InsertAll(std::vector<ProjectRecord>& records) {
  if (!_insert) return false;
  return InTransaction([&] {
    for (auto& record : records) {
      BindText(_insert, 1, record.id.Value);
      BindFields(_insert, record);
      if (!StepOnce(_insert)) return false;
      // Filled in before the commit, so the order values count only when the whole call answers
      // true.
      record.order = sqlite3_last_insert_rowid(_db);
    }
    return true;
  });
}

bool ProjectIndexDatabase::UpdateAll(const std::vector<ProjectRecord>& records) {
  if (!_update) return false;
  return InTransaction([&] {
    for (const auto& record : records) {
      BindText(_update, 1, record.id.Value);
      BindFields(_update, record);
      // Unlike Update, an id without a row is passed over here and does not undo the others; only
      // an SQL error does.
      if (!StepOnce(_update)) return false;
    }
    return true;
  });
}

bool ProjectIndexDatabase::DeleteAll(const std::vector<MTProjectID>& ids) {
  if (!_delete) return false;
  return InTransaction([&] {
    for (const auto& id : ids) {
      BindText(_delete, 1, id.Value);
      // One failure rolls back all the deletions, so either every id is gone or the table is
      // unchanged.
      if (!StepOnce(_delete)) return false;
    }
    return true;
  });
}

bool ProjectIndexDatabase::AssignOwnerToUnlinked(const std::string& ownerID) {
  if (!_assign) return false;
  // Here ?1 is the owner, not an id. Rows that have an owner and temporary designs are left alone,
  // and true is also the answer when no row matched.
  BindText(_assign, 1, ownerID);
  return StepOnce(_assign);
}

// The sync tables are small and read seldom: their statements are made per call.

std::optional<std::int64_t> ProjectIndexDatabase::SyncCursor(const std::string& userID) {
  if (!_db) return std::nullopt;
  Statement select(_db, "SELECT cursor FROM sync_state WHERE user_id = ?1");
  if (!select.handle) return std::nullopt;
  BindText(select.handle, 1, userID);
  const int rc = sqlite3_step(select.handle);
  if (rc == SQLITE_ROW) return sqlite3_column_int64(select.handle, 0);
  // A user without a row starts at cursor 0, whereas none means the read failed; a caller must not
  // take the second for a first sync.
  return rc == SQLITE_DONE ? std::optional<std::int64_t>(0) : std::nullopt;
}

bool ProjectIndexDatabase::SetSyncCursor(const std::string& userID, std::int64_t cursor) {
  if (!_db) return false;
  // user_id is the primary key, so a second call for the same user overwrites the one row. The new
  // cursor is not compared with the old, so a lower value is stored too.
  Statement upsert(_db,
                   "INSERT INTO sync_state(user_id, cursor) VALUES(?1, ?2)"
                   " ON CONFLICT(user_id) DO UPDATE SET cursor = excluded.cursor");
  if (!upsert.handle) return false;
  BindText(upsert.handle, 1, userID);
  sqlite3_bind_int64(upsert.handle, 2, cursor);
  return sqlite3_step(upsert.handle) == SQLITE_DONE;
}

std::optional<std::vector<SyncTombstoneRecord>> ProjectIndexDatabase::SyncTombstones() {
  if (!_db) return std::nullopt;
  Statement select(_db, "SELECT remote_id, base_version, owner FROM sync_tombstones ORDER BY rowid");
  if (!select.handle) return std::nullopt;
  std::vector<SyncTombstoneRecord> tombstones;
  int rc;
  while ((rc = sqlite3_step(select.handle)) == SQLITE_ROW) {
    SyncTombstoneRecord tombstone;
    tombstone.remoteId = std::string(SqliteDatabase::ColumnText(select.handle, 0));
    tombstone.baseVersion = sqlite3_column_int64(select.handle, 1);
    if (sqlite3_column_type(select.handle, 2) != SQLITE_NULL)
      tombstone.owner = std::string(SqliteDatabase::ColumnText(select.handle, 2));
    tombstones.push_back(std::move(tombstone));
  }
  // An incomplete list is dropped here as well, so a read error cannot pass for fewer pending
  // deletions.
  if (rc != SQLITE_DONE) return std::nullopt;
  return tombstones;
}

bool ProjectIndexDatabase::DeleteWithTombstone(const MTProjectID& id, const SyncTombstoneRecord& tombstone) {
  if (!_delete) return false;
  // The tombstone and the row's deletion succeed or fail together: otherwise a stop between them
  // could lose the record that a synced design was deleted, or keep a tombstone for a design still
  // listed.
  return InTransaction([&] {
    // remote_id is the primary key, so a repeated deletion replaces the earlier tombstone with the
    // new base version and owner instead of failing.
    Statement insert(_db, "INSERT OR REPLACE INTO sync_tombstones(remote_id, base_version, owner) VALUES(?1, ?2, ?3)");
    if (!insert.handle) return false;
    BindText(insert.handle, 1, tombstone.remoteId);
    sqlite3_bind_int64(insert.handle, 2, tombstone.baseVersion);
    if (tombstone.owner)
      BindText(insert.handle, 3, *tombstone.owner);
    else
      sqlite3_bind_null(insert.handle, 3);
    if (sqlite3_step(insert.handle) != SQLITE_DONE) return false;
    BindText(_delete, 1, id.Value);
    // A missing design row does not fail the step, so the tombstone is kept even then.
    return StepOnce(_delete);
  });
}

bool ProjectIndexDatabase::ForgetSyncTombstone(const std::string& remoteId) {
  if (!_db) return false;
  Statement remove(_db, "DELETE FROM sync_tombstones WHERE remote_id = ?1");
  if (!remove.handle) return false;
  BindText(remove.handle, 1, remoteId);
  // Forgetting a tombstone that is not there also answers true, so the call can be repeated.
  return sqlite3_step(remove.handle) == SQLITE_DONE;
}

}  // namespace ModelCore
