#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Korvane::Platform::AppModel {

enum class BitmapInterpolationMode : std::int32_t {
  NearestNeighbor = 0,
  Linear = 1,
  Cubic = 2,
  Fant = 3,
};

// The size a picture is decoded to, in its stored frame (before its orientation is applied).
struct BitmapTransform {
  std::uint32_t ScaledWidth = 0;
  std::uint32_t ScaledHeight = 0;
  BitmapInterpolationMode InterpolationMode = BitmapInterpolationMode::Cubic;
  friend bool operator==(const BitmapTransform&, const BitmapTransform&) = default;
};

// The stored frame of an encoded picture: its size before any orientation is applied.
struct BitmapFrame {
  std::uint32_t PixelWidth = 0;
  std::uint32_t PixelHeight = 0;
};

// Decoded pixels: 4 bytes a pixel (red, green, blue, alpha; alpha not premultiplied), rows from
// top to bottom without padding.
struct SoftwareBitmap {
  std::vector<std::uint8_t> Pixels;
  std::uint32_t PixelWidth = 0;
  std::uint32_t PixelHeight = 0;
};

// Decoding and encoding of pictures; the UI layer installs its implementation at start-up.
class IBitmapCodec {
public:
  virtual ~IBitmapCodec() = default;
  // The format is found from the content. None when it is not a picture this codec reads.
  virtual std::optional<BitmapFrame> ReadFrame(const std::vector<std::uint8_t>& encoded) = 0;
  // Decodes, scaled in the stored frame when a transform is given, with the stored orientation
  // applied, and converted to sRGB when asked. None when the picture cannot be decoded (damaged,
  // or too large to hold).
  virtual std::optional<SoftwareBitmap> Decode(const std::vector<std::uint8_t>& encoded,
                                               const std::optional<BitmapTransform>& transform,
                                               bool colorManageToSrgb) = 0;
  // None when the pixels cannot be encoded.
  virtual std::optional<std::vector<std::uint8_t>> EncodePng(const SoftwareBitmap& bitmap) = 0;
};

struct BitmapCodec {
  static std::shared_ptr<IBitmapCodec> Current();
  static void SetCurrent(std::shared_ptr<IBitmapCodec> codec);
};

}  // namespace Korvane::Platform::AppModel
