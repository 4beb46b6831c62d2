#pragma once

#include <cstdint>

namespace Korvane::Platform::AppModel {

// A picture's size in pixels.
struct BitmapSize {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  friend bool operator==(const BitmapSize&, const BitmapSize&) = default;
};

}  // namespace Korvane::Platform::AppModel
