/*
 * Finds, copies and moves files by path and loads pictures through the installed codec.
 * CopyFileWithPathAsync and MoveFileWithPathAsync first resolve the source through
 * FileFromPathAsync, so a missing one ends them before anything is written. The picture loaders
 * read the whole file, ask the codec for the frame size and let GetTransformForDecoder choose the
 * scaling used while decoding. The coroutines take their arguments by value, so these stay valid
 * across a suspension.
 */
#include "AppLogic/Foundation/StorageHelper.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "Core/Async.h"
#include "Platform/AppModel/ApplicationData.h"
#include "Platform/AppModel/CryptographicBuffer.h"

namespace Korvane::Foundation {

namespace fs = std::filesystem;

namespace {

std::optional<std::size_t> gCopyLimit;  // set by tests before a move, read by its copy

[[noreturn]] void ThrowErrno(const char* what, const fs::path& path) {
  throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// Copies `source` into a new file beside `destination`, flushed to disk, then renamed over it: a
// copy that fails (a full disk) leaves the destination as it was and no part of the copy behind.
void CopyBesideAndRename(const fs::path& source, const fs::path& destination) {
  // The staged file shares the destination's folder because rename cannot cross file systems. For
  // part.stl the template is .part.stl.moving-XXXXXX, and mkstemp overwrites the last six
  // characters with a unique ending, in the string's own buffer.
  std::string staged = (destination.parent_path() / ("." + destination.filename().string() + ".moving-XXXXXX")).string();
  const int out = ::mkstemp(staged.data());
  if (out < 0) ThrowErrno("cannot create the copy", destination);
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = in >= 0;
  std::size_t copied = 0;
  // In the kernel, without a round trip of every byte through this process.
  while (ok) {
    std::size_t chunk = std::size_t(8) << 20;
    if (gCopyLimit) {
      // With a limit of 10 MiB the chunks are at most 8 MiB, then 2 MiB, then 0, which is reported
      // as a full disk. A file of exactly the limit fails too, as the zero chunk comes before the
      // end of the file is seen.
      chunk = std::min(chunk, *gCopyLimit > copied ? *gCopyLimit - copied : 0);
      if (chunk == 0) {
        errno = ENOSPC;
        ok = false;
        break;
      }
    }
    // A null offset makes sendfile advance the position of the source file itself, so each round
    // continues where the last stopped; 0 means the end.
    const ssize_t sent = ::sendfile(out, in, nullptr, chunk);
    if (sent == 0) break;
    if (sent < 0) {
      ok = errno == EINTR;
      continue;
    }
    copied += static_cast<std::size_t>(sent);
  }
  const int failure = errno;
  if (in >= 0) ::close(in);
  // Flushed before the rename, so that the destination name is not given to content still waiting
  // to be written.
  ok = ok && ::fsync(out) == 0;
  ok = ::close(out) == 0 && ok;
  ok = ok && ::rename(staged.c_str(), destination.c_str()) == 0;
  if (!ok) {
    // Read before unlink, which may set errno itself.
    const int error = errno ? errno : failure;
    ::unlink(staged.c_str());
    throw fs::filesystem_error("cannot copy the file", source, destination, std::error_code(error, std::generic_category()));
  }
}

void CopyFolderContent(const fs::path& source, const fs::path& destination) {
  // Both lists are complete before the first write. Entries that are neither folders nor regular
  // files are skipped; the destination must already exist, because only sub-folders are created.
  std::vector<fs::path> files, folders;
  for (const auto& entry : fs::directory_iterator(source)) {
    if (entry.is_directory())
      folders.push_back(entry.path());
    else if (entry.is_regular_file())
      files.push_back(entry.path());
  }
  for (const auto& file : files)
    fs::copy_file(file, destination / file.filename(), fs::copy_options::overwrite_existing);
  for (const auto& folder : folders) {
    auto target = destination / folder.filename();
    fs::remove_all(target);  // replaced whole, not merged
    fs::create_directory(target);
    CopyFolderContent(folder, target);
  }
}

std::vector<std::uint8_t> ReadWholeFile(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw fs::filesystem_error("cannot open the picture", file, std::make_error_code(std::errc::no_such_file_or_directory));
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::shared_ptr<Platform::AppModel::IBitmapCodec> Codec() {
  auto codec = Platform::AppModel::BitmapCodec::Current();
  if (!codec) throw std::logic_error("no picture codec is installed");
  return codec;
}

}  // namespace

Task<std::optional<fs::path>> StorageHelper::FileFromPathAsync(fs::path filePath) {
  std::error_code error;
  // A relative path gives none, and the error_code overload turns a failed query into false
  // instead of an exception.
  if (filePath.is_absolute() && fs::is_regular_file(filePath, error)) co_return filePath;
  co_return std::nullopt;
}

Task<std::optional<fs::path>> StorageHelper::FolderFromPathAsync(fs::path filePath) {
  std::error_code error;
  if (filePath.is_absolute() && fs::is_directory(filePath, error)) co_return filePath;
  co_return std::nullopt;
}

Task<bool> StorageHelper::CopyFileWithPathAsync(fs::path sourceFilePath, fs::path destinationFile) {
  auto source = co_await FileFromPathAsync(sourceFilePath);
  if (!source) co_return false;
  fs::copy_file(*source, destinationFile, fs::copy_options::overwrite_existing);
  co_return true;
}

Task<bool> StorageHelper::MoveFileWithPathAsync(fs::path sourceFilePath, fs::path destinationFile) {
  auto source = co_await FileFromPathAsync(sourceFilePath);
  if (!source) co_return false;
  std::error_code error;
  fs::rename(*source, destinationFile, error);
  // Within one file system rename is enough and replaces an existing destination file; only this
  // error calls for a copy.
  if (error == std::errc::cross_device_link) {
    // A copy takes as long as the file is large: it runs off the UI thread. (The task is named:
    // GCC destroys a lambda made inside a co_await expression twice.)
    auto copy = RunOnThreadPool([from = *source, destinationFile] {
      CopyBesideAndRename(from, destinationFile);
      // The destination is complete by now, so a source that cannot be removed still counts as
      // moved and stays behind.
      std::error_code ignored;
      fs::remove(from, ignored);
    });
    co_await copy;
  } else if (error) {
    throw fs::filesystem_error("cannot move the file", *source, destinationFile, error);
  }
  co_return true;
}

#if KORVANE_INTERNAL_BUILD
void StorageHelper::SetCopyLimitForTesting(std::optional<std::size_t> bytes) { gCopyLimit = bytes; }
#endif

Task<void> StorageHelper::CopyAndReplaceFolderContentAsync(fs::path sourceFolder, fs::path destination) {
  CopyFolderContent(sourceFolder, destination);
  co_return;
}

Task<fs::path> StorageHelper::CopyToLocalFolderAsync(fs::path originalFile, std::optional<std::string> destinationFilename) {
  auto local = Platform::AppModel::ApplicationData::Current()->LocalFolder();
  auto target = local / (destinationFilename ? fs::path(*destinationFilename) : originalFile.filename());
  // A name such as sub/a.stl gives the parent local/sub and is refused; an absolute path in
  // another folder replaces the local one when joined and is refused as well.
  if (target.parent_path() != local) throw std::invalid_argument("the file name must not hold a folder");
  std::error_code error;
  // Must come before the removal, which would otherwise delete the original when it is already the
  // target.
  if (fs::is_regular_file(target, error) && fs::equivalent(target, originalFile, error)) co_return target;
  if (fs::exists(target, error)) fs::remove_all(target);
  fs::copy_file(originalFile, target, fs::copy_options::overwrite_existing);
  co_return target;
}

std::optional<Platform::AppModel::BitmapTransform> StorageHelper::GetTransformForDecoder(
    const Platform::AppModel::BitmapFrame& frame, int maxSide) {
  const auto side = static_cast<std::uint32_t>(std::max(maxSide, 1));
  if (frame.PixelWidth <= side && frame.PixelHeight <= side) return std::nullopt;
  // For 4000 x 3000 and a maxSide of 2048 the factor is 0.512, giving 2048 x 1536. One factor for
  // both sides keeps the proportions.
  double factor = static_cast<double>(side) / std::max(frame.PixelWidth, frame.PixelHeight);
  // Halves round to the even neighbour (the default rounding mode).
  auto scale = [factor](std::uint32_t length) {
    // At least 1: a 10000 x 1 picture limited to 1024 would otherwise get a height of 0.1024,
    // rounded to 0.
    return static_cast<std::uint32_t>(std::max(1.0, std::nearbyint(length * factor)));
  };
  return Platform::AppModel::BitmapTransform{scale(frame.PixelWidth), scale(frame.PixelHeight),
                                             Platform::AppModel::BitmapInterpolationMode::Cubic};
}

Task<std::optional<StorageHelper::PngImage>> StorageHelper::LoadImageAsPNG(fs::path file) {
  auto encoded = ReadWholeFile(file);
  auto codec = Codec();
  auto frame = codec->ReadFrame(encoded);
  if (!frame) co_return std::nullopt;
  // Scaled while decoding, so EncodePng works on the reduced pixels, and the size returned below
  // is that of the bitmap, not of the stored frame.
  auto bitmap = codec->Decode(encoded, GetTransformForDecoder(*frame, kMaxPngSide), /*colorManageToSrgb=*/true);
  if (!bitmap) co_return std::nullopt;
  auto png = codec->EncodePng(*bitmap);
  if (!png) throw std::runtime_error("the picture cannot be encoded as PNG");
  co_return PngImage{Platform::AppModel::CryptographicBuffer::EncodeToBase64String(*png), bitmap->PixelWidth,
                     bitmap->PixelHeight};
}

Task<std::optional<StorageHelper::PixelImage>> StorageHelper::LoadImageBitmap(fs::path file) {
  auto encoded = ReadWholeFile(file);
  auto codec = Codec();
  auto frame = codec->ReadFrame(encoded);
  if (!frame) co_return std::nullopt;
  auto bitmap = codec->Decode(encoded, GetTransformForDecoder(*frame, kMaxBitmapSide), /*colorManageToSrgb=*/false);
  if (!bitmap) co_return std::nullopt;
  // The size of the rows returned, so a quarter-turned picture reports its turned size.
  co_return PixelImage{std::move(bitmap->Pixels), bitmap->PixelWidth, bitmap->PixelHeight};
}

Task<Platform::AppModel::SoftwareBitmap> StorageHelper::CreateThumbnail(std::string pngBase64, std::uint32_t width,
                                                                         std::uint32_t height) {
  auto png = Platform::AppModel::CryptographicBuffer::DecodeFromBase64String(pngBase64);
  if (!png) throw std::invalid_argument("not Base64 text");
  // Both sides are taken as given, so the proportions change if the ratio differs. Unlike in the
  // loaders, a failed decode throws here instead of giving none.
  auto bitmap = Codec()->Decode(*png, Platform::AppModel::BitmapTransform{width, height}, /*colorManageToSrgb=*/true);
  if (!bitmap) throw std::invalid_argument("not a picture");
  co_return std::move(*bitmap);
}

}  // namespace Korvane::Foundation
