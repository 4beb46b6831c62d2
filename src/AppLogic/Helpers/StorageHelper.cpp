/*
 * Looks up, copies and moves files and folders through std::filesystem. Single-file copies and
 * moves start with FileFromPathAsync, so a relative or missing source ends in false before the
 * destination is touched. Copying a folder recurses through CopyFolderContent, and
 * CopyToLocalFolderAsync works directly on the application's local folder.
 */
#include "AppLogic/Helpers/StorageHelper.h"

#include <system_error>

#include "Platform/AppModel/ApplicationData.h"

namespace Korvane::Helpers {

namespace fs = std::filesystem;

namespace {

// `destination` must already exist, since copy_file creates no folders; the recursion meets this
// by creating each target first.
void CopyFolderContent(const fs::path& source, const fs::path& destination) {
  std::vector<fs::path> files, folders;
  // The listing is finished before anything is written, so the copying cannot disturb the
  // iteration. Entries that are neither folder nor regular file are left out.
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

}  // namespace

Task<std::optional<fs::path>> StorageHelper::FileFromPathAsync(fs::path filePath) {
  std::error_code error;
  // With the error_code overload a failed query counts as not found instead of throwing.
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
  // An existing destination file is replaced by the rename.
  fs::rename(*source, destinationFile, error);
  // A rename cannot cross volumes, so the content is copied instead. The source is removed last:
  // if the copy throws, it is still there.
  if (error == std::errc::cross_device_link) {
    fs::copy_file(*source, destinationFile, fs::copy_options::overwrite_existing);
    fs::remove(*source);
  } else if (error) {
    throw fs::filesystem_error("cannot move the file", *source, destinationFile, error);
  }
  co_return true;
}

Task<void> StorageHelper::CopyAndReplaceFolderContentAsync(fs::path sourceFolder, fs::path destination) {
  CopyFolderContent(sourceFolder, destination);
  co_return;
}

Task<fs::path> StorageHelper::CopyToLocalFolderAsync(fs::path originalFile, std::optional<std::string> destinationFilename) {
  auto local = Platform::AppModel::ApplicationData::Current()->LocalFolder();
  auto target = local / (destinationFilename ? fs::path(*destinationFilename) : originalFile.filename());
  // "a/b.txt" has the parent local/a and is refused, "b.txt" has local itself and passes. An
  // absolute name replaces `local` in the join and is refused as well.
  if (target.parent_path() != local) throw std::invalid_argument("the file name must not hold a folder");
  std::error_code error;
  // This has to come before the removal below, which would otherwise delete the very file to be
  // copied.
  if (fs::is_regular_file(target, error) && fs::equivalent(target, originalFile, error)) co_return target;
  // A folder of that name is removed too, as copy_file could not overwrite it.
  if (fs::exists(target, error)) fs::remove_all(target);
  fs::copy_file(originalFile, target, fs::copy_options::overwrite_existing);
  co_return target;
}

}  // namespace Korvane::Helpers
