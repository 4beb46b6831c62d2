/*
 * Keeps each user's design entries in SQLite, and the bytes they refer to as files named by their
 * SHA-256 in a folder per user. Bytes come first: BeginUpload opens a row and an empty file,
 * PutPart appends the parts in order, and CompleteUpload checks the hash and moves the file among
 * the blobs. Commit then lets an entry name those blobs and Delete turns it into a tombstone; both
 * go through Change, which gives the entry a new cursor for ChangesSince to find. One mutex guards
 * database use after construction, while reading blobs needs only the file system and does not
 * take it.
 */
#include "SyncStore.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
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
CREATE TABLE IF NOT EXISTS sync_uploads(
  upload_id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL,
  size INTEGER NOT NULL,
  sha256 TEXT NOT NULL,
  parts_received INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL);
)sql";

// Columns added to sync_designs after its first version: name and declaration.
constexpr const char* kRevisionColumns[][2] = {
    {"content_sha256", "TEXT NOT NULL DEFAULT ''"},
    {"content_size", "INTEGER NOT NULL DEFAULT 0"},
    {"light_thumbnail", "TEXT NOT NULL DEFAULT ''"},
    {"dark_thumbnail", "TEXT NOT NULL DEFAULT ''"},
};

// DesignOfRow reads these by position, 0 for remote_id up to 10 for dark_thumbnail, and fills
// SyncDesign in the same order. A new column therefore goes at the end here, there and in the
// struct alike.
constexpr const char* kColumns =
    "remote_id, local_id, version, title, deleted, cursor, updated_at, content_sha256, content_size,"
    " light_thumbnail, dark_thumbnail";

using Sqlite::Statement;
using Sqlite::Transaction;

SyncDesign DesignOfRow(const Statement& row) {
  return {row.Text(0), row.Text(1), row.Int(2), row.Text(3), row.Int(4) != 0, row.Int(5),
          row.Int(6),  row.Text(7), row.Int(8), row.Text(9), row.Text(10)};
}

// Closes the descriptor on every way out of a scope. It may hold the -1 of a failed open, which
// callers test through fd. Copies are barred because a second owner would close the same number
// again, by then perhaps another file's.
struct FileDescriptor {
  explicit FileDescriptor(int fd) : fd(fd) {}
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int fd;
};

// A write may take fewer bytes than asked, so each round drops what was taken and goes on with the
// rest. After false, some of the bytes may already be in the file; PutPart cuts them off.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The hex SHA-256 of the file and its size, read in pieces; none when it does not read.
std::optional<std::pair<std::string, std::int64_t>> HashFile(const std::filesystem::path& file) {
  // O_NOFOLLOW fails the open when the last part of the path is a symbolic link, so a link's
  // target is never hashed in place of the upload.
  FileDescriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (in.fd < 0) return std::nullopt;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
  // Pieces of 1 MiB keep an archive of up to 256 MiB from being held in memory whole.
  std::string buffer(1 << 20, '\0');
  std::int64_t size = 0;
  for (;;) {
    const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    // Counted from the bytes that go into the hash, so size and hash describe the same reading of
    // the file.
    size += got;
    EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(got));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context.get(), digest, &length);
  return std::pair{Hex(std::string_view(reinterpret_cast<const char*>(digest), length)), size};
}

// A folder of the service's own: made owner-only, never through a link.
void MakeOwnFolder(const std::filesystem::path& folder) {
  // The error is left unread because the lstat below decides: a folder that already exists passes,
  // and a failed creation throws. With stat instead of lstat, a link to a folder would pass too.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    throw std::runtime_error("The sync folder " + folder.string() + " is no folder");
  ::chmod(folder.c_str(), S_IRWXU);
}

// One above the user's highest cursor, counted per user. With designs at 1, 2 and 3, changing the
// first moves it to 4, so a client that has seen 3 gets just that one. Call it under the mutex and
// in the transaction that stores the result, or two changes could get the same number.
std::int64_t NextCursor(sqlite3* db, std::int64_t userId) {
  Statement select(db, "SELECT COALESCE(MAX(cursor), 0) + 1 FROM sync_designs WHERE user_id = ?");
  select.Bind(1, userId);
  select.Step();
  return select.Int(0);
}

}  // namespace

