#pragma once

#include <cstdint>

namespace Korvane::Foundation {

// The material-type filter of the visualization materials page.
enum class MaterialDefinitionFilter : std::int32_t {
  Fabric = 0,
  Glass = 1,
  Leather = 2,
  Metallic = 3,
  Plastic = 4,
  Stone = 5,
  Wood = 6,
  Utility = 7,
  All = 8,
};

}  // namespace Korvane::Foundation
