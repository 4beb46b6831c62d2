#include "ModelCore.UI/MTSnapshot.h"

#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

#include "Core/Async.h"

namespace ModelCore {
namespace {

// The writer's format for an extension; none for what the snapshot does not write.
const char* FormatOf(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (extension == ".png") return "png";
  if (extension == ".jpg" || extension == ".jpeg") return "jpeg";
  if (extension == ".bmp") return "bmp";
  return nullptr;
}

}  // namespace

QImage MTSnapshot::Fitted(const QImage& image, std::optional<Korvane::Platform::AppModel::BitmapSize> size) {
  if (!size || image.isNull()) return image;
  const QSize target(int(std::min<std::uint32_t>(size->Width, 16384)), int(std::min<std::uint32_t>(size->Height, 16384)));
  if (target.isEmpty()) return QImage();
  QImage scaled = image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  scaled = scaled.copy((scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2, target.width(),
                       target.height());
  scaled.setDevicePixelRatio(1.0);
  return scaled;
}

Korvane::Task<void> MTSnapshot::SaveToFileAsync(std::filesystem::path destinationFile,
                                                 std::optional<Korvane::Platform::AppModel::BitmapSize> size) {
  // The picture is shared, copied on write: the worker never touches this object.
  return Korvane::RunOnThreadPool([image = _image, destinationFile, size] {
    const char* format = FormatOf(destinationFile);
    if (!format) throw std::runtime_error("snapshot: no picture format for " + destinationFile.filename().string());
    QImage picture = Fitted(image, size);
    if (picture.isNull()) throw std::runtime_error("snapshot: empty picture");
    // JPEG has no alpha: a transparent picture is laid on white.
    if (std::string(format) == "jpeg" && picture.hasAlphaChannel()) {
      QImage opaque(picture.size(), QImage::Format_RGB32);
      opaque.fill(Qt::white);
      opaque.setDevicePixelRatio(picture.devicePixelRatio());
      QPainter(&opaque).drawImage(0, 0, picture);
      picture = opaque;
    }
    // Written beside the target and put in its place only once whole: a write that fails keeps
    // what was there.
    QSaveFile file(QString::fromStdString(destinationFile.string()));
    if (!file.open(QIODevice::WriteOnly))
      throw std::runtime_error("snapshot: cannot write " + destinationFile.string() + ": " + file.errorString().toStdString());
    QImageWriter writer(&file, format);
    if (!writer.write(picture)) {
      file.cancelWriting();
      throw std::runtime_error("snapshot: cannot write " + destinationFile.string() + ": " +
                               writer.errorString().toStdString());
    }
    if (!file.commit())
      throw std::runtime_error("snapshot: cannot write " + destinationFile.string() + ": " + file.errorString().toStdString());
  });
}

}  // namespace ModelCore
