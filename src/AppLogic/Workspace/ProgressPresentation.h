#pragma once

#include <cstdint>

namespace Korvane::Workspace {

// How much the loading screen shows: compact, or with title, description and progress text.
enum class ProgressPresentation : std::int32_t { Normal = 0, Detailed = 1 };

}  // namespace Korvane::Workspace
