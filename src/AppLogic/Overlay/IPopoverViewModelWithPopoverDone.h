#pragma once

#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "Core/Event.h"

namespace Korvane::Overlay {

// A popover content that says when it is finished (a value picked, a command chosen, Close pressed).
class IPopoverViewModelWithPopoverDone : public IPopoverViewModel {
public:
  Event<> PopoverDone;
};

}  // namespace Korvane::Overlay
