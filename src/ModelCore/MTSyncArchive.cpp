#include "ModelCore/MTSyncArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ModelCore {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxNameLength = 1024;

bool IsPlainPart(std::string_view part) {
  if (part.empty() || part == "." || part == "..") return false;
  for (unsigned char c : part)
    if (!(std::isalnum(c) || c == '.' || c == '_' || c == '-')) return false;
  return true;
}

struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool MTSyncArchive::IsAllowedName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  if (name.back() == '/') name.remove_suffix(1);  // a folder entry
  while (true) {
    auto slash = name.find('/');
    if (!IsPlainPart(name.substr(0, slash))) return false;
    if (slash == std::string_view::npos) return true;
    name.remove_prefix(slash + 1);
  }
}

bool MTSyncArchive::Pack(const fs::path& folder, const fs::path& archive) {
  int error = 0;
  zip_t* raw = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!raw) return false;
  std::unique_ptr<zip_t, ZipCloser> zip(raw);
  std::error_code walkError;
  std::size_t entries = 0;
  for (fs::recursive_directory_iterator it(folder, walkError), end; !walkError && it != end; it.increment(walkError)) {
    const auto status = it->symlink_status(walkError);
    if (walkError || !fs::is_regular_file(status)) continue;  // folders come with their files; links stay out
    const std::string name = fs::relative(it->path(), folder, walkError).generic_string();
    if (walkError || name == kSkippedFileName) continue;
    if (!IsAllowedName(name) || ++entries > kMaxEntries) return false;
    zip_source_t* source = zip_source_file(zip.get(), it->path().c_str(), 0, 0);
    if (!source) return false;
    const zip_int64_t index = zip_file_add(zip.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      return false;
    }
    // Stored, not compressed: a transfer then costs about what copying the folder costs.
    if (zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0) return false;
  }
  if (walkError) return false;
  // libzip writes no file for an archive without entries: an empty design travels as its folder.
  if (entries == 0 && zip_dir_add(zip.get(), "project", ZIP_FL_ENC_UTF_8) < 0) return false;
  if (zip_close(zip.get()) != 0) return false;
  zip.release();
  return true;
}

bool MTSyncArchive::Unpack(const fs::path& archive, const fs::path& folder) {
  int error = 0;
  zip_t* raw = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!raw) return false;
  std::unique_ptr<zip_t, ZipCloser> zip(raw);
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  if (count < 0 || static_cast<std::uint64_t>(count) > kMaxEntries) return false;
  std::int64_t total = 0;
  std::vector<char> buffer(1 << 16);
  std::vector<fs::path> files;
  for (zip_int64_t index = 0; index < count; ++index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
      return false;
    const std::string_view name = stat.name;
    if (!IsAllowedName(name)) return false;
    // Entries made on Unix say what they are; anything but a file or a folder is refused.
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip.get(), static_cast<zip_uint64_t>(index), 0, &system, &attributes) != 0)
      return false;
    const mode_t mode = static_cast<mode_t>(attributes >> 16);
    const bool isFolder = name.back() == '/';
    if (system == ZIP_OPSYS_UNIX && mode != 0 && !(isFolder ? S_ISDIR(mode) : S_ISREG(mode))) return false;
    const fs::path target = folder / fs::path(std::string(isFolder ? name.substr(0, name.size() - 1) : name));
    std::error_code makeError;
    fs::create_directories(isFolder ? target : target.parent_path(), makeError);
    if (makeError) return false;
    if (isFolder) continue;
    // Archives are packed stored, and the transfer checked the whole archive's digest before it
    // came here: the bytes are read as they lie, without a second check of their own.
    if (!(stat.valid & ZIP_STAT_COMP_METHOD) || stat.comp_method != ZIP_CM_STORE ||
        ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE))
      return false;
    // The parents were made from checked names, so no link lies on the way; the file is new.
    std::unique_ptr<zip_file_t, ZipFileCloser> in(
        zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(index), ZIP_FL_COMPRESSED));
    if (!in) return false;
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    bool written = true;
    for (;;) {
      const zip_int64_t got = zip_fread(in.get(), buffer.data(), buffer.size());
      if (got < 0) written = false;
      if (got <= 0) break;
      total += got;
      // The declared sizes are not trusted: the bytes themselves are counted.
      if (total > kMaxBytes || !WriteAll(fd, buffer.data(), static_cast<std::size_t>(got))) {
        written = false;
        break;
      }
    }
    // The disk starts on this file while the next one is written; each is made durable below.
    if (written) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(fd);
    if (!written) return false;
    files.push_back(target);
  }
  for (const auto& file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    const bool durable = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!durable) return false;
  }
  return true;
}

}  // namespace ModelCore
