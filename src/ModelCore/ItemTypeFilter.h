#pragma once

#include <cstdint>

namespace ModelCore {

// The model tree's type filter.
enum class ItemTypeFilter : std::int32_t { All = 0, Bodies = 1, ConstructionGeometries = 2, Images = 3, Sketches = 4 };

}  // namespace ModelCore