SyncStore::SyncStore(const std::filesystem::path& file, const std::filesystem::path& blobRoot, Clock clock,
                     std::int64_t maxUserBytes)
    : _blobRoot(blobRoot), _clock(std::move(clock)), _maxUserBytes(maxUserBytes) {
  _db = Sqlite::Open(file);
  try {
    Execute(kSchema);
    for (const auto& [name, declaration] : kRevisionColumns) {
      sqlite3_stmt* probe = nullptr;
      // Preparing a select is enough to learn whether the column exists, as SQLite refuses to
      // compile an unknown name. The probe is needed because CREATE TABLE IF NOT EXISTS leaves an
      // existing table as it is; a new database gets these columns here as well.
      const std::string select = std::string("SELECT ") + name + " FROM sync_designs LIMIT 0";
      const bool has = sqlite3_prepare_v2(_db, select.c_str(), -1, &probe, nullptr) == SQLITE_OK;
      sqlite3_finalize(probe);
      if (!has) Execute((std::string("ALTER TABLE sync_designs ADD COLUMN ") + name + " " + declaration).c_str());
    }
    MakeOwnFolder(_blobRoot);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the connection has to
    // be closed here.
    sqlite3_close(_db);
    throw;
  }
}

SyncStore::~SyncStore() { sqlite3_close(_db); }

void SyncStore::Execute(const char* sql) { Sqlite::Execute(_db, sql); }

// Takes no lock: Get and Change call it with the mutex held, and a std::mutex must not be locked
// twice by one thread. Another user's remote id answers none, like an unknown one, while
// tombstones are returned.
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
    // An existing entry comes back unchanged, even a tombstone, and gets no new cursor, so a
    // repeated call is harmless to the change list. The mutex stays held until the insert, so two
    // calls at once cannot both find nothing.
    if (select.Step()) return DesignOfRow(select);
  }
  SyncDesign design;
  design.RemoteId = RandomToken(16);
  design.LocalId = localId;
  // A new entry takes a cursor too, so ChangesSince lists it before its first commit, with version
  // 0 and an empty title. That first commit then passes 0 as its base version.
  design.Cursor = NextCursor(_db, userId);
  design.UpdatedAt = _clock();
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
  // The limit is capped before the cast, since a huge one could turn negative, which SQLite takes
  // as no limit. To page on, pass the cursor of the last entry received.
  select.Bind(1, userId).Bind(2, cursor).Bind(3, static_cast<std::int64_t>(std::min(limit, kMaxListLimit)));
  std::vector<SyncDesign> designs;
  while (select.Step()) designs.push_back(DesignOfRow(select));
  return designs;
}

std::optional<SyncDesign> SyncStore::Get(std::int64_t userId, const std::string& remoteId) {
  std::lock_guard lock(_mutex);
  return Find(userId, remoteId);
}

// The one path for commits and deletions: a title means commit, none means delete. Reading,
// checking and writing happen under one lock and in one transaction, so of two calls based on
// version 5 the first makes version 6 and the second gets a conflict.
std::variant<SyncDesign, SyncConflict> SyncStore::Change(std::int64_t userId, const std::string& remoteId,
                                                         std::int64_t baseVersion, const std::optional<std::string>& title,
                                                         const SyncRevision& revision) {
  std::lock_guard lock(_mutex);
  Transaction transaction(_db);
  auto current = Find(userId, remoteId);
  // A tombstone counts as not found, so a deleted entry can be neither committed to nor deleted
  // again.
  if (!current || current->Deleted) return SyncConflict{SyncRefusal::NotFound, std::nullopt};
  if (current->Version != baseVersion) return SyncConflict{SyncRefusal::VersionConflict, current};
  SyncDesign next = *current;
  next.Version = baseVersion + 1;
  next.Cursor = NextCursor(_db, userId);
  next.UpdatedAt = _clock();
  if (title) next.Title = *title;
  else next.Deleted = true;
  // Empty fields keep what the entry had. Delete passes an empty revision, so a tombstone goes on
  // naming its last blobs.
  if (!revision.ContentSha256.empty()) {
    next.ContentSha256 = revision.ContentSha256;
    next.ContentSize = BlobSize(userId, revision.ContentSha256).value_or(0);
  }
  if (!revision.LightThumbnail.empty()) next.LightThumbnail = revision.LightThumbnail;
  if (!revision.DarkThumbnail.empty()) next.DarkThumbnail = revision.DarkThumbnail;
  Statement update(_db,
                   "UPDATE sync_designs SET version = ?, title = ?, deleted = ?, cursor = ?, updated_at = ?,"
                   " content_sha256 = ?, content_size = ?, light_thumbnail = ?, dark_thumbnail = ?"
                   " WHERE user_id = ? AND remote_id = ? AND version = ?");
  update.Bind(1, next.Version).Bind(2, next.Title).Bind(3, next.Deleted ? 1 : 0).Bind(4, next.Cursor);
  update.Bind(5, next.UpdatedAt).Bind(6, next.ContentSha256).Bind(7, next.ContentSize);
  update.Bind(8, next.LightThumbnail).Bind(9, next.DarkThumbnail);
  update.Bind(10, userId).Bind(11, remoteId).Bind(12, baseVersion);
  update.Step();
  transaction.Commit();
  return next;
}

