/*
 * Implements the life of an owned temporary file: it is wrapped, then copied or moved to its
 * destination, and deleted if still owned at the end. The optional path is the only state; once it
 * is empty, move and copy throw std::logic_error while disposal does nothing.
 */
#include "AppLogic/Foundation/TemporaryFile.h"

#include <system_error>

#include "AppLogic/Foundation/StorageHelper.h"

namespace Korvane::Foundation {

namespace fs = std::filesystem;

Task<std::shared_ptr<TemporaryFile>> TemporaryFile::FromString(fs::path filePath) {
  auto file = co_await StorageHelper::FileFromPathAsync(filePath);
  co_return file ? std::make_shared<TemporaryFile>(*file) : nullptr;
}

std::shared_ptr<TemporaryFile> TemporaryFile::FromFile(std::optional<fs::path> file) {
  return file ? std::make_shared<TemporaryFile>(*file) : nullptr;
}

Task<void> TemporaryFile::MoveAndReplaceAndKeep(fs::path destinationFile) {
  if (!_file) throw std::logic_error("the temporary file was already released");
  const fs::path source = *_file;
  if (!co_await StorageHelper::MoveFileWithPathAsync(source, destinationFile))
    throw fs::filesystem_error("the temporary file is gone", source, std::make_error_code(std::errc::no_such_file_or_directory));
  // Ownership ends only after the move succeeded; resetting earlier would leave a file behind that
  // nobody deletes when the move fails.
  _file.reset();
}

Task<void> TemporaryFile::CopyAndReplace(fs::path destinationFile) {
  if (!_file) throw std::logic_error("the temporary file was already released");
  fs::copy_file(*_file, destinationFile, fs::copy_options::overwrite_existing);
  co_return;
}

// Dispose() and the destructor discard the returned task, so a suspension added here could resume
// after the object is gone. The error_code overload keeps a failed delete from throwing out of the
// destructor.
Task<void> TemporaryFile::DisposeAsync() {
  if (!_file) co_return;
  std::error_code ignored;
  fs::remove(*_file, ignored);
  _file.reset();
}

}  // namespace Korvane::Foundation
