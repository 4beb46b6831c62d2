#pragma once

#include "Core/Event.h"

namespace ModelCore {

// Whether the user sketches, and the sketch's own buttons.
class IMTSketchStateHandler {
public:
  virtual ~IMTSketchStateHandler() = default;
  virtual bool IsSketching() const = 0;

  Korvane::Event<bool> NormalToSketchVisibilityChanged;
};

}  // namespace ModelCore
