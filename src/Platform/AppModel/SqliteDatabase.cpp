#include "Platform/AppModel/SqliteDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <system_error>
#include "Platform/AppModel/FileTimeStamp.h"

namespace Korvane::Platform::AppModel {

namespace {

// The quick check of an open connection: Opened when healthy, Damaged with the first finding in
// `error`, or what its failing to run means.
SqliteDatabase::OpenResult QuickCheck(sqlite3* db, std::string& error) {
  using OpenResult = SqliteDatabase::OpenResult;
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  const bool healthy = rc == SQLITE_ROW && SqliteDatabase::ColumnText(check, 0) == "ok";
  if (rc == SQLITE_ROW && !healthy) error = "integrity check: " + std::string(SqliteDatabase::ColumnText(check, 0));
  if (rc != SQLITE_ROW) error = sqlite3_errmsg(db);
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return SqliteDatabase::IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unusable;
  return healthy ? OpenResult::Opened : OpenResult::Damaged;
}

}  // namespace

void SqliteDatabase::MakePrivate(const std::filesystem::path& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077)) fchmod(fd, info.st_mode & 0700);
    close(fd);
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    auto companion = path;
    companion += suffix;
    struct stat info {};
    if (lstat(companion.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077))
      chmod(companion.c_str(), info.st_mode & 0700);
  }
}

bool SqliteDatabase::IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string_view SqliteDatabase::ColumnText(sqlite3_stmt* statement, int column) {
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
              : std::string_view();
}

SqliteDatabase::OpenResult SqliteDatabase::Open(const std::string& location, sqlite3*& db, std::string& error,
                                                OpenOptions options) {
  db = nullptr;
  const bool inMemory = location == ":memory:";
  // The last connection to close empties the log (or removes it): one with frames in it was not closed.
  std::error_code noLog;
  const bool closedCleanly = inMemory || std::filesystem::file_size(location + "-wal", noLog) == 0 || noLog;
  std::error_code noFile;
  const bool newFile = !inMemory && (std::filesystem::file_size(location, noFile) == 0 || noFile);
  if (!inMemory) MakePrivate(location);
  int rc = sqlite3_open_v2(location.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  auto fail = [&](int code) {
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    return IsDamage(code) ? OpenResult::Damaged : OpenResult::Unusable;
  };
  if (rc != SQLITE_OK) return fail(rc);
  // SQLite opens a file it may not write for reading only: not usable for writes that must stick.
  if (sqlite3_db_readonly(db, "main") == 1) {
    error = "the file is read-only";
    sqlite3_close_v2(db);
    db = nullptr;
    return OpenResult::Unusable;
  }
  // Another instance of the application may hold the write lock for a moment.
  sqlite3_busy_timeout(db, 5000);
  // A new file is switched to WAL through a rollback journal, synced as the level says. Where a
  // power cut may roll back the last commits anyway, a file that holds nothing yet is switched
  // unsynced: the worst a power cut can leave is a damaged empty file, replaced at the next open.
  const char* level = options.syncEveryCommit ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
  const bool switchUnsynced = newFile && !options.syncEveryCommit;
  for (const char* pragma : {switchUnsynced ? "PRAGMA synchronous=OFF" : level, "PRAGMA journal_mode=WAL", level})
    if ((rc = sqlite3_exec(db, pragma, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  if (options.keepLogFiles && !inMemory) {
    // Emptied, not removed, at the last close: the next open creates no file.
    int persist = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    if ((rc = sqlite3_exec(db, "PRAGMA journal_size_limit=0", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  }
  if (options.callerChecks || (!options.checkEveryOpen && closedCleanly)) return OpenResult::Opened;

  auto result = QuickCheck(db, error);
  if (result != OpenResult::Opened) {
    sqlite3_close_v2(db);
    db = nullptr;
  }
  return result;
}

std::future<SqliteDatabase::CheckResult> SqliteDatabase::CheckBeside(const std::string& location) {
  auto check = [location] {
    CheckResult check;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(location.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, 5000);
      check.result = QuickCheck(db, check.error);
    } else {
      check.error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      check.result = IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unusable;
    }
    sqlite3_close_v2(db);
    return check;
  };
  try {
    return std::async(std::launch::async, check);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, check);  // no thread to be had: checked when asked
  }
}

std::optional<std::filesystem::path> SqliteDatabase::MoveAside(const std::filesystem::path& path,
                                                               std::error_code& error) {
  std::string stamp = TimeStampForFileName();
  std::filesystem::path aside;
  std::error_code ignored;
  for (int attempt = 0;; ++attempt) {
    std::string suffix = ".damaged-" + stamp;
    if (attempt) suffix += '-' + std::to_string(attempt);
    aside = path;
    aside += suffix;
    if (!std::filesystem::exists(aside, ignored)) break;
  }
  std::filesystem::rename(path, aside, error);
  if (error) return std::nullopt;
  for (const char* suffix : {"-wal", "-shm"}) {
    auto from = path;
    from += suffix;
    auto to = aside;
    to += suffix;
    if (std::filesystem::exists(from, ignored)) std::filesystem::rename(from, to, ignored);
  }
  return aside;
}

}  // namespace Korvane::Platform::AppModel
