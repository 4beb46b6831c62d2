/*
 * Keeps published view links as SQLite rows and their files in one folder per link under `_root`.
 * Publish checks sizes and quota, builds a whole folder beside the final one, renames it into
 * place and then writes the row; Change and Unpublish find that row by user and remote id. Viewers
 * come in by link id: after the caller has checked the password, a session row is opened, which
 * holds while its epoch equals the link's and its time has not run out. One mutex guards the
 * database and the wrong-password times, which live in memory alone.
 */
#include "ViewLinkStore.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "Crypto.h"
#include "Sqlite.h"

namespace Korvane::LocalServices {

namespace fs = std::filesystem;
using Sqlite::Statement;
using Sqlite::Transaction;

namespace {

// UNIQUE(user_id, remote_id) allows one link per user and design, so Publish looks for a row
// before it inserts. Sessions have no foreign key: Change and Unpublish delete them by hand. IF
// NOT EXISTS leaves an existing table as it is, so a column added here does not reach an older
// database.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS view_links(
  link_id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL,
  remote_id TEXT NOT NULL,
  title TEXT NOT NULL,
  with_password INTEGER NOT NULL DEFAULT 0,
  password_hash TEXT NOT NULL DEFAULT '',
  password_epoch INTEGER NOT NULL DEFAULT 0,
  display_drawings INTEGER NOT NULL DEFAULT 0,
  published_at INTEGER NOT NULL,
  UNIQUE(user_id, remote_id));
CREATE TABLE IF NOT EXISTS view_link_sessions(
  token_hash TEXT PRIMARY KEY,
  link_id TEXT NOT NULL,
  password_epoch INTEGER NOT NULL,
  expires_at INTEGER NOT NULL);
)sql";

// LinkOfRow reads these by position, so both must change together. password_hash is not among
// them: a ViewLink does not carry it, and PasswordHash reads it separately.
constexpr const char* kColumns =
    "link_id, user_id, remote_id, title, with_password, display_drawings, published_at, password_epoch";

ViewLink LinkOfRow(const Statement& row) {
  return {row.Text(0), row.Int(1), row.Text(2), row.Text(3), row.Int(4) != 0, row.Int(5) != 0, row.Int(6), row.Int(7)};
}

// lstat has the last word, so the error of create_directories is not looked at. It does not follow
// a symbolic link: one that points to a folder is refused too.
void MakeOwnFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    throw std::runtime_error("The view-link folder " + folder.string() + " is no folder");
  ::chmod(folder.c_str(), S_IRWXU);
}

std::int64_t FolderBytes(const fs::path& folder) {
  std::int64_t bytes = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file(error)) bytes += static_cast<std::int64_t>(entry.file_size(error));
  return bytes;
}

// Empty for a missing path, a folder or a symbolic link. Publish turns that into StorageFailed,
// while UserBytes counts a missing index as 0.
std::optional<std::int64_t> FileSize(const fs::path& file) {
  struct stat status {};
  if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(status.st_size);
}

}  // namespace

ViewLinkStore::ViewLinkStore(const fs::path& file, const fs::path& root, Clock clock, std::int64_t maxUserBytes)
    : _root(root), _clock(std::move(clock)), _maxUserBytes(maxUserBytes) {
  _db = Sqlite::Open(file);
  try {
    Sqlite::Execute(_db, kSchema);
    MakeOwnFolder(_root);
  } catch (...) {
    // The destructor does not run when the constructor throws, so the handle has to be closed
    // here.
    sqlite3_close(_db);
    throw;
  }
}

ViewLinkStore::~ViewLinkStore() { sqlite3_close(_db); }

std::optional<ViewLink> ViewLinkStore::OfDesign(std::int64_t userId, const std::string& remoteId) {
  std::lock_guard lock(_mutex);
  const std::string sql = std::string("SELECT ") + kColumns + " FROM view_links WHERE user_id = ? AND remote_id = ?";
  Statement select(_db, sql.c_str());
  select.Bind(1, userId).Bind(2, remoteId);
  if (!select.Step()) return std::nullopt;
  return LinkOfRow(select);
}