std::variant<SyncDesign, SyncConflict> SyncStore::Commit(std::int64_t userId, const std::string& remoteId,
                                                         std::int64_t baseVersion, const std::string& title,
                                                         const SyncRevision& revision) {
  return Change(userId, remoteId, baseVersion, title, revision);
}

std::variant<SyncDesign, SyncConflict> SyncStore::Delete(std::int64_t userId, const std::string& remoteId,
                                                         std::int64_t baseVersion) {
  return Change(userId, remoteId, baseVersion, std::nullopt, {});
}

// ---- Uploads and blobs: files below <blob root>/<user id>/, their names made or checked here ----

std::optional<std::filesystem::path> SyncStore::BlobFile(std::int64_t userId, const std::string& sha256) {
  if (!BlobSize(userId, sha256)) return std::nullopt;
  return UserFolder(userId) / "blobs" / sha256;
}

std::filesystem::path SyncStore::UserFolder(std::int64_t userId) const { return _blobRoot / std::to_string(userId); }

// Run with the mutex held, at the start of each upload method, so a user's expired uploads go when
// that user next calls one. An upload begun at 1000 is dropped from 4600 on.
void SyncStore::DropExpiredUploads(std::int64_t userId) {
  // The ids are collected first, so that no select is still stepping through the table while its
  // rows are deleted.
  std::vector<std::string> expired;
  {
    Statement select(_db, "SELECT upload_id FROM sync_uploads WHERE user_id = ? AND created_at <= ?");
    select.Bind(1, userId).Bind(2, _clock() - kUploadLifetime);
    while (select.Step()) expired.push_back(select.Text(0));
  }
  for (const auto& id : expired) {
    Statement remove(_db, "DELETE FROM sync_uploads WHERE upload_id = ?");
    remove.Bind(1, id).Run();
    std::error_code ignored;
    std::filesystem::remove(UserFolder(userId) / "uploads" / id, ignored);
  }
}

// Stored blobs plus the announced sizes of open uploads, whatever has arrived of them. Reserving
// the full size up front keeps several uploads from each fitting alone and passing the quota
// together. A missing folder counts as 0.
std::int64_t SyncStore::UserBytes(std::int64_t userId) {
  std::int64_t bytes = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(UserFolder(userId) / "blobs", error))
    if (entry.is_regular_file(error)) bytes += static_cast<std::int64_t>(entry.file_size(error));
  Statement open(_db, "SELECT COALESCE(SUM(size), 0) FROM sync_uploads WHERE user_id = ?");
  open.Bind(1, userId).Step();
  return bytes + open.Int(0);
}

