#pragma once

#include <cstdint>

namespace Korvane::ToolControllers {

// The drawings' operations that the running tools allow.
enum class DrawingsOperations : std::uint32_t {
  None = 0,
  All = 1,
};

}  // namespace Korvane::ToolControllers
