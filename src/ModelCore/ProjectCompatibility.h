#pragma once

#include <cstdint>

namespace ModelCore {

// Whether this version can open a design, by the design's schema version.
enum class ProjectCompatibility : std::int32_t {
  Compatible = 0,
  OlderThanSupported = 1,
  NewerThanSupported = 2,
  UnsupportedBeta = 3,
};

}  // namespace ModelCore
