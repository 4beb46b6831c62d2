#include "ModelCore/MTCameraController.h"

namespace ModelCore {

void MTCameraController::SetHorizontalShift(double shift, bool animate) {
  if (shift == _horizontalShift) return;
  _horizontalShift = shift;
  HorizontalShiftChanged.Raise(shift, animate);
}

}  // namespace ModelCore
