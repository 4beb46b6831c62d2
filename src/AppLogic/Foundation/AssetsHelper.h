#pragma once

#include <string>

namespace Korvane::Foundation {

// Addresses of the image files packaged with the application; the view layer maps them to files.
class AssetsHelper {
public:
  static constexpr const char* kImagesRoot = "ms-appx:///Assets/Images/";

  // kImagesRoot + filename + ".png"; the file is not looked for.
  static std::string ToUri(const std::string& filename);
  // kImagesRoot + filename + "_" + postFix + ".png".
  static std::string ToUri(const std::string& filename, const std::string& postFix);
};

}  // namespace Korvane::Foundation
