/*
 * Gives an import its own temporary folder and fills it with copies that get fixed, harmless
 * names. CreateAsync empties the shared root on its first use in a run, then makes a new GUID
 * folder below it. Copying and file creation both go through CreateUniqueFile, which picks the
 * name and creates the file in one step. Once the folder is disposed, copying answers failure and
 * creating a file throws.
 */
#include "AppLogic/ImportExport/ImportFolder.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>

#include "Core/Async.h"
#include "Core/Guid.h"
#include "Platform/AppModel/ApplicationData.h"

namespace Korvane::ImportExport {

namespace {

using Platform::AppModel::ApplicationData;

class FileDescriptor {
public:
  // Takes over the descriptor; a negative one, from a failed open, is held but not closed.
  explicit FileDescriptor(int fd) : _fd(fd) {}
  ~FileDescriptor() {
    if (_fd >= 0) ::close(_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return _fd; }

private:
  int _fd;
};

// Removes what earlier runs left in the import root, once per root and run.
void DeleteLeftoversOnce(const std::filesystem::path& root) {
  static std::mutex mutex;
  static std::set<std::filesystem::path> cleaned;
  std::lock_guard lock(mutex);
  // The insert succeeds the first time a root is seen. Later calls must stop here, because
  // removing the root again would delete the folders of imports still running.
  if (!cleaned.insert(root).second) return;
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

// Creates "temp_import<extension>" in `folder`, or "temp_import (n)<extension>" when taken, and
// answers it open for writing. Throws on any other error.
std::pair<int, std::filesystem::path> CreateUniqueFile(const std::filesystem::path& folder,
                                                       const std::string& extension) {
  constexpr int kMaxAttempts = 1000;
  for (int n = 1; n <= kMaxAttempts; ++n) {
    // With extension ".step" the names tried are "temp_import.step", then "temp_import (2).step",
    // and so on up to "temp_import (1000).step".
    std::string name(ImportFolder::kTempImportedFilename);
    if (n > 1) name += " (" + std::to_string(n) + ")";
    auto path = folder / (name + extension);
    // O_EXCL joins the test for a taken name with the creation, so two imports cannot get the same
    // file and an existing one is not overwritten.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return {fd, path};
    if (errno != EEXIST) throw std::system_error(errno, std::generic_category(), "cannot create " + path.string());
  }
  throw std::runtime_error("no free file name in " + folder.string());
}

bool WriteAll(int fd, const char* data, ssize_t size) {
  while (size > 0) {
    // A write may take fewer bytes than asked: if 40000 of 65536 are taken, the loop goes on with
    // the remaining 25536.
    ssize_t written = ::write(fd, data, static_cast<size_t>(size));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

// The copy, or none. The source is opened without following a link and without waiting on a
// pipe, and must then be a regular file.
std::optional<std::filesystem::path> CopyRegularFile(const std::filesystem::path& source,
                                                     const std::filesystem::path& folder) {
  FileDescriptor in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (in.Get() < 0) return std::nullopt;
  struct stat status {};
  // Asked of the open descriptor, not the path, so the answer is about the very file that is read
  // below.
  if (::fstat(in.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;

  auto [outFd, copy] = CreateUniqueFile(folder, ImportFolder::SafeExtension(source.extension().string()));
  FileDescriptor out(outFd);
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) break;
    if (got < 0 || !WriteAll(out.Get(), buffer, got)) {
      // A partial copy is deleted, so that a failed import leaves no truncated file under a usable
      // name.
      std::error_code ignored;
      std::filesystem::remove(copy, ignored);
      return std::nullopt;
    }
  }
  return copy;
}

}  // namespace

std::string ImportFolder::SafeExtension(std::string_view extension) {
  // 17 is the dot plus 16 characters. ".step" is kept; "." and ".tar-gz" give an empty extension.
  if (extension.size() < 2 || extension.size() > 17 || extension[0] != '.') return {};
  for (char c : extension.substr(1)) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!plain) return {};
  }
  return std::string(extension);
}

Task<std::shared_ptr<ImportFolder>> ImportFolder::CreateAsync() {
  auto root = ApplicationData::Current()->TemporaryFolder() / kImportFolderName;
  DeleteLeftoversOnce(root);
  // Must follow the cleanup, which may just have removed the root itself.
  ApplicationData::CreatePrivateFolder(root);
  auto folder = root / NewGuidString();
  if (::mkdir(folder.c_str(), 0700) != 0)
    throw std::system_error(errno, std::generic_category(), "cannot create " + folder.string());
  co_return std::make_shared<ImportFolder>(std::move(folder));
}

Task<std::pair<bool, std::optional<std::filesystem::path>>> ImportFolder::TryCopyAsync(
    std::filesystem::path originalFile) {
  using Result = std::pair<bool, std::optional<std::filesystem::path>>;
  if (!_folder) co_return Result{false, std::nullopt};
  // Named, not a temporary inside the co_await: the copy job owns its paths on the worker.
  auto folder = *_folder;
  auto job = RunOnThreadPool([source = std::move(originalFile), folder] { return CopyRegularFile(source, folder); });
  std::optional<std::filesystem::path> copy;
  try {
    // An exception from the worker, such as no free file name, leaves the copy empty and is
    // answered as (false, none).
    copy = co_await job;
  } catch (...) {
  }
  if (!copy) co_return Result{false, std::nullopt};
  co_return Result{true, std::move(copy)};
}

Task<std::filesystem::path> ImportFolder::CreateFileAsync(std::string fileType) {
  if (!_folder) throw std::logic_error("the import folder is gone");
  auto [fd, path] = CreateUniqueFile(*_folder, SafeExtension(fileType));
  ::close(fd);
  co_return path;
}

Task<void> ImportFolder::DisposeAsync() {
  DeleteFolder();
  co_return;
}

void ImportFolder::DeleteFolder() noexcept {
  if (!_folder) return;
  std::error_code ignored;
  std::filesystem::remove_all(*_folder, ignored);
  // Done even when the removal failed, so the folder counts as disposed and is not tried again.
  _folder.reset();
}

}  // namespace Korvane::ImportExport
