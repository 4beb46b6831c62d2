/*
 * Checks an address's prefix, then leaves finding the file's path to ModelCore.
 */
#include "Platform.UI/PackagedAssets.h"

#include "ModelCore/Assets.h"

namespace Korvane::Platform::UI {

std::filesystem::path PackagedAssets::Resolve(std::string_view uri) {
  if (!uri.starts_with(kScheme)) return {};
  return ModelCore::ResolveApplicationUri(uri);
}

}  // namespace Korvane::Platform::UI
