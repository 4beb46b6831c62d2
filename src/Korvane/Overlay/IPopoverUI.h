#pragma once

namespace Korvane::Overlay {

// Marks the widgets the editor presents as popovers; a widget without it is never shown.
class IPopoverUI {
public:
  virtual ~IPopoverUI() = default;
};

}  // namespace Korvane::Overlay
