#pragma once

#include <cstdint>

namespace ModelCore {

// Counts of the isolated items by kind.
struct MTIsolationInfo {
  std::int32_t bodyCount = 0;
  std::int32_t cgCount = 0;
  std::int32_t folderCount = 0;
  std::int32_t imageCount = 0;
  std::int32_t sketchCount = 0;
  std::int32_t totalItemCount = 0;
};

}  // namespace ModelCore
