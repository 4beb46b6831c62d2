#pragma once

#include "Core/Event.h"

namespace ModelCore {

// The editor's camera as the application moves it; the render panel follows its events.
class IMTCameraController {
public:
  virtual ~IMTCameraController() = default;
  // Moves the rendered scene sideways by `shift` device-independent pixels (positive: right), so
  // that its centre follows the part of the viewport the sidebars leave free.
  virtual void SetHorizontalShift(double shift, bool animate) = 0;
  virtual double GetHorizontalShift() const = 0;

  Korvane::Event<double, bool> HorizontalShiftChanged;  // shift, animate
};

class MTCameraController : public IMTCameraController {
public:
  void SetHorizontalShift(double shift, bool animate) override;
  double GetHorizontalShift() const override { return _horizontalShift; }

private:
  double _horizontalShift = 0;
};

}  // namespace ModelCore
