#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>

// The few SQLite helpers the service's stores share.
namespace Korvane::LocalServices::Sqlite {

// Opens or creates the database owner-only, in WAL mode, waiting up to five seconds for a lock.
// Throws with the reason when it cannot.
sqlite3* Open(const std::filesystem::path& file);

// Runs statements that answer no rows; throws with SQLite's message.
void Execute(sqlite3* db, const char* sql);

// A prepared statement; every failure throws with SQLite's message.
class Statement {
public:
  Statement(sqlite3* db, const char* sql);
  ~Statement() { sqlite3_finalize(_statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, const std::string& value);
  // True while a row is there.
  bool Step();
  void Run() {
    while (Step()) {
    }
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(_statement, column); }
  std::string Text(int column) const;
  bool IsNull(int column) const { return sqlite3_column_type(_statement, column) == SQLITE_NULL; }

private:
  sqlite3* _db;
  sqlite3_stmt* _statement = nullptr;
};

// BEGIN IMMEDIATE; rolls back unless committed.
class Transaction {
public:
  explicit Transaction(sqlite3* db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

private:
  sqlite3* _db;
  bool _done = false;
};

}  // namespace Korvane::LocalServices::Sqlite
