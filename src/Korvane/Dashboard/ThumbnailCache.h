#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <QObject>
#include <QPixmap>

namespace Korvane::Dashboard {

// Card pictures, read and scaled off the UI thread and kept per file and modification time, so a
// rewritten thumbnail is read anew and an unchanged one never twice. UI thread only.
class ThumbnailCache : public QObject {
  Q_OBJECT
public:
  static constexpr int kMaxWidth = 512;
  static constexpr std::size_t kMaxEntries = 400;

  static ThumbnailCache& Instance();

  // The picture behind an application URI ("ms-appdata:///local/…"), when loaded; otherwise a
  // null pixmap, and a load starts (Loaded follows). A file that cannot be read stays null.
  QPixmap Lookup(const std::string& uri);
  // Waits for the loads running now (tests, benchmarks).
  void WaitForLoads();

signals:
  void Loaded();

private:
  struct Key {
    std::string path;
    std::int64_t modified = 0;
    auto operator<=>(const Key&) const = default;
  };
  explicit ThumbnailCache(QObject* parent = nullptr);
  void Store(Key key, const QImage& image);

  std::map<Key, QPixmap> _pixmaps;
  std::set<Key> _loading;
};

}  // namespace Korvane::Dashboard
