#pragma once

#include "Korvane/Overlay/OverlayBase.h"
#include "Korvane/Overlay/OverlayPopoverViews.h"
#include "Platform.UI/HitTest.h"

namespace Korvane::Overlay {

// An overlay with no content of its own yet: it lets the pointer through and presents only the
// popovers every overlay shares.
class EmptyOverlay : public OverlayBase {
  Q_OBJECT
public:
  explicit EmptyOverlay(QWidget* parent = nullptr) : OverlayBase(parent) {
    Platform::UI::HitTest::SetHasContent(this, false);
  }
  std::shared_ptr<PopoverUIProperties> GetPopoverProperties(const std::shared_ptr<IPopoverViewModel>& popover) override {
    return OverlayPopoverViews::Create(popover);
  }
};

}  // namespace Korvane::Overlay
