/*
 * Keeps settings in a write-through cache over one SQLite table. Opening loads each readable row
 * into memory; from then on lookups touch only the cache, while changes take the write mutex, go
 * to the database and then update the cache. Inserts inside a batch reverse this: they change the
 * cache first and leave their keys for one transaction at the end. The write mutex is taken before
 * the cache mutex, never after it. If the database turns out damaged while running, it is rebuilt
 * from the cache; if it stays unusable, the same calls go on with memory alone.
 */
#include "Platform/AppModel/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "Platform/AppModel/PlatformDiagnostics.h"
#include "Platform/AppModel/SqliteDatabase.h"

namespace Korvane::Platform::AppModel {

namespace {

constexpr const char* kDiagnosticsCategory = "settings";

bool IsDamage(int rc) { return SqliteDatabase::IsDamage(rc); }

// ---- Encoding of values in the database: a type column and a value column. ----

nlohmann::json EncodeScalar(const ScalarValue& value) {
  // The array holds the variant index and the value: Int32 7 becomes [1,7], true becomes [0,true].
  // The index doubles as the PropertyType number, so reordering either list would make stored
  // composites read back as other kinds.
  return std::visit(
      [&](const auto& v) -> nlohmann::json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, DateTimeOffset>)
          return nlohmann::json::array({value.index(), v.ToIsoString()});
        else
          return nlohmann::json::array({value.index(), v});
      },
      value);
}

std::optional<ScalarValue> DecodeScalar(const nlohmann::json& item) {
  if (!item.is_array() || item.size() != 2 || !item[0].is_number_unsigned()) return std::nullopt;
  const auto& v = item[1];
  switch (static_cast<PropertyType>(item[0].get<unsigned>())) {
    case PropertyType::Boolean:
      if (v.is_boolean()) return ScalarValue(v.get<bool>());
      break;
    case PropertyType::Int32:
      // The range is checked on 64 bits before narrowing: [1,2147483648] gives no value rather
      // than wrapping to a negative number.
      if (v.is_number_integer() && v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
          v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max())
        return ScalarValue(static_cast<std::int32_t>(v.get<std::int64_t>()));
      break;
    case PropertyType::Int64:
      if (v.is_number_integer()) return ScalarValue(v.get<std::int64_t>());
      break;
    case PropertyType::Double:
      if (v.is_number_float()) return ScalarValue(v.get<double>());
      break;
    case PropertyType::String:
      if (v.is_string()) return ScalarValue(v.get<std::string>());
      break;
    case PropertyType::DateTime:
      if (v.is_string())
        if (auto time = DateTimeOffset::Parse(v.get<std::string>())) return ScalarValue(*time);
      break;
    default:
      break;
  }
  return std::nullopt;
}

std::string EncodeComposite(const ApplicationDataCompositeValue& composite) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : composite) object[key] = EncodeScalar(value);
  // An entry "count" with Int32 7 gives {"count":[1,7]}. Object keys come out sorted, so equal
  // composites give equal text, which IsSameStoredValue relies on.
  return object.dump();
}

std::optional<ApplicationDataCompositeValue> DecodeComposite(std::string_view text) {
  // With exceptions off, malformed text gives a discarded value, which is no object. One
  // undecodable entry is dropped below without losing the others.
  auto object = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!object.is_object()) return std::nullopt;
  ApplicationDataCompositeValue composite;
  for (const auto& [key, item] : object.items())
    if (auto value = DecodeScalar(item)) composite.emplace(key, std::move(*value));
  return composite;
}

