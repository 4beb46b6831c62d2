#pragma once

#include <cstdint>

namespace Korvane::Layout {

// The page edge a sidebar docks to.
enum class SidebarSide : std::int32_t { Left = 0, Right = 1 };

}  // namespace Korvane::Layout
