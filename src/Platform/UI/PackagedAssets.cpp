/*
 * Turns an asset URI into a path below the assets folder; the answer is empty for another scheme,
 * an unusable relative path or when there is no assets folder.
 */
#include "Platform/UI/PackagedAssets.h"

#include "ModelCore/Assets.h"

namespace Korvane::Platform::UI {

std::filesystem::path PackagedAssets::Resolve(std::string_view uri) {
  if (!uri.starts_with(kScheme)) return {};
  std::filesystem::path relative = std::filesystem::path(std::string(uri.substr(kScheme.size()))).lexically_normal();
  // The path is normalised by now, so "a/../../b" has become "../b" and is refused.
  if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return {};
  auto folder = ModelCore::AssetsFolder();
  if (folder.empty()) return {};
  return folder / relative;
}

}  // namespace Korvane::Platform::UI