int BindValue(sqlite3_stmt* statement, int index, const PropertyValue& value) {
  return std::visit(
      [&](const auto& v) -> int {
        using T = std::decay_t<decltype(v)>;
        // true, Int32 1 and Int64 1 all become the SQLite integer 1; only the type column tells
        // them apart afterwards.
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>) {
          return sqlite3_bind_int64(statement, index, static_cast<sqlite3_int64>(v));
        } else if constexpr (std::is_same_v<T, double>) {
          return sqlite3_bind_double(statement, index, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return sqlite3_bind_text(statement, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        } else if constexpr (std::is_same_v<T, DateTimeOffset>) {
          // This text dies when the lambda returns, before the statement is stepped, so SQLite
          // must take its own copy (SQLITE_TRANSIENT).
          std::string text = v.ToIsoString();
          return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        } else {
          std::string text = EncodeComposite(v);
          return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
      },
      value);
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) { return SqliteDatabase::ColumnText(statement, column); }

// The same value as the database holds it: same type, same stored form (a time with its offset,
// a number to the bit).
bool IsSameStoredValue(const PropertyValue& a, const PropertyValue& b) {
  if (a.index() != b.index()) return false;
  return std::visit(
      [&](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        const auto& y = std::get<T>(b);
        // Comparing bits keeps 0.0 and -0.0 apart, which == would call equal, so a change from one
        // to the other is not skipped.
        if constexpr (std::is_same_v<T, double>)
          return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
        else if constexpr (std::is_same_v<T, DateTimeOffset>)
          return x.ToIsoString() == y.ToIsoString();
        else if constexpr (std::is_same_v<T, ApplicationDataCompositeValue>)
          return EncodeComposite(x) == EncodeComposite(y);
        else
          return x == y;
      },
      a);
}

// A row whose value does not match its type (a damaged or foreign row) reads as no value.
std::optional<PropertyValue> ReadValue(sqlite3_stmt* statement, int typeColumn, int valueColumn) {
  // The storage class is read before the value is, because SQLite leaves it undefined once an
  // accessor has converted the column. It must match the type exactly: a Double row holding an
  // integer gives no value.
  int storage = sqlite3_column_type(statement, valueColumn);
  sqlite3_int64 type = sqlite3_column_int64(statement, typeColumn);
  switch (static_cast<PropertyType>(type)) {
    case PropertyType::Boolean: {
      if (storage != SQLITE_INTEGER) break;
      auto number = sqlite3_column_int64(statement, valueColumn);
      if (number == 0 || number == 1) return PropertyValue(number == 1);
      break;
    }
    case PropertyType::Int32: {
      if (storage != SQLITE_INTEGER) break;
      auto number = sqlite3_column_int64(statement, valueColumn);
      if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
        return PropertyValue(static_cast<std::int32_t>(number));
      break;
    }
    case PropertyType::Int64:
      if (storage == SQLITE_INTEGER) return PropertyValue(static_cast<std::int64_t>(sqlite3_column_int64(statement, valueColumn)));
      break;
    case PropertyType::Double:
      if (storage == SQLITE_FLOAT) return PropertyValue(sqlite3_column_double(statement, valueColumn));
      break;
    case PropertyType::String:
      if (storage == SQLITE_TEXT) return PropertyValue(std::string(ColumnText(statement, valueColumn)));
      break;
    case PropertyType::DateTime:
      if (storage == SQLITE_TEXT)
        if (auto time = DateTimeOffset::Parse(ColumnText(statement, valueColumn))) return PropertyValue(*time);
      break;
    case PropertyType::Composite:
      if (storage == SQLITE_TEXT)
        if (auto composite = DecodeComposite(ColumnText(statement, valueColumn))) return PropertyValue(std::move(*composite));
      break;
  }
  return std::nullopt;
}

// A file name as an SQLite URI ("file:" with the characters that have a meaning there escaped).
std::string FileUri(const std::filesystem::path& path, std::string_view parameters) {
  std::string uri = "file:";
  // The loop uses unsigned char because std::isalnum takes no negative values and %02X must print
  // two digits: a space becomes %20, a question mark %3F, byte 0xC3 %C3. An unescaped question
  // mark would start the parameters early.
  for (unsigned char c : path.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  uri += '?';
  uri += parameters;
  return uri;
}

// Problems the store recovered from reach the crash reporter and, so that a reset is never
// silent, the terminal.
void Report(std::string message) { PlatformDiagnostics::ReportError(kDiagnosticsCategory, std::move(message)); }

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path path) : _path(std::move(path)) { OpenOrRecover(); }

SettingsStore::~SettingsStore() { Close(); }

bool SettingsStore::IsPersistent() const {
  std::lock_guard lock(_writeMutex);
  return _persistent;
}

bool SettingsStore::IsReadOnly() const {
  std::lock_guard lock(_writeMutex);
  return _readOnly;
}

// Statements are finalized before their connection closes. Each pointer is nulled, so calling this
// twice does no harm, and a null _db is what tells RunWrite to skip the database. Callers set
// _persistent after a successful open, since this clears it.
void SettingsStore::Close() {
  for (auto* statement : {_insert, _remove, _clear}) sqlite3_finalize(statement);
  _insert = _remove = _clear = nullptr;
  if (_db) sqlite3_close_v2(_db);
  _db = nullptr;
  _persistent = false;
}

SettingsStore::OpenResult SettingsStore::Open(std::string& error) {
  // Settings are bookkeeping written often, at start-up most of all: a commit that survives a
  // crash of the process is enough, and costs no sync. Load reads every row, so a damaged table
  // is found there; the full check is left for an open after an unclean exit.
  auto result = SqliteDatabase::Open(_path.string(), _db, error,
                                     {.syncEveryCommit = false, .checkEveryOpen = false, .keepLogFiles = true});
  if (result != OpenResult::Opened) return result;
  // The message belongs to the connection, so it is copied before Close. The result decides what
  // OpenOrRecover does next: damage moves the file aside, another failure leaves it in place and
  // tries a read-only load.
  auto fail = [&](int code) {
    error = sqlite3_errmsg(_db);
    Close();
    return IsDamage(code) ? OpenResult::Damaged : OpenResult::Unusable;
  };
  // The value column has no declared type, so SQLite converts nothing on insert and ReadValue can
  // check the storage class. The primary key is what makes INSERT OR REPLACE overwrite a key's old
  // row.
  int rc = sqlite3_exec(_db,
                    "CREATE TABLE IF NOT EXISTS settings("
                    " container TEXT NOT NULL, key TEXT NOT NULL, type INTEGER NOT NULL, value,"
                    " PRIMARY KEY (container, key)) WITHOUT ROWID",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  Prepare();
  if (!_insert || !_remove || !_clear) return fail(sqlite3_errcode(_db));
  return OpenResult::Opened;
}

void SettingsStore::Prepare() {
  sqlite3_prepare_v3(_db, "INSERT OR REPLACE INTO settings (container, key, type, value) VALUES (?1, ?2, ?3, ?4)", -1,
                     SQLITE_PREPARE_PERSISTENT, &_insert, nullptr);
  sqlite3_prepare_v3(_db, "DELETE FROM settings WHERE container = ?1 AND key = ?2", -1, SQLITE_PREPARE_PERSISTENT,
                     &_remove, nullptr);
  sqlite3_prepare_v3(_db, "DELETE FROM settings WHERE container = ?1", -1, SQLITE_PREPARE_PERSISTENT, &_clear,
                     nullptr);
}

// Runs only while the store is being constructed, so it can fill the values without _cacheMutex.
// Throws when preparing or stepping fails, possibly after adding some rows; callers clear
// _containers before they go on from a failure.
void SettingsStore::Load() {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(_db, "SELECT container, key, type, value FROM settings", -1, &select, nullptr);
  if (rc == SQLITE_OK) {
    // Rows come in key order, so a container's rows come together: one lookup per container.
    ContainerValues* container = nullptr;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      auto value = ReadValue(select, 2, 3);
      // A skipped row stays in the table; for the store its key does not exist until an insert
      // replaces the row.
      if (!value) continue;
      const auto name = ColumnText(select, 0);
      if (!container || container->name != name) container = &Container(name);
      container->values.insert_or_assign(std::string(ColumnText(select, 1)), std::move(*value));
    }
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) throw SettingsStoreException(sqlite3_errstr(rc));
}

void SettingsStore::MoveDamagedFilesAside(const std::string& reason) {
  std::error_code error;
  auto aside = SqliteDatabase::MoveAside(_path, error);
  Report("The settings database was damaged (" + reason + "); " +
         (aside ? "it was kept as " + aside->filename().string() : "it could not be moved aside: " + error.message()) +
         " and a fresh one is used.");
}

void SettingsStore::OpenOrRecover() {
  std::string error;
  std::error_code ignored;
  std::filesystem::create_directories(_path.parent_path(), ignored);
  auto result = Open(error);
  if (result == OpenResult::Opened) {
    try {
      Load();
      _persistent = true;
      return;
    } catch (const SettingsStoreException& e) {
      Close();
      error = e.what();
      result = OpenResult::Damaged;
    }
  }
  if (result == OpenResult::Damaged) {
    // The cache must match the fresh, empty database, so rows read before the failure go. No
    // caller holds a reference into _containers yet, as the constructor is still running.
    _containers.clear();
    MoveDamagedFilesAside(error);
    if (Open(error) == OpenResult::Opened) {
      _persistent = true;
      return;
    }
  } else if (LoadReadOnly()) {
    // LoadReadOnly has closed its connection, so _db is null: later changes reach the cache and
    // RunWrite does nothing.
    _readOnly = true;
    Report("The settings database " + _path.string() + " cannot be written (" + error +
           "); it was read, and changes are kept for this run only.");
    return;
  }
  // Nothing on disk can be used (no permission, no space, locked): keep the application going
  // with settings that last for this run only.
  Report("The settings database " + _path.string() + " cannot be used (" + error +
         "); settings are kept for this run only.");
}

bool SettingsStore::LoadReadOnly() {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(_path, ignored)) return false;
  // With the -shm file at hand, SQLite reads the database with what an unclean exit left in its
  // -wal file; without one (a clean exit into a folder we may not write) only as an unchanging file.
  for (const char* parameters : {"mode=ro", "mode=ro&immutable=1"}) {
    // SQLite can hand back a connection even when opening fails, so a failed try ends in Close
    // too, ahead of the next one. For /a b/s.db the first name is file:/a%20b/s.db?mode=ro.
    int rc = sqlite3_open_v2(FileUri(_path, parameters).c_str(), &_db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
      try {
        Load();
        Close();
        return true;
      } catch (const SettingsStoreException&) {
      }
    }
    Close();
    _containers.clear();
  }
  return false;
}

// Needs _writeMutex when called after construction. The cache is left as it is, so known values
// stay readable. The reason must be a copy of SQLite's message, since Close frees the connection
// that owns it. Nothing reopens the database afterwards.
void SettingsStore::FallBackToMemory(const std::string& reason) {
  Close();
  Report("The settings database " + _path.string() + " refused a write (" + reason +
         "); settings are kept for this run only.");
}

// Refills a newly opened database in one transaction, so a failure leaves none of it behind. Holds
// _cacheMutex throughout, so callers must not hold it.
bool SettingsStore::RewriteFromCache() {
  std::lock_guard cacheLock(_cacheMutex);
  bool ok = sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  for (const auto& [name, container] : _containers) {
    for (const auto& [key, value] : container->values) {
      if (!ok) break;
      sqlite3_bind_text(_insert, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
      sqlite3_bind_text(_insert, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int(_insert, 3, static_cast<int>(value.index()));
      BindValue(_insert, 4, value);
      ok = sqlite3_step(_insert) == SQLITE_DONE;
      sqlite3_reset(_insert);
      sqlite3_clear_bindings(_insert);
    }
  }
  if (ok) return sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

template <typename Write>
void SettingsStore::RunWrite(Write write) {
  if (!_db) return;  // settings for this run only
  // The write may run twice, so it has to be repeatable. It is called with _writeMutex held and
  // _cacheMutex free, because RewriteFromCache and a batch's lookups take the latter. SQLITE_DONE
  // from a step and SQLITE_OK from sqlite3_exec both count as success.
  int rc = write();
  if (IsDamage(rc)) {
    // Damaged while running: the cache holds every value, so a fresh database loses nothing.
    std::string reason = sqlite3_errmsg(_db);
    Close();
    MoveDamagedFilesAside(reason);
    std::string error;
    if (Open(error) != OpenResult::Opened) return FallBackToMemory(error);
    _persistent = true;
    if (!RewriteFromCache()) return FallBackToMemory(sqlite3_errmsg(_db));
    // The rebuild stored the cache, which does not yet reflect an unbatched insert, a removal or a
    // clear, so the write runs again. There is one retry: damage found now falls through to
    // memory.
    rc = write();
  }
  // Disk full, a folder turned read-only, a lock held too long: the value still counts for this run.
  if (rc != SQLITE_DONE && rc != SQLITE_OK) FallBackToMemory(sqlite3_errmsg(_db));
}

// Finds or creates a container; an unknown name yields an empty one and writes nothing to the
// database. The unique_ptr keeps the object at one address while the map rehashes, so references
// held by callers and pointers in _pending stay valid.
SettingsStore::ContainerValues& SettingsStore::Container(std::string_view name) {
  std::lock_guard lock(_cacheMutex);
  auto found = _containers.find(name);
  if (found == _containers.end())
    found = _containers.emplace(std::string(name), std::make_unique<ContainerValues>(ContainerValues{std::string(name), {}})).first;
  return *found->second;
}

std::optional<PropertyValue> SettingsStore::Lookup(const ContainerValues& container, std::string_view key) const {
  std::lock_guard lock(_cacheMutex);
  auto found = container.values.find(key);
  if (found == container.values.end()) return std::nullopt;
  return found->second;
}

bool SettingsStore::HasKey(const ContainerValues& container, std::string_view key) const {
  std::lock_guard lock(_cacheMutex);
  return container.values.find(key) != container.values.end();
}

std::size_t SettingsStore::Size(const ContainerValues& container) const {
  std::lock_guard lock(_cacheMutex);
  return container.values.size();
}

namespace {
// The result is taken from the step before the statement is made ready again. Without the reset
// the next bind would be refused, and clearing drops pointers bound with SQLITE_STATIC, whose
// strings may not outlive the call.
int Step(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc;
}
}  // namespace

void SettingsStore::Insert(ContainerValues& container, std::string_view key, const PropertyValue& value) {
  std::lock_guard lock(_writeMutex);
  {
    std::lock_guard cacheLock(_cacheMutex);
    auto found = container.values.find(key);
    // The cache is what the database holds: a value written as it is changes nothing.
    if (found != container.values.end() && IsSameStoredValue(found->second, value)) return;
    // Without a database there is nothing to hold back, so the insert goes on to the cache update
    // at the end. A key changed twice is queued twice, and both entries write its latest value.
    if (_db && InBatchOnThisThread()) {
      container.values.insert_or_assign(std::string(key), value);
      _pending.emplace_back(&container, std::string(key));
      return;
    }
  }
  // The lambda reads _insert when it runs, so a retry after reopening binds the new statement
  // rather than the finalized one. _cacheMutex has been released by now, as RunWrite may need it.
  RunWrite([&] {
    sqlite3_bind_text(_insert, 1, container.name.data(), static_cast<int>(container.name.size()), SQLITE_STATIC);
    sqlite3_bind_text(_insert, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(_insert, 3, static_cast<int>(value.index()));
    BindValue(_insert, 4, value);
    return Step(_insert);
  });
  std::lock_guard cacheLock(_cacheMutex);
  container.values.insert_or_assign(std::string(key), value);
}

bool SettingsStore::Remove(ContainerValues& container, std::string_view key) {
  std::lock_guard lock(_writeMutex);
  if (!HasKey(container, key)) return false;
  RunWrite([&] {
    sqlite3_bind_text(_remove, 1, container.name.data(), static_cast<int>(container.name.size()), SQLITE_STATIC);
    sqlite3_bind_text(_remove, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return Step(_remove);
  });
  std::lock_guard cacheLock(_cacheMutex);
  auto found = container.values.find(key);
  if (found != container.values.end()) container.values.erase(found);
  return true;
}

void SettingsStore::Clear(ContainerValues& container) {
  std::lock_guard lock(_writeMutex);
  // Runs even when the cache is empty, which also deletes rows that Load skipped as unreadable.
  // Keys still queued in a batch find no value at its end, unless inserted again, and are then
  // deleted once more without effect.
  RunWrite([&] {
    sqlite3_bind_text(_clear, 1, container.name.data(), static_cast<int>(container.name.size()), SQLITE_STATIC);
    return Step(_clear);
  });
  std::lock_guard cacheLock(_cacheMutex);
  container.values.clear();
}

void SettingsStore::ClearAll() {
  std::lock_guard lock(_writeMutex);
  RunWrite([&] { return sqlite3_exec(_db, "DELETE FROM settings", nullptr, nullptr, nullptr); });
  std::lock_guard cacheLock(_cacheMutex);
  // Only the values go; the containers stay, since references to them must remain valid.
  for (auto& [name, container] : _containers) container->values.clear();
}

// --- Batches

SettingsStore::Batch::Batch(std::shared_ptr<SettingsStore> store) : _store(std::move(store)) {
  // Dropping the store here is what stops the destructor from ending a batch that another thread
  // opened.
  if (_store && !_store->BeginBatch()) _store = nullptr;
}

SettingsStore::Batch::~Batch() {
  if (_store) _store->EndBatch();
}

bool SettingsStore::BeginBatch() {
  std::lock_guard lock(_writeMutex);
  if (_batchDepth > 0 && _batchThread != std::this_thread::get_id()) return false;
  _batchThread = std::this_thread::get_id();
  // Nesting on one thread only moves the depth: two nested batches count 1, 2, 1, 0, and the queue
  // is written at 0.
  ++_batchDepth;
  return true;
}

void SettingsStore::EndBatch() {
  std::lock_guard lock(_writeMutex);
  if (--_batchDepth > 0 || _pending.empty()) return;
  auto pending = std::move(_pending);
  _pending.clear();
  // What the cache holds for each key now: a later removal or another thread's write included.
  RunWrite([&] {
    int rc = sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& [container, key] : pending) {
      if (rc != SQLITE_OK && rc != SQLITE_DONE) break;
      std::optional<PropertyValue> value = Lookup(*container, key);
      // Insert(k, 1) followed by Remove(k) finds nothing here, so k is deleted; Insert(k, 1) then
      // Insert(k, 2) writes 2.
      if (value) {
        sqlite3_bind_text(_insert, 1, container->name.data(), static_cast<int>(container->name.size()), SQLITE_STATIC);
        sqlite3_bind_text(_insert, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(_insert, 3, static_cast<int>(value->index()));
        BindValue(_insert, 4, *value);
        rc = Step(_insert);
      } else {
        sqlite3_bind_text(_remove, 1, container->name.data(), static_cast<int>(container->name.size()), SQLITE_STATIC);
        sqlite3_bind_text(_remove, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        rc = Step(_remove);
      }
    }
    if (rc == SQLITE_OK || rc == SQLITE_DONE) return sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    // The first failure's code is returned, not the rollback's, so RunWrite can tell damage from a
    // refusal.
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
  });
}

}  // namespace Korvane::Platform::AppModel