std::optional<ViewLink> ViewLinkStore::Find(const std::string& linkId) {
  std::lock_guard lock(_mutex);
  const std::string sql = std::string("SELECT ") + kColumns + " FROM view_links WHERE link_id = ?";
  Statement select(_db, sql.c_str());
  select.Bind(1, linkId);
  if (!select.Step()) return std::nullopt;
  return LinkOfRow(select);
}

// The quota holds the models and drawings; the small index a link keeps beside them is the service's own.
std::int64_t ViewLinkStore::UserBytes(std::int64_t userId, const std::string& exceptLinkId) {
  // Takes no lock: Publish calls it with _mutex held, and a std::mutex must not be locked twice by
  // one thread. The link being published is skipped, since its old folder gets replaced.
  std::int64_t bytes = 0;
  Statement select(_db, "SELECT link_id FROM view_links WHERE user_id = ?");
  select.Bind(1, userId);
  while (select.Step()) {
    if (select.Text(0) == exceptLinkId) continue;
    const fs::path folder = Folder(select.Text(0));
    bytes += FolderBytes(folder) - FileSize(folder / "index.json").value_or(0);
  }
  return bytes;
}

std::variant<ViewLink, PublishRefusal> ViewLinkStore::Publish(std::int64_t userId, const std::string& remoteId,
                                                              const ViewLinkPublication& publication) {
  auto model = FileSize(publication.Model);
  if (!model) return PublishRefusal::StorageFailed;
  if (*model > kMaxModelSize) return PublishRefusal::ModelTooLarge;
  if (publication.Drawings.size() > kMaxDrawings) return PublishRefusal::TooManyDrawings;
  std::int64_t total = *model;
  for (const auto& drawing : publication.Drawings) {
    auto size = FileSize(drawing.File);
    if (!size) return PublishRefusal::StorageFailed;
    if (*size > kMaxDrawingSize) return PublishRefusal::DrawingTooLarge;
    total += *size;
  }

  // Held through the copying to the end, so no other publication can change the quota sum or the
  // folder in between.
  std::lock_guard lock(_mutex);
  std::optional<ViewLink> existing;
  {
    const std::string sql = std::string("SELECT ") + kColumns + " FROM view_links WHERE user_id = ? AND remote_id = ?";
    Statement select(_db, sql.c_str());
    select.Bind(1, userId).Bind(2, remoteId);
    if (select.Step()) existing = LinkOfRow(select);
  }
  ViewLink link;
  if (existing) {
    link = *existing;
  } else {
    link.Id = RandomHex(16);
    link.UserId = userId;
    link.RemoteId = remoteId;
  }
  // With the default limit of 1024 MiB and other links holding 1000 MiB, 24 MiB of new files just
  // fit and 25 MiB are refused. The old files of this link do not count.
  if (UserBytes(userId, link.Id) + total > _maxUserBytes) return PublishRefusal::QuotaExceeded;

  // The new files in a staging folder of their own, then swapped in by renames.
  const fs::path staging = _root / ("." + link.Id + "-" + RandomHex(8));
  // Both names begin with a dot, which a hex link id cannot, so neither is taken for a link's
  // folder. They lie in _root beside the final folder, so the swap needs renames and no copying.
  const fs::path retired = _root / ("." + link.Id + "-old-" + RandomHex(8));
  std::error_code error;
  auto failed = [&] {
    fs::remove_all(staging, error);
    return PublishRefusal::StorageFailed;
  };
  if (!fs::create_directory(staging, error)) return failed();
  nlohmann::json drawings = nlohmann::json::array();
  if (!fs::copy_file(publication.Model, staging / "model.glb", error)) return failed();
  for (std::size_t i = 0; i < publication.Drawings.size(); ++i) {
    const std::string name = "drawing-" + std::to_string(i);
    if (!fs::copy_file(publication.Drawings[i].File, staging / name, error)) return failed();
    drawings.push_back({{"id", publication.Drawings[i].DrawingId}, {"title", publication.Drawings[i].Title}, {"file", name}});
  }
  link.Title = publication.Title;
  link.PublishedAt = _clock();
  const nlohmann::json index{{"schemaVersion", 2},
                             {"title", publication.Title},
                             {"publishedAt", link.PublishedAt},
                             {"modelExportMs", publication.ModelExportMs},
                             {"drawingsExportMs", publication.DrawingsExportMs},
                             {"drawings", drawings}};
  {
    // The x makes fopen fail if the file is already there. fclose writes out what is still
    // buffered, so a full disk may show only there, and its result is checked too.
    FILE* out = std::fopen((staging / "index.json").c_str(), "wbx");
    const std::string text = index.dump();
    const bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out && std::fclose(out) != 0) return failed();
    if (!written) return failed();
  }
  const fs::path folder = Folder(link.Id);
  const bool hadFolder = fs::exists(folder, error);
  // This rename returns nothing, so the comma passes the error code to the test. The old folder
  // steps aside first because a rename cannot replace a folder with files in it; if the second
  // rename fails, it is moved back.
  if (hadFolder && (fs::rename(folder, retired, error), error)) return failed();
  if (fs::rename(staging, folder, error), error) {
    if (hadFolder) fs::rename(retired, folder, error);
    return failed();
  }
  fs::remove_all(retired, error);

  Transaction transaction(_db);
  // Publishing again changes title and time alone: id, password and drawings setting stay. A new
  // row takes the column defaults, open by link and without drawings.
  if (existing) {
    Statement update(_db, "UPDATE view_links SET title = ?, published_at = ? WHERE link_id = ?");
    update.Bind(1, link.Title).Bind(2, link.PublishedAt).Bind(3, link.Id).Run();
  } else {
    Statement insert(_db, "INSERT INTO view_links(link_id, user_id, remote_id, title, published_at) VALUES(?, ?, ?, ?, ?)");
    insert.Bind(1, link.Id).Bind(2, userId).Bind(3, remoteId).Bind(4, link.Title).Bind(5, link.PublishedAt).Run();
  }
  transaction.Commit();
  return link;
}

