/*
 * Computes where a flyout's top-left corner goes: the mode picks a spot beside the target, which
 * is then pushed back inside the bounds. A flyout that lacks room is shifted, not flipped to the
 * other side, so it may cover its target.
 */
#include "Platform.UI/FlyoutPlacement.h"

#include <algorithm>

namespace Korvane::Platform::UI {

namespace {
// std::clamp is undefined when high is below low, which happens when the flyout is larger than the
// bounds; low wins then.
int Clamp(int value, int low, int high) { return high < low ? low : std::clamp(value, low, high); }
}  // namespace

QPoint FlyoutPosition(QRect target, QSize content, FlyoutPlacementMode mode, QRect bounds) {
  const int w = content.width();
  const int h = content.height();
  const int centreX = target.x() + (target.width() - w) / 2;
  const int centreY = target.y() + (target.height() - h) / 2;
  const int above = target.top() - h;
  // Built from y and height because QRect::bottom() lies one pixel short of the edge; the same
  // goes for the right edge in after.
  const int below = target.y() + target.height();
  const int before = target.left() - w;
  const int after = target.x() + target.width();
  QPoint p;
  switch (mode) {
    case FlyoutPlacementMode::Top: p = {centreX, above}; break;
    case FlyoutPlacementMode::Left: p = {before, centreY}; break;
    case FlyoutPlacementMode::Right: p = {after, centreY}; break;
    case FlyoutPlacementMode::Full:
      p = {bounds.x() + (bounds.width() - w) / 2, bounds.y() + (bounds.height() - h) / 2};
      break;
    case FlyoutPlacementMode::TopEdgeAlignedLeft: p = {target.left(), above}; break;
    case FlyoutPlacementMode::TopEdgeAlignedRight: p = {after - w, above}; break;
    case FlyoutPlacementMode::BottomEdgeAlignedLeft: p = {target.left(), below}; break;
    case FlyoutPlacementMode::BottomEdgeAlignedRight: p = {after - w, below}; break;
    case FlyoutPlacementMode::LeftEdgeAlignedTop: p = {before, target.top()}; break;
    case FlyoutPlacementMode::LeftEdgeAlignedBottom: p = {before, below - h}; break;
    case FlyoutPlacementMode::RightEdgeAlignedTop: p = {after, target.top()}; break;
    case FlyoutPlacementMode::RightEdgeAlignedBottom: p = {after, below - h}; break;
    case FlyoutPlacementMode::Bottom:
    case FlyoutPlacementMode::Auto:
    // A target at (100, 50) sized 80 x 20 with content 120 x 60 gives x = 100 + (80 - 120) / 2 =
    // 80 and y = 70. In bounds 100 high from 0, y is then cut to 100 - 60 = 40.
    default: p = {centreX, below}; break;
  }
  // A flyout larger than the bounds keeps its top-left corner inside them.
  return {Clamp(p.x(), bounds.left(), bounds.x() + bounds.width() - w),
          Clamp(p.y(), bounds.top(), bounds.y() + bounds.height() - h)};
}

}  // namespace Korvane::Platform::UI
