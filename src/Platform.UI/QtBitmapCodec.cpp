/*
 * Converts between encoded picture bytes and bitmaps of tightly packed, straight-alpha RGBA, four
 * bytes a pixel. ReadFrame and Decode read the caller's bytes through an in-memory buffer and let
 * Qt detect the format, while EncodePng goes the other way. No state is kept between calls, and
 * failures come back as an empty optional.
 */
#include "Platform.UI/QtBitmapCodec.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cstring>

namespace Korvane::Platform::UI {

using AppModel::BitmapFrame;
using AppModel::BitmapTransform;
using AppModel::SoftwareBitmap;

namespace {

// Wraps the vector without copying it, so the vector must outlive the returned array and stay
// unchanged while it is read.
QByteArray Bytes(const std::vector<std::uint8_t>& data) {
  return QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

}  // namespace

std::optional<BitmapFrame> QtBitmapCodec::ReadFrame(const std::vector<std::uint8_t>& encoded) {
  QByteArray bytes = Bytes(encoded);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);  // the format from the content, not from a name
  // This is the stored size, before any orientation is applied. A picture tagged as turned by 90
  // degrees therefore comes out of Decode with width and height swapped against this answer.
  QSize size = reader.size();
  if (!reader.canRead() || !size.isValid() || size.isEmpty()) return std::nullopt;
  return BitmapFrame{static_cast<std::uint32_t>(size.width()), static_cast<std::uint32_t>(size.height())};
}

std::optional<SoftwareBitmap> QtBitmapCodec::Decode(const std::vector<std::uint8_t>& encoded,
                                                    const std::optional<BitmapTransform>& transform,
                                                    bool colorManageToSrgb) {
  QByteArray bytes = Bytes(encoded);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The scaled size is the stored frame's, so the decoder scales; the orientation comes after.
  // The reader's allocation limit stays: a picture too large to hold reads as nothing.
  if (transform) {
    reader.setScaledSize(QSize(static_cast<int>(transform->ScaledWidth), static_cast<int>(transform->ScaledHeight)));
    // Quality steers how a format's decoder scales here: 0 asks for the fast way, 100 for the
    // smooth one.
    reader.setQuality(transform->InterpolationMode == AppModel::BitmapInterpolationMode::NearestNeighbor ? 0 : 100);
  }
  // Applies the orientation recorded in the picture after scaling, so the result's size has to be
  // taken from the image and not from the transform.
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  // A picture without a valid colour profile keeps its values, as there is nothing to convert
  // from.
  if (colorManageToSrgb && image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb))
    image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
  image = image.convertToFormat(QImage::Format_RGBA8888);  // straight alpha
  // The conversion allocates a new image and can fail even though reading succeeded.
  if (image.isNull()) return std::nullopt;
  SoftwareBitmap bitmap;
  bitmap.PixelWidth = static_cast<std::uint32_t>(image.width());
  bitmap.PixelHeight = static_cast<std::uint32_t>(image.height());
  // Widened to size_t before multiplying, so the product is not computed in 32 bits.
  const std::size_t rowBytes = std::size_t{bitmap.PixelWidth} * 4;
  bitmap.Pixels.resize(rowBytes * bitmap.PixelHeight);
  for (int y = 0; y < image.height(); ++y)  // without the rows' padding
    std::memcpy(bitmap.Pixels.data() + rowBytes * static_cast<std::size_t>(y), image.constScanLine(y), rowBytes);
  return bitmap;
}

std::optional<std::vector<std::uint8_t>> QtBitmapCodec::EncodePng(const SoftwareBitmap& bitmap) {
  // The QImage below uses the pixel memory directly and trusts the dimensions, so a mismatch would
  // read outside the vector. A 2 by 3 bitmap must hold exactly 24 bytes.
  if (bitmap.Pixels.size() != std::size_t{bitmap.PixelWidth} * bitmap.PixelHeight * 4) return std::nullopt;
  QImage image(bitmap.Pixels.data(), static_cast<int>(bitmap.PixelWidth), static_cast<int>(bitmap.PixelHeight),
               static_cast<qsizetype>(bitmap.PixelWidth) * 4, QImage::Format_RGBA8888);
  // Only labels the pixels as sRGB; their values are not converted.
  image.setColorSpace(QColorSpace(QColorSpace::SRgb));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) return std::nullopt;
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace Korvane::Platform::UI
