/*
 * Wraps the SQLite C API so that failures surface as std::runtime_error and handles are released
 * by scope. Stores get a connection from Open, run fixed SQL through Execute and parameterized SQL
 * through Statement, and group writes in a Transaction. The connection stays the caller's to
 * close, after its statements are gone.
 */
#include "Sqlite.h"

#include <sys/stat.h>

#include <stdexcept>

namespace Korvane::LocalServices::Sqlite {

namespace {

[[noreturn]] void Fail(sqlite3* db) { throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db)); }

}  // namespace

sqlite3* Open(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  // Created owner-only before SQLite opens it (the WAL files follow the database's mode).
  mode_t previous = ::umask(077);
  // A failed open may still yield a handle, which carries the message and must be closed.
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  ::umask(previous);
  if (rc != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error("Cannot open " + file.string() + ": " + message);
  }
  sqlite3_busy_timeout(db, 5000);
  try {
    Execute(db, "PRAGMA journal_mode=WAL");
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  return db;
}

void Execute(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("SQLite: " + message);
  }
}

// A failed prepare leaves no statement behind, so throwing here leaks nothing though the
// destructor is skipped.
Statement::Statement(sqlite3* db, const char* sql) : _db(db) {
  if (sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr) != SQLITE_OK) Fail(db);
}

Statement& Statement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(_statement, index, value) != SQLITE_OK) Fail(_db);
  return *this;
}

Statement& Statement::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so callers may bind temporaries.
  if (sqlite3_bind_text(_statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    Fail(_db);
  return *this;
}

bool Statement::Step() {
  int rc = sqlite3_step(_statement);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(_db);
}

std::string Statement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_statement, column))) : std::string();
}

Transaction::Transaction(sqlite3* db) : _db(db) { Execute(_db, "BEGIN IMMEDIATE"); }

// The result is ignored because a destructor must not throw.
Transaction::~Transaction() {
  if (!_done) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
  Execute(_db, "COMMIT");
  // Set only after COMMIT succeeds; a failed one is still rolled back.
  _done = true;
}

}  // namespace Korvane::LocalServices::Sqlite
