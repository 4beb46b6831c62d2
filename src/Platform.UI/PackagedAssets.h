#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Korvane::Platform::UI {

// Packaged files are addressed as "ms-appx:///Assets/<path>"; they live in the assets folder
// installed with the program.
class PackagedAssets {
public:
  static constexpr std::string_view kScheme = "ms-appx:///Assets/";

  // The file an address names, or empty when the address is not a packaged one or would leave
  // the assets folder. The file need not exist.
  static std::filesystem::path Resolve(std::string_view uri);
};

}  // namespace Korvane::Platform::UI
