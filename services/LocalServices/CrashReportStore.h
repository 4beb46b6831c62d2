#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>

namespace Korvane::LocalServices {

// Keeps each crash-report envelope as one file ("<received ms>-<event id>.envelope") in its
// folder. Bounded: beyond `maxCount` files or `maxBytes` in all, the oldest go first.
class CrashReportStore {
public:
  static constexpr std::size_t kDefaultMaxCount = 200;
  static constexpr std::size_t kDefaultMaxBytes = 64 * 1024 * 1024;

  CrashReportStore(std::filesystem::path folder, std::size_t maxCount = kDefaultMaxCount,
                   std::size_t maxBytes = kDefaultMaxBytes);

  // Written whole (temporary file, then renamed). Throws std::runtime_error when it cannot be.
  std::filesystem::path Store(const std::string& envelope, const std::string& eventId, std::int64_t receivedMs);

  const std::filesystem::path& Folder() const { return _folder; }

private:
  void Prune();

  std::filesystem::path _folder;
  std::size_t _maxCount;
  std::size_t _maxBytes;
  std::mutex _mutex;
};

}  // namespace Korvane::LocalServices
