#pragma once

#include "Korvane/Overlay/OverlayBase.h"
#include "Platform.UI/HitTest.h"

namespace Korvane::Overlay {

// An overlay with no content of its own yet: it lets the pointer through and presents no popover.
class EmptyOverlay : public OverlayBase {
  Q_OBJECT
public:
  explicit EmptyOverlay(QWidget* parent = nullptr) : OverlayBase(parent) {
    Platform::UI::HitTest::SetHasContent(this, false);
  }
  std::shared_ptr<PopoverUIProperties> GetPopoverProperties(const std::shared_ptr<IPopoverViewModel>&) override {
    return nullptr;
  }
};

}  // namespace Korvane::Overlay
