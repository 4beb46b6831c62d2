#pragma once

#include <cstdint>

namespace Korvane::Overlay {

// What the overlay needs to know of the main tool beyond its content: the tools live above the
// overlay and tell it.
enum class MainToolKind : std::int32_t { None = 0, Default = 1, Visualization = 2, DrawingExport = 3, Other = 4 };

// The main tool as the sketch menu tells its tools apart.
enum class SketchMenuTool : std::int32_t { None = 0, Default, Offset, Pattern, Trim, Transform, Project, Other };

}  // namespace Korvane::Overlay
