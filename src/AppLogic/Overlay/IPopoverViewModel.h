#pragma once

namespace Korvane::Overlay {

// Marks the view model of every popover content.
class IPopoverViewModel {
public:
  virtual ~IPopoverViewModel() = default;
};

}  // namespace Korvane::Overlay
