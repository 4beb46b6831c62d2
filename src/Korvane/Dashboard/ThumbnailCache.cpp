/*
 * Turns image files into pixmaps without blocking the UI thread. Lookup answers from the map or
 * starts one pool task; the task decodes a QImage and posts it to the application's thread, where
 * Store files it and emits Loaded, so that callers can look it up again.
 */
#include "Korvane/Dashboard/ThumbnailCache.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include "ModelCore/Assets.h"

namespace Korvane::Dashboard {

namespace {

QThreadPool& Pool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool();
    p->setMaxThreadCount(2);
    return p;
  }();
  return *pool;
}

}  // namespace

ThumbnailCache::ThumbnailCache(QObject* parent) : QObject(parent) {}

ThumbnailCache& ThumbnailCache::Instance() {
  static auto* cache = new ThumbnailCache();
  return *cache;
}

QPixmap ThumbnailCache::Lookup(const std::string& uri) {
  const std::filesystem::path path = ModelCore::ResolveApplicationUri(uri);
  if (path.empty()) return {};
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  if (error) return {};
  Key key{path.string(), time.time_since_epoch().count()};
  if (auto found = _pixmaps.find(key); found != _pixmaps.end()) return found->second;
  // A key already in flight is not inserted again, so repeated lookups start one load.
  if (_loading.insert(key).second) {
    QPointer<ThumbnailCache> self(this);
    Pool().start([self, key] {
      QImageReader reader(QString::fromStdString(key.path));
      reader.setAutoTransform(true);
      // A 2048 x 1024 file is decoded at 512 x 256; narrower ones keep their size.
      if (reader.size().isValid() && reader.size().width() > kMaxWidth)
        reader.setScaledSize(reader.size().scaled(kMaxWidth, kMaxWidth * 4, Qt::KeepAspectRatio));
      QImage image = reader.read();
      // Pixmaps belong to the UI thread, so the worker hands over a QImage; self is checked there
      // too, where the cache lives.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [self, key, image] { if (self) self->Store(key, image); }, Qt::QueuedConnection);
    });
  }
  return {};
}

void ThumbnailCache::Store(Key key, const QImage& image) {
  _loading.erase(key);
  // A full map is dropped whole; pictures still needed load again at their next lookup.
  if (_pixmaps.size() >= kMaxEntries) _pixmaps.clear();
  // An unreadable file is kept as a null picture: it is not read again until it changes.
  _pixmaps[key] = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
  emit Loaded();
}

void ThumbnailCache::WaitForLoads() { Pool().waitForDone(); }

}  // namespace Korvane::Dashboard
