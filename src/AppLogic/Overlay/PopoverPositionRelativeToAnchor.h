#pragma once

#include <cstdint>

namespace Korvane::Overlay {

enum class HorizontalPosition : std::int32_t { Left = 0, Right = 1, Center = 2 };
enum class VerticalPosition : std::int32_t { Above = 0, Below = 1, Center = 2 };

// The side of its anchoring element a popover is placed on.
struct PopoverPositionRelativeToAnchor {
  Overlay::HorizontalPosition HorizontalPosition = Overlay::HorizontalPosition::Left;
  Overlay::VerticalPosition VerticalPosition = Overlay::VerticalPosition::Above;
  friend bool operator==(const PopoverPositionRelativeToAnchor&, const PopoverPositionRelativeToAnchor&) = default;
};

}  // namespace Korvane::Overlay
