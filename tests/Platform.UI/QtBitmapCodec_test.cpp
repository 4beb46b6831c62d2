/*
 * Runs pictures through StorageHelper with QtBitmapCodec installed as the current codec, and
 * checks the size, pixels and colour space that come out. The tests make their own input: images
 * are drawn, encoded by Qt, sometimes altered byte by byte, and written to a temporary home. The
 * results separate three outcomes: a decoded picture, an absent one for content that cannot be
 * decoded, and a failed task for a missing file or bad Base64 text.
 */
#include "Platform.UI/QtBitmapCodec.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <fstream>

#include "AppLogic/Foundation/StorageHelper.h"
#include "Platform/AppModel/CryptographicBuffer.h"
#include "TestSupport/QtTestEnvironment.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Testing {
namespace {

using Foundation::StorageHelper;
namespace fs = std::filesystem;

// Left strip green, the rest blue: after a quarter turn clockwise the top row is the strip.
QImage StripedImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 255));
  // The painter is a temporary that ends with this statement, so nothing is painting on the image
  // when it is returned. At a width of 2000 the strip is 500 pixels wide.
  QPainter(&image).fillRect(0, 0, width / 4, height, QColor(0, 255, 0));
  return image;
}

std::string Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  // Keeps the JPEG loss small, so that the colours stay within the limits the pixel checks allow.
  writer.setQuality(95);
  EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
  return bytes.toStdString();
}

// QImageWriter turns the pixels instead of tagging them, so the tag goes in by hand: an APP1
// segment right after the start marker, with one IFD entry, Orientation = 6 (turn clockwise).
std::string WithExifOrientation6(const std::string& jpeg) {
  // The length counts its own two bytes but not the marker: 2 + 6 + 8 + 2 + 12 + 4 = 34. It must
  // be updated if an entry is added.
  const unsigned char segment[] = {
      0xFF, 0xE1, 0x00, 0x22,                          // APP1, length 34
      'E',  'x',  'i',  'f',  0x00, 0x00,              // EXIF header
      'M',  'M',  0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,  // big-endian TIFF, IFD at 8
      0x00, 0x01,                                      // one entry
      0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01,  // Orientation, SHORT, count 1
      0x00, 0x06, 0x00, 0x00,                          // value 6
      0x00, 0x00, 0x00, 0x00,                          // no next IFD
  };
  // The first two bytes are the JPEG start marker, which has to stay in front of the new segment.
  return jpeg.substr(0, 2) + std::string(reinterpret_cast<const char*>(segment), sizeof segment) + jpeg.substr(2);
}

// The bit-by-bit form of the CRC-32 that PNG uses. Subtracting the low bit from 0 gives a mask of
// all ones or all zeros, so the polynomial is applied only when that bit is set.
std::uint32_t Crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// A PNG whose header claims a size no decoder may allocate.
std::string HugePng() {
  std::string png = Encode(QImage(1, 1, QImage::Format_RGB32), "png");
  auto put32 = [&](std::size_t at, std::uint32_t value) {
    // PNG numbers have their highest byte first, so 60000 is written as 00 00 EA 60.
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(value >> (24 - 8 * i));
  };
  put32(16, 60000);  // IHDR width and height follow the signature, length and type
  put32(20, 60000);
  // The checksum covers the chunk's type and its 13 data bytes, 17 in all from offset 12, and is
  // stored right after them at 29. It is computed after both sizes are in place; with a stale
  // checksum the file could be refused as damaged, and its size would not be tested.
  put32(29, Crc32(png.substr(12, 17)));
  return png;
}

// The current codec is shared by the whole process, so it is set for each test and removed
// afterwards.
class QtBitmapCodecTest : public ::testing::Test {
protected:
  void SetUp() override { Platform::AppModel::BitmapCodec::SetCurrent(std::make_shared<Platform::UI::QtBitmapCodec>()); }
  void TearDown() override { Platform::AppModel::BitmapCodec::SetCurrent(nullptr); }

