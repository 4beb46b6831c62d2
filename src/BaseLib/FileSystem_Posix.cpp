#include <unistd.h>

#include <climits>

#include "BaseLib/FileSystem.h"

namespace Korva {

FS::FilePath GetExecutableFolder() {
  // The kernel's link to the running program; a name longer than PATH_MAX is cut, as the system cuts it.
  char buffer[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  return FS::FilePath::FromNative(std::filesystem::path(std::string(buffer, static_cast<std::size_t>(length))).parent_path());
}

}  // namespace Korva
