#pragma once

#include <cstdint>

namespace ModelCore {

// Alignment of a text the component draws.
enum class TextAlignment : std::int32_t { Left = 0, Center = 1, Right = 2 };

}  // namespace ModelCore
