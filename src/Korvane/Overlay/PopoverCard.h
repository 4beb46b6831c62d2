#pragma once

class QWidget;

namespace Korvane::Overlay {

// The card a popover's view lies on: rounded, in the theme's surface colour. A view that has no
// background of its own paints it first.
void PaintPopoverCard(QWidget& view);

}  // namespace Korvane::Overlay
