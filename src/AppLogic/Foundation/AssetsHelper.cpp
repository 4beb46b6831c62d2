/*
 * Builds image addresses by joining strings; "Logo" with "dark" gives kImagesRoot followed by
 * "Logo_dark.png".
 */
#include "AppLogic/Foundation/AssetsHelper.h"

namespace Korvane::Foundation {

std::string AssetsHelper::ToUri(const std::string& filename) { return kImagesRoot + filename + ".png"; }

std::string AssetsHelper::ToUri(const std::string& filename, const std::string& postFix) {
  return kImagesRoot + filename + "_" + postFix + ".png";
}

}  // namespace Korvane::Foundation
