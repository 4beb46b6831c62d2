#pragma once

#include <cstdint>

namespace Korvane::Overlay {

// The side a sidebar or side menu docks to.
enum class DockingPosition : std::int32_t { Left = 0, Right = 1 };

}  // namespace Korvane::Overlay
