#pragma once

#include <QImage>

#include "ModelCore/IMTSnapshot.h"

namespace ModelCore {

// A picture of the render panel. Written on the thread pool.
class MTSnapshot : public IMTSnapshot {
public:
  explicit MTSnapshot(QImage image) : _image(std::move(image)) {}

  bool IsEmpty() const override { return _image.isNull(); }
  // PNG, JPEG or BMP by the file's extension. With a size the picture fills it, keeping its
  // proportions: what sticks out on two sides is cut off evenly. The file takes its place only
  // once written whole. Fails with std::runtime_error.
  Korvane::Task<void> SaveToFileAsync(std::filesystem::path destinationFile,
                                      std::optional<Korvane::Platform::AppModel::BitmapSize> size) override;

  const QImage& Image() const { return _image; }

  // The picture as written at `size` (none: as it is).
  static QImage Fitted(const QImage& image, std::optional<Korvane::Platform::AppModel::BitmapSize> size);

private:
  QImage _image;
};

}  // namespace ModelCore
