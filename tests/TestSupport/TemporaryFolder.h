/*
 * Owns a uniquely named folder under the system's temporary directory: the constructor creates it
 * or throws, and the destructor clears it away without reporting errors.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Korvane::Testing {

// A new, empty temporary folder, removed with everything in it on destruction (read-only
// entries included).
class TemporaryFolder {
public:
  explicit TemporaryFolder(const std::string& prefix = "korvane-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real path only after this call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    _path = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    // Rights are added to an entry before the iterator steps on, so a locked subfolder can be
    // entered and emptied.
    for (auto it = std::filesystem::recursive_directory_iterator(_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::permissions(_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(_path, ignored);
  }
  // A copy would delete the same folder a second time, perhaps while the other object still uses
  // it.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
  std::filesystem::path _path;
};

}  // namespace Korvane::Testing