std::optional<ViewLink> ViewLinkStore::Change(std::int64_t userId, const std::string& remoteId,
                                              std::optional<bool> withPassword,
                                              const std::optional<std::string>& passwordHash,
                                              std::optional<bool> displayDrawings) {
  std::lock_guard lock(_mutex);
  Transaction transaction(_db);
  std::optional<ViewLink> link;
  {
    const std::string sql = std::string("SELECT ") + kColumns + " FROM view_links WHERE user_id = ? AND remote_id = ?";
    Statement select(_db, sql.c_str());
    select.Bind(1, userId).Bind(2, remoteId);
    if (!select.Step()) return std::nullopt;
    link = LinkOfRow(select);
  }
  if (withPassword) link->WithPassword = *withPassword;
  if (displayDrawings) link->DisplayDrawings = *displayDrawings;
  // The deleted rows and the raised epoch both end sessions of the former password: one opened at
  // epoch 3 does not match a link at epoch 4.
  if (passwordHash) {
    ++link->PasswordEpoch;
    Statement hash(_db, "UPDATE view_links SET password_hash = ? WHERE link_id = ?");
    hash.Bind(1, *passwordHash).Bind(2, link->Id).Run();
    Statement sessions(_db, "DELETE FROM view_link_sessions WHERE link_id = ?");
    sessions.Bind(1, link->Id).Run();
  }
  // Access by link drops the hash, even one written just above, so going back to password access
  // takes a new password.
  if (!link->WithPassword) {
    Statement hash(_db, "UPDATE view_links SET password_hash = '' WHERE link_id = ?");
    hash.Bind(1, link->Id).Run();
  }
  Statement update(_db,
                   "UPDATE view_links SET with_password = ?, display_drawings = ?, password_epoch = ? WHERE link_id = ?");
  update.Bind(1, std::int64_t{link->WithPassword}).Bind(2, std::int64_t{link->DisplayDrawings})
      .Bind(3, link->PasswordEpoch).Bind(4, link->Id).Run();
  transaction.Commit();
  return link;
}

