#pragma once

#include <memory>

#include <QWidget>

#include "AppLogic/Overlay/DockingPosition.h"
#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "Korvane/Layout/SidebarAnimationData.h"
#include "Korvane/Overlay/PopoverUIProperties.h"

namespace Korvane::Overlay {

// Base of the modelling and drawings overlay views.
class OverlayBase : public QWidget {
  Q_OBJECT
public:
  // Joins a sidebar's slide with the overlay's own animations; the base adds none.
  virtual void SetupSidebarAnimation(const Layout::SidebarAnimationData& sidebarAnimation,
                                     DockingPosition sidebarPosition);
  // The presentation of a popover view model, with its view made; null when this overlay does not
  // know the view model.
  virtual std::shared_ptr<PopoverUIProperties> GetPopoverProperties(const std::shared_ptr<IPopoverViewModel>& popover) = 0;

protected:
  explicit OverlayBase(QWidget* parent = nullptr);
};

}  // namespace Korvane::Overlay
