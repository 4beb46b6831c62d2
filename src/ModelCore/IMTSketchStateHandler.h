#pragma once

#include "Core/Event.h"
#include "ModelCore/IMTToolControllers.h"

namespace ModelCore {

// Whether the user sketches, and the sketch's own buttons.
class IMTSketchStateHandler {
public:
  virtual ~IMTSketchStateHandler() = default;
  virtual bool IsSketching() const = 0;
  // The side menu's Sketch button.
  virtual void OnSketchButtonPressed() {}

  Korvane::Event<bool> NormalToSketchVisibilityChanged;
  // Off, waiting for a plane, or on a plane.
  Korvane::Event<SketchState> SketchStateChanged;
};

}  // namespace ModelCore
