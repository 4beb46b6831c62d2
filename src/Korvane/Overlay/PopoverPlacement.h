#pragma once

#include <optional>

#include <QMarginsF>
#include <QPoint>
#include <QPointF>
#include <QSizeF>

#include "AppLogic/Overlay/PopoverPositionRelativeToAnchor.h"

namespace Korvane::Overlay {

// Where the editor puts a popover view, in page coordinates. The room is the render panel less
// the items sidebar on its left.
class PopoverPlacement {
public:
  struct Room {
    QSizeF renderPanelSize;
    double itemsSidebarWidth = 0;
  };

  // Centred on the point; the larger of the requested minimum and the view's height counts.
  // Truncated toward zero to whole units.
  static QPoint FixedPosition(QPointF point, QSizeF viewSize, double requestedMinHeight, const QMarginsF& margin,
                              const Room& room);
  // Next to the anchor whose top-left corner is `origin`; `overlayOffset` shifts it right.
  static QPoint AnchoredPosition(const PopoverPositionRelativeToAnchor& position, QPointF origin, QSizeF anchorSize,
                                 QSizeF viewSize, const QMarginsF& margin, double overlayOffset, const Room& room);

  static double HorizontalPositionOfAnchoredPopover(const PopoverPositionRelativeToAnchor& position, QPointF origin,
                                                    double anchorWidth, double viewWidth, const QMarginsF& margin);
  static double VerticalPositionOfAnchoredPopover(const PopoverPositionRelativeToAnchor& position, QPointF origin,
                                                  double anchorHeight, double viewHeight, const QMarginsF& margin);
  // Keeps the view and its margins inside the room; when it does not fit, it sticks to the left
  // (right of the items sidebar) and to the top. Without a height the view's own counts.
  static void CorrectOutOfBoundsPopoverPosition(QSizeF viewSize, const QMarginsF& margin, double& left, double& top,
                                                std::optional<double> height, const Room& room);
};

}  // namespace Korvane::Overlay
