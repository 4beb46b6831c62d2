#pragma once

#include <filesystem>
#include <string_view>

namespace ModelCore {

// The folder of the packaged assets (texts, configuration): $KORVANE_ASSETS when set, else
// "../share/korvane/assets" beside the running executable. Empty when neither exists.
std::filesystem::path AssetsFolder();

// The file an application address names: "ms-appx:///Assets/<path>" in the assets folder,
// "ms-appdata:///local/<path>" in the local folder. Empty for any other address and for one
// that would leave its folder. The file need not exist.
std::filesystem::path ResolveApplicationUri(std::string_view uri);

}  // namespace ModelCore
