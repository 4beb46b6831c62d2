#pragma once

#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

struct sqlite3;
struct sqlite3_stmt;

namespace Korvane::Platform::AppModel {

// Opening, checking and moving aside of the application's SQLite files, shared by the settings
// store and the project storage.
class SqliteDatabase {
public:
  enum class OpenResult {
    Opened,    // usable
    Damaged,   // the file is not a database or fails its check: move it aside and start afresh
    Unusable,  // cannot be opened at all (no permission, a folder in its place …)
  };

  struct OpenOptions {
    // Each commit is synced to disk (it survives a power cut). Without, WAL syncs only when it
    // checkpoints: a commit still survives a crash of the process, a power cut may roll back the
    // last commits, and the file stays consistent either way.
    bool syncEveryCommit = true;
    // Runs the quick check on every open; without, only when the last connection did not close
    // the database (frames are left in its -wal file), for a caller that reads every page anyway.
    bool checkEveryOpen = true;
    // No check at all: the caller runs CheckBeside itself, beside its first read.
    bool callerChecks = false;
    // The -wal and -shm files stay, emptied, when the last connection closes, so that an open
    // (and the first commit after it) creates no file.
    bool keepLogFiles = false;
  };

  // Opens or creates the database at `location` in WAL mode, and checks it. The file is the
  // user's alone (see MakePrivate). A file that can only be read is Unusable. On failure `db`
  // stays null and `error` says why.
  static OpenResult Open(const std::string& location, sqlite3*& db, std::string& error, OpenOptions options);
  static OpenResult Open(const std::string& location, sqlite3*& db, std::string& error) {
    return Open(location, db, error, OpenOptions{});
  }

  // Creates the database file with mode 0600 when it does not exist yet and closes an existing
  // file, and its "-wal" and "-shm" companions, to others. SQLite gives the companions it makes
  // the mode of the database file.
  static void MakePrivate(const std::filesystem::path& path);

  struct CheckResult {
    OpenResult result = OpenResult::Opened;
    std::string error;  // why, when not Opened
  };
  // Runs the quick check of the database at `location` on a connection and a thread of its own,
  // so that the caller's connection reads meanwhile: Damaged when it fails, Unusable when it
  // cannot run. The file must have been opened (and switched to WAL) by Open first.
  static std::future<CheckResult> CheckBeside(const std::string& location);

  // The result code means a damaged file.
  static bool IsDamage(int rc);

  // Renames the file and its "-wal" and "-shm" companions to "<name>.damaged-<time>[-n]", so the
  // user keeps them. Answers the new path, or none with `error` set when the file stays.
  static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::error_code& error);

  // The text of a column, empty for NULL.
  static std::string_view ColumnText(sqlite3_stmt* statement, int column);
};

}  // namespace Korvane::Platform::AppModel
