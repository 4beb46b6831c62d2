#include "ModelCore/Assets.h"

#include <cstdlib>
#include <system_error>

namespace ModelCore {

std::filesystem::path AssetsFolder() {
  std::error_code error;
  if (const char* fromEnvironment = std::getenv("KORVANE_ASSETS"); fromEnvironment && *fromEnvironment) {
    std::filesystem::path folder(fromEnvironment);
    if (std::filesystem::is_directory(folder, error)) return folder;
  }
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    auto folder = executable.parent_path() / ".." / "share" / "korvane" / "assets";
    if (std::filesystem::is_directory(folder, error)) return folder.lexically_normal();
  }
  return {};
}

}  // namespace ModelCore