std::variant<SyncUpload, UploadRefusal> SyncStore::BeginUpload(std::int64_t userId, std::int64_t size,
                                                              const std::string& sha256) {
  // Checked before the quota sum, which keeps the addition there to a small, non-negative amount.
  // A size of 0 is accepted.
  if (size < 0 || size > kMaxArchiveSize) return UploadRefusal::TooLarge;
  std::lock_guard lock(_mutex);
  // Expired uploads go first, or they would still count towards the open uploads and the quota
  // below.
  DropExpiredUploads(userId);
  {
    Statement count(_db, "SELECT COUNT(*) FROM sync_uploads WHERE user_id = ?");
    count.Bind(1, userId).Step();
    if (count.Int(0) >= static_cast<std::int64_t>(kMaxOpenUploads)) return UploadRefusal::TooMany;
  }
  // Reaching the limit exactly is allowed: with 4 GiB, a user at 3.75 GiB can still begin 256 MiB,
  // and after that not one byte more.
  if (UserBytes(userId) + size > _maxUserBytes) return UploadRefusal::QuotaExceeded;
  SyncUpload upload{RandomToken(16), size, sha256, 0};
  try {
    MakeOwnFolder(UserFolder(userId));
    MakeOwnFolder(UserFolder(userId) / "uploads");
    MakeOwnFolder(UserFolder(userId) / "blobs");
  } catch (const std::runtime_error&) {
    return UploadRefusal::StorageFailed;
  }
  // O_EXCL insists on a new file, so an upload never starts on top of existing bytes.
  FileDescriptor file(::open((UserFolder(userId) / "uploads" / upload.Id).c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (file.fd < 0) return UploadRefusal::StorageFailed;
  Statement insert(_db, "INSERT INTO sync_uploads(upload_id, user_id, size, sha256, created_at) VALUES(?, ?, ?, ?, ?)");
  insert.Bind(1, upload.Id).Bind(2, userId).Bind(3, size).Bind(4, sha256).Bind(5, _clock()).Run();
  return upload;
}

std::optional<UploadRefusal> SyncStore::PutPart(std::int64_t userId, const std::string& uploadId, std::int64_t part,
                                                std::string_view bytes) {
  std::lock_guard lock(_mutex);
  DropExpiredUploads(userId);
  Statement select(_db, "SELECT size, parts_received FROM sync_uploads WHERE user_id = ? AND upload_id = ?");
  select.Bind(1, userId).Bind(2, uploadId);
  if (!select.Step()) return UploadRefusal::NotFound;
  const std::int64_t size = select.Int(0), received = select.Int(1);
  // Parts are full-sized except the last, so the count received gives the offset. For 20 MiB, part
  // 2 starts at 16 MiB and must hold 4 MiB; after it the offset is 24 MiB, expected is negative
  // and further parts are refused. An empty upload takes no part at all.
  const std::int64_t offset = received * kPartSize;
  const std::int64_t expected = std::min(kPartSize, size - offset);
  if (part != received || expected <= 0 || static_cast<std::int64_t>(bytes.size()) != expected)
    return UploadRefusal::OutOfOrder;
  const auto path = UserFolder(userId) / "uploads" / uploadId;
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
  // A part half written (a full disk) is cut off again, so that it can be sent once more.
  if (file.fd < 0 || ::lseek(file.fd, offset, SEEK_SET) != offset) return UploadRefusal::StorageFailed;
  if (!WriteAll(file.fd, bytes)) {
    if (::ftruncate(file.fd, offset) != 0) {
    }
    return UploadRefusal::StorageFailed;
  }
  // The count moves only after the whole part is written, so a part that failed is expected again
  // at the same offset.
  Statement update(_db, "UPDATE sync_uploads SET parts_received = ? WHERE upload_id = ?");
  update.Bind(1, received + 1).Bind(2, uploadId).Run();
  return std::nullopt;
}

std::variant<std::string, UploadRefusal> SyncStore::CompleteUpload(std::int64_t userId, const std::string& uploadId) {
  std::lock_guard lock(_mutex);
  DropExpiredUploads(userId);
  Statement select(_db, "SELECT size, sha256 FROM sync_uploads WHERE user_id = ? AND upload_id = ?");
  select.Bind(1, userId).Bind(2, uploadId);
  if (!select.Step()) return UploadRefusal::NotFound;
  const std::int64_t size = select.Int(0);
  const std::string sha256 = select.Text(1);
  const auto path = UserFolder(userId) / "uploads" / uploadId;
  auto forget = [&] {
    Statement remove(_db, "DELETE FROM sync_uploads WHERE upload_id = ?");
    remove.Bind(1, uploadId).Run();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  };
  auto hashed = HashFile(path);
  // Missing parts show up here as a wrong size. A mismatch ends the upload, and the client has to
  // begin a new one; the storage failures below keep row and file, so completing can be tried
  // again until the upload expires.
  if (!hashed || hashed->second != size || hashed->first != sha256) {
    forget();
    return UploadRefusal::Mismatch;
  }
  {
    // The bytes are flushed before the rename, so that a crash does not leave a blob's name on
    // content that never reached the disk.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.fd < 0 || ::fsync(file.fd) != 0) return UploadRefusal::StorageFailed;
  }
  std::error_code error;
  // Within one file system a rename is atomic, so readers that take no lock see the whole blob or
  // none. A blob already there under this hash is replaced by equal bytes.
  std::filesystem::rename(path, UserFolder(userId) / "blobs" / sha256, error);
  if (error) return UploadRefusal::StorageFailed;
  // The file has moved by now, so only the row is left to delete; removing the old path finds
  // nothing.
  forget();
  return sha256;
}

bool SyncStore::DiscardUpload(std::int64_t userId, const std::string& uploadId) {
  std::lock_guard lock(_mutex);
  DropExpiredUploads(userId);
  {
    Statement select(_db, "SELECT 1 FROM sync_uploads WHERE user_id = ? AND upload_id = ?");
    select.Bind(1, userId).Bind(2, uploadId);
    // Asked first because the answer depends on it: another user's upload id gives false and
    // leaves that upload alone.
    if (!select.Step()) return false;
  }
  Statement remove(_db, "DELETE FROM sync_uploads WHERE user_id = ? AND upload_id = ?");
  remove.Bind(1, userId).Bind(2, uploadId).Run();
  std::error_code ignored;
  std::filesystem::remove(UserFolder(userId) / "uploads" / uploadId, ignored);
  return true;
}

BlobDiscard SyncStore::DiscardBlob(std::int64_t userId, const std::string& sha256) {
  std::lock_guard lock(_mutex);
  if (!BlobSize(userId, sha256)) return BlobDiscard::NotFound;
  {
    // Tombstones are not left out, so a blob that a deleted design names is in use as well. The
    // mutex is held until the removal, so no Change can start naming the blob in between.
    Statement named(_db,
                    "SELECT 1 FROM sync_designs WHERE user_id = ? AND"
                    " (content_sha256 = ? OR light_thumbnail = ? OR dark_thumbnail = ?) LIMIT 1");
    named.Bind(1, userId).Bind(2, sha256).Bind(3, sha256).Bind(4, sha256);
    if (named.Step()) return BlobDiscard::InUse;
  }
  std::error_code error;
  std::filesystem::remove(UserFolder(userId) / "blobs" / sha256, error);
  return error ? BlobDiscard::NotFound : BlobDiscard::Removed;
}

// Takes no lock, which lets Change and DiscardBlob call it while holding the mutex. An empty hash
// is turned away because the path would then be the blobs folder itself; links and folders do not
// count as blobs.
std::optional<std::int64_t> SyncStore::BlobSize(std::int64_t userId, const std::string& sha256) {
  struct stat status {};
  const auto path = UserFolder(userId) / "blobs" / sha256;
  if (sha256.empty() || ::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(status.st_size);
}

std::optional<std::string> SyncStore::ReadBlobPart(std::int64_t userId, const std::string& sha256, std::int64_t part) {
  auto size = BlobSize(userId, sha256);
  // Bounding the part before the multiplication keeps a huge number from overflowing the offset.
  if (!size || part < 0 || part > *size / kPartSize) return std::nullopt;
  const std::int64_t offset = part * kPartSize;
  const std::int64_t length = std::min(kPartSize, *size - offset);
  // A blob of exactly 16 MiB lets part 2 through the check above, but nothing is left at that
  // offset, so the answer is none. An empty blob is the exception: its part 0 is an empty string.
  if (length <= 0 && !(length == 0 && *size == 0)) return std::nullopt;
  FileDescriptor file(::open((UserFolder(userId) / "blobs" / sha256).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (file.fd < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(file.fd, bytes.data() + done, bytes.size() - done, offset + static_cast<std::int64_t>(done));
    if (got < 0 && errno == EINTR) continue;
    // Reaching the end early means the file is shorter than the size just measured; none is
    // answered rather than a part padded with zeros.
    if (got <= 0) return std::nullopt;
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

}  // namespace Korvane::LocalServices
