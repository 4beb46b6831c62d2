/*
 * Gives overlays a sidebar-slide hook that does nothing unless they override it.
 */
#include "Korvane/Overlay/OverlayBase.h"

namespace Korvane::Overlay {

OverlayBase::OverlayBase(QWidget* parent) : QWidget(parent) {}

void OverlayBase::SetupSidebarAnimation(const Layout::SidebarAnimationData&, DockingPosition) {}

}  // namespace Korvane::Overlay
