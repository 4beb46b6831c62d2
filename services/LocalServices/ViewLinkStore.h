#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace Korvane::LocalServices {

// A design's published web view. The link id is the key: 128 random bits as 32 hex digits.
struct ViewLink {
  std::string Id;
  std::int64_t UserId = 0;
  std::string RemoteId;
  std::string Title;
  bool WithPassword = false;
  bool DisplayDrawings = false;
  std::int64_t PublishedAt = 0;
  // Grows with each new password: a viewer's session of an older one is over.
  std::int64_t PasswordEpoch = 0;
};

struct ViewLinkDrawing {
  std::string DrawingId;
  std::string Title;
  std::filesystem::path File;
};

// What a publication puts in the link's folder; the files are copied, never moved.
struct ViewLinkPublication {
  std::string Title;
  std::filesystem::path Model;
  std::vector<ViewLinkDrawing> Drawings;
  std::int64_t ModelExportMs = 0;
  std::int64_t DrawingsExportMs = 0;
};

enum class PublishRefusal { ModelTooLarge, TooManyDrawings, DrawingTooLarge, QuotaExceeded, StorageFailed };

// The view links of every user in the service's database, their files in `root`/<link id>/
// (model.glb, drawing-<n>, index.json). Thread-safe.
class ViewLinkStore {
public:
  using Clock = std::function<std::int64_t()>;
  static constexpr std::int64_t kMaxModelSize = 64LL * 1024 * 1024;
  static constexpr std::size_t kMaxDrawings = 50;
  static constexpr std::int64_t kMaxDrawingSize = 16LL * 1024 * 1024;
  static constexpr std::int64_t kMaxUserBytes = 1024LL * 1024 * 1024;
  static constexpr int kMaxWrongPasswords = 5;
  static constexpr std::int64_t kWrongPasswordWindow = 60;          // seconds
  static constexpr std::int64_t kViewerSessionLifetime = 12 * 3600;  // seconds

  // Opens the tables in the database file; the links of a user hold at most `maxUserBytes` of
  // files together. Throws std::runtime_error.
  ViewLinkStore(const std::filesystem::path& file, const std::filesystem::path& root, Clock clock,
                std::int64_t maxUserBytes = kMaxUserBytes);
  ~ViewLinkStore();
  ViewLinkStore(const ViewLinkStore&) = delete;
  ViewLinkStore& operator=(const ViewLinkStore&) = delete;

  std::optional<ViewLink> OfDesign(std::int64_t userId, const std::string& remoteId);
  std::optional<ViewLink> Find(const std::string& linkId);
  // Publishes the design, or publishes it again under the same link id. The folder is replaced
  // whole: a viewer sees the old files or the new ones.
  std::variant<ViewLink, PublishRefusal> Publish(std::int64_t userId, const std::string& remoteId,
                                                 const ViewLinkPublication& publication);
  // Access by link or by password (its slow hash), and the drawings shown; an empty field keeps
  // its value. A new password ends the viewers' sessions. None when the design is not shared.
  std::optional<ViewLink> Change(std::int64_t userId, const std::string& remoteId, std::optional<bool> withPassword,
                                 const std::optional<std::string>& passwordHash, std::optional<bool> displayDrawings);
  // The link is dead and its files gone; false when the design was not shared.
  bool Unpublish(std::int64_t userId, const std::string& remoteId);

  std::optional<std::string> PasswordHash(const std::string& linkId);
  std::filesystem::path Folder(const std::string& linkId) const { return _root / linkId; }

  // A viewer who gave the password: a session token, kept only as its digest.
  std::string OpenViewerSession(const std::string& linkId);
  bool IsViewerSession(const std::string& linkId, const std::string& token);
  // Wrong passwords of the last minute: a link that had its five refuses the next try unheard.
  bool IsPasswordTryAllowed(const std::string& linkId);
  void NoteWrongPassword(const std::string& linkId);

private:
  std::int64_t UserBytes(std::int64_t userId, const std::string& exceptLinkId);

  std::filesystem::path _root;
  Clock _clock;
  std::int64_t _maxUserBytes;
  sqlite3* _db = nullptr;
  std::mutex _mutex;
  std::map<std::string, std::deque<std::int64_t>> _wrongPasswords;
};

}  // namespace Korvane::LocalServices
