/*
 * Searches the links in Linux's /proc/self/fd, one per open descriptor.
 */
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace Korvane::Testing {

// Whether this process holds a file below `folder` open.
inline bool HoldsAFileBelow(const std::filesystem::path& folder) {
  // The closing slash keeps a sibling from matching: for /tmp/a, a file in /tmp/ab does not count.
  const std::string prefix = std::filesystem::weakly_canonical(folder).string() + "/";
  for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(descriptor.path(), error);
    if (!error && target.string().starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace Korvane::Testing
