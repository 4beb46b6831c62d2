#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ModelCore {

enum class IconStyle : std::int32_t { None = 0, BaseOnly = 1, BaseAndAccent = 2, Custom = 3 };

// How the component describes an icon of its commands.
struct MTTintedIcon {
  std::string BaseAssetName;
  std::optional<IconStyle> Style;
  std::optional<IconStyle> DisabledIconStyle;
  std::string DisabledAssetName;
};

}  // namespace ModelCore
