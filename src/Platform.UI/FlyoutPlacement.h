#pragma once

#include <cstdint>

#include <QPoint>
#include <QRect>
#include <QSize>

namespace Korvane::Platform::UI {

// Where a flyout opens beside the element it is shown at; the numbers are the platform's.
enum class FlyoutPlacementMode : std::int32_t {
  Top = 0,
  Bottom = 1,
  Left = 2,
  Right = 3,
  Full = 4,
  TopEdgeAlignedLeft = 5,
  TopEdgeAlignedRight = 6,
  BottomEdgeAlignedLeft = 7,
  BottomEdgeAlignedRight = 8,
  LeftEdgeAlignedTop = 9,
  LeftEdgeAlignedBottom = 10,
  RightEdgeAlignedTop = 11,
  RightEdgeAlignedBottom = 12,
  Auto = 13,
};

// The top-left corner of a flyout of `content` size shown at `target` (both in the window's
// coordinates), kept inside `bounds` where it fits. Top, Bottom, Left and Right centre it on the
// target's side; the edge-aligned modes line one edge up with the target's; Full centres it in
// the bounds; Auto is Bottom.
QPoint FlyoutPosition(QRect target, QSize content, FlyoutPlacementMode mode, QRect bounds);

}  // namespace Korvane::Platform::UI