  fs::path Write(const std::string& name, const std::string& bytes) {
    auto path = home.Path() / name;
    // The stream is a temporary, so the file is flushed and closed before the path is returned for
    // reading.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  template <typename T>
  static T Completed(const Task<T>& task) {
    // The tests do not wait, so the task must already be finished when it is handed over. A
    // failure here is recorded but does not stop the call to Result().
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
  }

  Korvane::Testing::TemporaryHome home{"korvane-codec"};
};

TEST_F(QtBitmapCodecTest, QuarterTurnedJpegGivesTheTurnedRows) {
  auto file = Write("turned.jpg", WithExifOrientation6(Encode(StripedImage(2000, 1000), "jpeg")));
  auto image = Completed(StorageHelper::LoadImageBitmap(file));
  ASSERT_TRUE(image);
  // Scaled in the stored frame to 1024 x 512, then turned.
  EXPECT_EQ(image->PixelWidth, 512u);
  EXPECT_EQ(image->PixelHeight, 1024u);
  ASSERT_EQ(image->Pixels.size(), std::size_t{image->PixelWidth} * image->PixelHeight * 4);
  // Samples the top row at every 37th pixel, from 0 to 481. A picture that was not turned would be
  // green only in its first quarter and fail further right. The limits of 40 and 200 leave room
  // for JPEG loss.
  for (std::uint32_t x = 0; x < image->PixelWidth; x += 37) {
    const auto* pixel = &image->Pixels[x * 4];
    EXPECT_LT(pixel[0], 40) << x;
    EXPECT_GT(pixel[1], 200) << x;  // the green strip
    EXPECT_LT(pixel[2], 40) << x;
    EXPECT_EQ(pixel[3], 255) << x;
  }
  const auto* last = &image->Pixels[image->Pixels.size() - 4];  // bottom right: blue
  // Blue at index 2 settles the channel order as red, green, blue, alpha; the green row would look
  // the same with red and blue swapped.
  EXPECT_GT(last[2], 200);
  EXPECT_LT(last[1], 40);
}

TEST_F(QtBitmapCodecTest, PngTextIsAnSrgbPngOfTheScaledPicture) {
  QImage wide = StripedImage(4000, 1000);
  // Labels the pixels with a colour space other than sRGB, so the check at the end fails if the
  // source's profile is merely copied.
  wide.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
  auto file = Write("wide.png", Encode(wide, "png"));
  auto image = Completed(StorageHelper::LoadImageAsPNG(file));
  ASSERT_TRUE(image);
  // The longer side is brought down to 2048 and the other follows: 1000 * 2048 / 4000 = 512.
  EXPECT_EQ(image->PixelWidth, 2048u);
  EXPECT_EQ(image->PixelHeight, 512u);
  auto png = Platform::AppModel::CryptographicBuffer::DecodeFromBase64String(image->Base64);
  ASSERT_TRUE(png);
  QImage decoded = QImage::fromData(QByteArray(reinterpret_cast<const char*>(png->data()), static_cast<qsizetype>(png->size())), "png");
  EXPECT_EQ(decoded.size(), QSize(2048, 512));
  EXPECT_EQ(decoded.colorSpace(), QColorSpace(QColorSpace::SRgb));
}

TEST_F(QtBitmapCodecTest, WhatCannotBeDecodedIsAbsentAndAMissingFileFails) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Sixty bytes keep the PNG signature and header chunk, 33 bytes together, but lose the rest, so
  // the file looks valid at first. The huge one would need 60000 * 60000 * 4 bytes, over 14 GB.
  for (const auto& c : std::vector<Case>{{"not a picture", "hello, world"},
                                         {"cut short", Encode(StripedImage(64, 64), "png").substr(0, 60)},
                                         {"too large to hold", HugePng()}}) {
    SCOPED_TRACE(c.name);
    auto file = Write("bad", c.bytes);
    EXPECT_FALSE(Completed(StorageHelper::LoadImageBitmap(file)));
    EXPECT_FALSE(Completed(StorageHelper::LoadImageAsPNG(file)));
  }
  // A file that cannot be read is an error of the task, not an absent picture, so callers can tell
  // the two apart.
  EXPECT_TRUE(StorageHelper::LoadImageBitmap(home.Path() / "missing.png").IsFaulted());
  EXPECT_TRUE(StorageHelper::LoadImageAsPNG(home.Path() / "missing.png").IsFaulted());
}

TEST_F(QtBitmapCodecTest, FormatsFoundByContent) {
  for (const char* format : {"png", "jpeg", "bmp", "tiff", "webp"}) {
    SCOPED_TRACE(format);
    // Stops the test here when the plugin is absent, so that the failure names the cause instead
    // of showing up as an encoding error.
    ASSERT_TRUE(QImageWriter::supportedImageFormats().contains(format)) << "missing image plugin";
    auto file = Write("picture.bin", Encode(StripedImage(300, 200), format));  // the name says nothing
    auto image = Completed(StorageHelper::LoadImageBitmap(file));
    ASSERT_TRUE(image);
    // Smaller than the limit, so the picture keeps its size and is not enlarged.
    EXPECT_EQ(image->PixelWidth, 300u);
    EXPECT_EQ(image->PixelHeight, 200u);
  }
}

TEST_F(QtBitmapCodecTest, ThumbnailHasExactlyTheAskedSize) {
  auto png = Encode(StripedImage(300, 200), "png");
  std::vector<std::uint8_t> bytes(png.begin(), png.end());
  auto thumbnail = Completed(
      StorageHelper::CreateThumbnail(Platform::AppModel::CryptographicBuffer::EncodeToBase64String(bytes), 64, 64));
  EXPECT_EQ(thumbnail.PixelWidth, 64u);
  EXPECT_EQ(thumbnail.PixelHeight, 64u);
  // Four bytes for each pixel and no padding between rows. The source is 3:2 and the request is
  // square, so the result follows the request and not the shape of the picture.
  EXPECT_EQ(thumbnail.Pixels.size(), 64u * 64u * 4u);
  EXPECT_TRUE(StorageHelper::CreateThumbnail("not base64!", 8, 8).IsFaulted());
}

}  // namespace
}  // namespace Korvane::Testing
