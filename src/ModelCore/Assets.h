#pragma once

#include <filesystem>

namespace ModelCore {

// The folder of the packaged assets (texts, configuration): $KORVANE_ASSETS when set, else
// "../share/korvane/assets" beside the running executable. Empty when neither exists.
std::filesystem::path AssetsFolder();

}  // namespace ModelCore
