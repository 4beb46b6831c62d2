#pragma once

namespace Korvane::Layout {

// Marks the view model of every floating panel.
class INonModalViewModel {
public:
  virtual ~INonModalViewModel() = default;
};

}  // namespace Korvane::Layout
