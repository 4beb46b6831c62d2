#pragma once

#include <functional>
#include <optional>

#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include "AppLogic/Overlay/PopoverPositionRelativeToAnchor.h"

namespace Korvane::Overlay {

// How the editor page presents one popover view.
class PopoverUIProperties {
public:
  static constexpr double kDefaultMarginThickness = 12;

  PopoverUIProperties() = default;
  PopoverUIProperties(const PopoverUIProperties&) = delete;
  PopoverUIProperties& operator=(const PopoverUIProperties&) = delete;
  // A view that was never placed anywhere dies with its properties.
  ~PopoverUIProperties() {
    if (PopoverView && !PopoverView->parent()) delete PopoverView.data();
  }

  // Height used for placement when larger than the view's own; none counts as 0.
  std::function<double(QWidget* view)> RequestedMinHeight;
  // Shown only when it also is an IPopoverUI.
  QPointer<QWidget> PopoverView;
  // When set, the popover sits next to it instead of at the requested point.
  QPointer<QWidget> AnchoringElement;
  // Required with an anchor: without it the popover is not shown.
  std::optional<PopoverPositionRelativeToAnchor> PositionRelativeToAnchor;
  // Kept from the edges of the overlay area, and around the view.
  QMarginsF Margin{kDefaultMarginThickness, kDefaultMarginThickness, kDefaultMarginThickness, kDefaultMarginThickness};
  // When true, a view larger than the page (margins included) is refused.
  bool MustFitInView = false;
};

}  // namespace Korvane::Overlay
