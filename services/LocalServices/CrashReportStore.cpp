/*
 * Writes each crash report to its own file and then deletes the oldest ones until the folder is
 * back within its bounds. The folder is the only record: nothing about the files is kept in
 * memory, and each Store lists them again, so reports from earlier runs count too. One mutex
 * covers naming, writing and pruning.
 */
#include "CrashReportStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace Korvane::LocalServices {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kSuffix = ".envelope";
}

CrashReportStore::CrashReportStore(fs::path folder, std::size_t maxCount, std::size_t maxBytes)
    : _folder(std::move(folder)), _maxCount(std::max<std::size_t>(1, maxCount)), _maxBytes(maxBytes) {
  // Both calls throw, so no store exists without its folder. The permissions are set even on a
  // folder that was already there.
  fs::create_directories(_folder);
  fs::permissions(_folder, fs::perms::owner_all, fs::perm_options::replace);
}

fs::path CrashReportStore::Store(const std::string& envelope, const std::string& eventId, std::int64_t receivedMs) {
  std::lock_guard lock(_mutex);
  char stamp[32];
  // Padding to 15 digits makes text order equal to number order: 1700000000000 becomes
  // "001700000000000". Prune relies on this.
  std::snprintf(stamp, sizeof stamp, "%015lld", static_cast<long long>(receivedMs));
  std::string name = std::string(stamp) + "-" + eventId;
  fs::path target = _folder / (name + std::string(kSuffix));
  for (int n = 1; fs::exists(target); ++n) target = _folder / (name + "-" + std::to_string(n) + std::string(kSuffix));
  fs::path temporary = target;
  // The name no longer ends in ".envelope", so Prune passes over a file left half written.
  temporary += ".part";
  {
    mode_t previous = ::umask(077);
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    ::umask(previous);
    out.write(envelope.data(), static_cast<std::streamsize>(envelope.size()));
    out.close();
    // One check after close covers a failed open, write or flush; a full disk may show only when
    // the buffer is flushed.
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw std::runtime_error("Cannot write " + temporary.string());
    }
  }
  fs::rename(temporary, target);
  Prune();
  return target;
}

void CrashReportStore::Prune() {
  struct Entry {
    fs::path path;
    std::uintmax_t size;
  };
  std::vector<Entry> entries;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(_folder, ec)) {
    const auto name = item.path().filename().string();
    if (!item.is_regular_file(ec) || !name.ends_with(kSuffix)) continue;
    entries.push_back({item.path(), item.file_size(ec)});
  }
  // Names start with the receiving time, so the name order is the age order.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
  std::uintmax_t total = 0;
  for (const auto& entry : entries) total += entry.size;
  std::size_t count = entries.size();
  for (const auto& entry : entries) {
    if (count <= _maxCount && total <= _maxBytes) break;
    fs::remove(entry.path, ec);
    // Counted as gone even if the removal failed; the next Store lists the folder afresh.
    --count;
    total -= entry.size;
  }
}

}  // namespace Korvane::LocalServices
