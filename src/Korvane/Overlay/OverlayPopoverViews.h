#pragma once

#include <memory>

#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "Korvane/Overlay/PopoverUIProperties.h"

namespace Korvane::Overlay {

// The popovers every overlay presents the same way, by the type of their view model: the view and
// how it is placed. Null for a view model that is not one of them.
class OverlayPopoverViews {
public:
  static std::shared_ptr<PopoverUIProperties> Create(const std::shared_ptr<IPopoverViewModel>& viewModel);
};

}  // namespace Korvane::Overlay