bool ViewLinkStore::Unpublish(std::int64_t userId, const std::string& remoteId) {
  std::lock_guard lock(_mutex);
  std::string linkId;
  {
    Transaction transaction(_db);
    Statement select(_db, "SELECT link_id FROM view_links WHERE user_id = ? AND remote_id = ?");
    select.Bind(1, userId).Bind(2, remoteId);
    if (!select.Step()) return false;
    linkId = select.Text(0);
    Statement remove(_db, "DELETE FROM view_links WHERE link_id = ?");
    remove.Bind(1, linkId).Run();
    Statement sessions(_db, "DELETE FROM view_link_sessions WHERE link_id = ?");
    sessions.Bind(1, linkId).Run();
    transaction.Commit();
  }
  // The rows are gone by now, so Find no longer knows the link and its files are not served even
  // if the folder cannot be removed.
  _wrongPasswords.erase(linkId);
  std::error_code error;
  fs::remove_all(Folder(linkId), error);
  return true;
}

std::optional<std::string> ViewLinkStore::PasswordHash(const std::string& linkId) {
  std::lock_guard lock(_mutex);
  Statement select(_db, "SELECT password_hash FROM view_links WHERE link_id = ? AND with_password = 1");
  select.Bind(1, linkId);
  if (!select.Step() || select.Text(0).empty()) return std::nullopt;
  return select.Text(0);
}

std::string ViewLinkStore::OpenViewerSession(const std::string& linkId) {
  std::lock_guard lock(_mutex);
  const std::string token = RandomToken();
  Statement epoch(_db, "SELECT password_epoch FROM view_links WHERE link_id = ?");
  epoch.Bind(1, linkId);
  if (!epoch.Step()) return {};
  Statement insert(_db,
                   "INSERT INTO view_link_sessions(token_hash, link_id, password_epoch, expires_at) VALUES(?, ?, ?, ?)");
  // The row keeps the token's digest and the epoch of this moment. Opened at second 1000, the
  // session ends at 1000 + 43200 = 44200, and at 44200 itself IsViewerSession already says no.
  insert.Bind(1, TokenHash(token)).Bind(2, linkId).Bind(3, epoch.Int(0)).Bind(4, _clock() + kViewerSessionLifetime).Run();
  return token;
}

bool ViewLinkStore::IsViewerSession(const std::string& linkId, const std::string& token) {
  std::lock_guard lock(_mutex);
  Statement select(_db,
                   "SELECT 1 FROM view_link_sessions s JOIN view_links l ON l.link_id = s.link_id"
                   " WHERE s.token_hash = ? AND s.link_id = ? AND s.password_epoch = l.password_epoch"
                   " AND s.expires_at > ?");
  select.Bind(1, TokenHash(token)).Bind(2, linkId).Bind(3, _clock());
  return select.Step();
}

bool ViewLinkStore::IsPasswordTryAllowed(const std::string& linkId) {
  std::lock_guard lock(_mutex);
  auto& wrong = _wrongPasswords[linkId];
  // Times are appended as they happen, so the oldest is in front. A wrong try at second 100 still
  // counts at 159 and is dropped at 160, since 100 <= 160 - 60. Nothing is added here;
  // NoteWrongPassword does that.
  const std::int64_t now = _clock();
  while (!wrong.empty() && wrong.front() <= now - kWrongPasswordWindow) wrong.pop_front();
  return static_cast<int>(wrong.size()) < kMaxWrongPasswords;
}

void ViewLinkStore::NoteWrongPassword(const std::string& linkId) {
  std::lock_guard lock(_mutex);
  _wrongPasswords[linkId].push_back(_clock());
}

}  // namespace Korvane::LocalServices
