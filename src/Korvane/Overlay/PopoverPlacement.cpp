/*
 * Computes the top-left corner of a popover, either centred on a point or set against an anchor.
 * Both ways find an ideal position first, then push it into the room, and cut off the fractions
 * last. The positions are those of the view with its margins, so the view itself starts one margin
 * further in.
 */
#include "Korvane/Overlay/PopoverPlacement.h"

#include <algorithm>
#include <cmath>

namespace Korvane::Overlay {

namespace {
QPoint Truncated(double left, double top) { return {static_cast<int>(std::trunc(left)), static_cast<int>(std::trunc(top))}; }
}  // namespace

QPoint PopoverPlacement::FixedPosition(QPointF point, QSizeF viewSize, double requestedMinHeight, const QMarginsF& margin,
                                       const Room& room) {
  // For a point at (500, 400), a view of 200 by 100, a requested height of 300 and margins of 12,
  // left is 500 - 100 - 12 = 388 and top is 400 - 150 - 12 = 238.
  const double height = std::max(requestedMinHeight, viewSize.height());
  double left = point.x() - 0.5 * viewSize.width() - margin.left();
  double top = point.y() - 0.5 * height - margin.top();
  CorrectOutOfBoundsPopoverPosition(viewSize, margin, left, top, height, room);
  return Truncated(left, top);
}

QPoint PopoverPlacement::AnchoredPosition(const PopoverPositionRelativeToAnchor& position, QPointF origin, QSizeF anchorSize,
                                          QSizeF viewSize, const QMarginsF& margin, double overlayOffset, const Room& room) {
  // The offset is added before the correction, so it cannot push the popover out of the room.
  double left = HorizontalPositionOfAnchoredPopover(position, origin, anchorSize.width(), viewSize.width(), margin) + overlayOffset;
  double top = VerticalPositionOfAnchoredPopover(position, origin, anchorSize.height(), viewSize.height(), margin);
  CorrectOutOfBoundsPopoverPosition(viewSize, margin, left, top, std::nullopt, room);
  return Truncated(left, top);
}

double PopoverPlacement::HorizontalPositionOfAnchoredPopover(const PopoverPositionRelativeToAnchor& position, QPointF origin,
                                                             double anchorWidth, double viewWidth, const QMarginsF& m) {
  // Level with the anchor, the popover stands beside it, its margin touching the anchor's edge.
  if (position.VerticalPosition == VerticalPosition::Center) {
    switch (position.HorizontalPosition) {
      case HorizontalPosition::Left: return origin.x() - (m.left() + viewWidth + m.right());
      case HorizontalPosition::Right: return origin.x() + anchorWidth;
      case HorizontalPosition::Center: return 0;
    }
  }
  // Above or below, Left lines up the right edges and Right the left edges. With an anchor 40 wide
  // at 300, a view 200 wide and margins of 12, Left gives 128: the view runs from 140 to 340,
  // where the anchor ends.
  switch (position.HorizontalPosition) {
    case HorizontalPosition::Left: return origin.x() + anchorWidth - viewWidth - m.left();
    case HorizontalPosition::Right: return origin.x() - m.left();
    case HorizontalPosition::Center: return origin.x() + 0.5 * anchorWidth - (m.left() + 0.5 * viewWidth);
  }
  return 0;
}

double PopoverPlacement::VerticalPositionOfAnchoredPopover(const PopoverPositionRelativeToAnchor& position, QPointF origin,
                                                           double anchorHeight, double viewHeight, const QMarginsF& m) {
  switch (position.VerticalPosition) {
    case VerticalPosition::Above: return origin.y() - (viewHeight + m.top() + m.bottom());
    case VerticalPosition::Below: return origin.y() + anchorHeight;
    case VerticalPosition::Center: return origin.y() + 0.5 * anchorHeight - (m.top() + 0.5 * viewHeight);
  }
  return 0;
}

void PopoverPlacement::CorrectOutOfBoundsPopoverPosition(QSizeF viewSize, const QMarginsF& m, double& left, double& top,
                                                         std::optional<double> height, const Room& room) {
  // The lower bound comes second so that it wins when the view does not fit: in a panel 1000 wide
  // with a sidebar of 300, a view of 800 with margins of 12 is first moved to 176, then back to
  // 300, and runs over on the right.
  left = std::min(left, room.renderPanelSize.width() - (viewSize.width() + m.left() + m.right()));
  left = std::max(left, room.itemsSidebarWidth);
  top = std::min(top, room.renderPanelSize.height() - (height.value_or(viewSize.height()) + m.top() + m.bottom()));
  top = std::max(top, 0.0);
}

}  // namespace Korvane::Overlay
