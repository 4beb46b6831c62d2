#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Core/Task.h"
#include "Platform/AppModel/BitmapCodec.h"

namespace Korvane::Foundation {

// Files and folders by path for the rest of the application. Lookups answer none for what
// cannot be found; every other failure faults the task. Only a move across file systems switches
// threads: its copy runs on the thread pool, and the task completes on the UI dispatcher.
class StorageHelper {
public:
  static Task<std::optional<std::filesystem::path>> FileFromPathAsync(std::filesystem::path filePath);
  static Task<std::optional<std::filesystem::path>> FolderFromPathAsync(std::filesystem::path filePath);
  // False when the source is missing; the destination keeps its name and takes the content.
  static Task<bool> CopyFileWithPathAsync(std::filesystem::path sourceFilePath, std::filesystem::path destinationFile);
  // False when the source is missing. Across file systems the file is copied beside the
  // destination, flushed and renamed over it: a failure leaves the destination as it was.
  static Task<bool> MoveFileWithPathAsync(std::filesystem::path sourceFilePath, std::filesystem::path destinationFile);
  // Copies the tree over `destination`: files of the same name are replaced, sub-folders of the
  // same name replaced whole, everything else in `destination` stays.
  static Task<void> CopyAndReplaceFolderContentAsync(std::filesystem::path sourceFolder,
                                                     std::filesystem::path destination);
  // A copy of the file in the local folder (the file itself when it is already that copy).
  static Task<std::filesystem::path> CopyToLocalFolderAsync(std::filesystem::path originalFile,
                                                            std::optional<std::string> destinationFilename);

  // Longest side of the pictures loaded below; larger ones are scaled down, never up.
  static constexpr int kMaxPngSide = 2048;
#if KORVANE_INTERNAL_BUILD
  // Copies of a move across file systems fail after `bytes` bytes as on a full disk; none: no limit.
  static void SetCopyLimitForTesting(std::optional<std::size_t> bytes);
#endif
  static constexpr int kMaxBitmapSide = 1024;

  struct PngImage {
    std::string Base64;
    std::uint32_t PixelWidth = 0;
    std::uint32_t PixelHeight = 0;
  };
  struct PixelImage {
    std::vector<std::uint8_t> Pixels;  // RGBA, 8 bits each, straight alpha, rows without padding
    std::uint32_t PixelWidth = 0;      // of the rows returned (after the stored orientation)
    std::uint32_t PixelHeight = 0;
  };

  // A picture file re-encoded as PNG (sRGB) in Base64. None when it cannot be decoded; a file
  // that cannot be read, or a failed encoding, faults the task.
  static Task<std::optional<PngImage>> LoadImageAsPNG(std::filesystem::path file);
  // A picture file as pixels. None when it cannot be decoded; a file that cannot be read faults the task.
  static Task<std::optional<PixelImage>> LoadImageBitmap(std::filesystem::path file);
  // The scaling that makes the longest stored side `maxSide`; none when the picture fits.
  static std::optional<Platform::AppModel::BitmapTransform> GetTransformForDecoder(
      const Platform::AppModel::BitmapFrame& frame, int maxSide);
  // The PNG scaled to exactly width x height; a bad text or picture faults the task.
  static Task<Platform::AppModel::SoftwareBitmap> CreateThumbnail(std::string pngBase64, std::uint32_t width,
                                                                   std::uint32_t height);
};

}  // namespace Korvane::Foundation
