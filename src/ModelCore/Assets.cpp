/*
 * Finds the assets folder and turns application addresses into file paths below it or below the
 * local folder. An empty path means failure throughout and is passed on from step to step.
 */
#include "ModelCore/Assets.h"

#include <cstdlib>
#include <system_error>

#include "Platform/AppModel/ApplicationData.h"

namespace ModelCore {

std::filesystem::path AssetsFolder() {
  std::error_code error;
  if (const char* fromEnvironment = std::getenv("KORVANE_ASSETS"); fromEnvironment && *fromEnvironment) {
    std::filesystem::path folder(fromEnvironment);
    // A variable naming no existing directory is passed over, and the search goes on beside the
    // executable.
    if (std::filesystem::is_directory(folder, error)) return folder;
  }
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    auto folder = executable.parent_path() / ".." / "share" / "korvane" / "assets";
    // For /opt/bin/app this gives /opt/share/korvane/assets.
    if (std::filesystem::is_directory(folder, error)) return folder.lexically_normal();
  }
  return {};
}

}  // namespace ModelCore

namespace ModelCore {

namespace {

// Normalising first brings any escape to the front: "a/../b" becomes "b" and passes, "a/../../b"
// becomes "../b" and is refused. The check is on text alone; links are not followed.
std::filesystem::path Below(const std::filesystem::path& folder, std::string_view relativeText) {
  if (folder.empty()) return {};
  std::filesystem::path relative = std::filesystem::path(std::string(relativeText)).lexically_normal();
  if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return {};
  return folder / relative;
}

}  // namespace

std::filesystem::path ResolveApplicationUri(std::string_view uri) {
  constexpr std::string_view kPackaged = "ms-appx:///Assets/";
  constexpr std::string_view kLocal = "ms-appdata:///local/";
  if (uri.starts_with(kPackaged)) return Below(AssetsFolder(), uri.substr(kPackaged.size()));
  if (uri.starts_with(kLocal))
    return Below(Korvane::Platform::AppModel::ApplicationData::Current()->LocalFolder(), uri.substr(kLocal.size()));
  return {};
}

}  // namespace ModelCore
