#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace ModelCore {

// A design folder as one zip archive, the form in which sync moves content. An archive from the
// service is outside input: Unpack takes only plain relative names ([A-Za-z0-9._-] per part, no
// "." or ".."), regular files and folders stored uncompressed, at most kMaxEntries entries and
// kMaxBytes in all. It checks no entry's CRC: the transfer checks the whole archive's digest.
class MTSyncArchive {
public:
  static constexpr std::size_t kMaxEntries = 1000;
  static constexpr std::int64_t kMaxBytes = 256 * 1024 * 1024;
  // The folder's own record is not content: each home keeps its own.
  static constexpr const char* kSkippedFileName = "metadata.json";

  // Writes the folder's regular files (links are left out) into `archive`; false when it cannot.
  static bool Pack(const std::filesystem::path& folder, const std::filesystem::path& archive);
  // Writes the archive's files below `folder` (an empty folder); false on the first entry that is
  // not allowed or does not read, leaving what was written for the caller to remove.
  static bool Unpack(const std::filesystem::path& archive, const std::filesystem::path& folder);
  // Whether `name` is a relative path the archive may hold.
  static bool IsAllowedName(std::string_view name);
};

}  // namespace ModelCore
