// Archives as the sync service might hand them over, mutated: each input is unpacked into a fresh
// folder. Whatever it holds, nothing is written outside that folder, nothing written is a link,
// and no more than the archive's bounds is written. Seeds: none needed, libFuzzer finds the zip
// headers from the checks it meets.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ModelCore/MTSyncArchive.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "korvane-fuzz-archive-XXXXXX").string();
    return fs::path(mkdtemp(pattern.data()));
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto archive = Folder() / "in.zip";
  const auto target = Folder() / "out";
  {
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  fs::remove_all(target);
  fs::create_directory(target);
  ModelCore::MTSyncArchive::Unpack(archive, target);
  std::size_t entries = 0;
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(Folder()))
    if (entry.path() != archive && entry.path() != target) std::abort();  // written outside
  for (const auto& entry : fs::recursive_directory_iterator(target)) {
    if (entry.is_symlink()) std::abort();
    ++entries;
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  if (entries > 2 * ModelCore::MTSyncArchive::kMaxEntries ||
      bytes > static_cast<std::uintmax_t>(ModelCore::MTSyncArchive::kMaxBytes))
    std::abort();
  return 0;
}
