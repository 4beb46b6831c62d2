#pragma once

#include <cstddef>
#include <functional>
#include <string>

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
  // The name of the plane sketched on, answered at once; empty while no plane is chosen.
  virtual void GetActiveSketchPlaneName(std::function<void(const std::string&)> callback) {
    if (callback) callback(std::string());
  }

  // The curves of the active sketch, construction ones too (points are no curves); 0 without one.
  virtual std::size_t ActiveSketchCurveCount() const { return 0; }

  Korvane::Event<bool> NormalToSketchVisibilityChanged;
  // After the active sketch changed.
  Korvane::Event<> SketchChanged;
  // Off, waiting for a plane, or on a plane.
  Korvane::Event<SketchState> SketchStateChanged;
  Korvane::Event<const std::string&> ActiveSketchPlaneNameChanged;
};

}  // namespace ModelCore
