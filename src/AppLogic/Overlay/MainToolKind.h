#pragma once

#include <cstdint>

namespace Korvane::Overlay {

// What the overlay needs to know of the main tool beyond its content: the tools live above the
// overlay and tell it.
enum class MainToolKind : std::int32_t { None = 0, Default = 1, Visualization = 2, DrawingExport = 3, Other = 4 };

}  // namespace Korvane::Overlay
