#include "ModelCore/MTCameraController.h"

#include "ModelCore/MTAsyncQueue.h"

namespace ModelCore {

MTCameraController::MTCameraController(std::shared_ptr<MTViewState> viewState) : _viewState(std::move(viewState)) {
  _fovChanged = _viewState->FieldOfViewChanged.Subscribe([this](int fov) { FieldOfViewChanged.Raise(fov); });
  _twoFingerRotationChanged =
      _viewState->TwoFingerRotationChanged.Subscribe([this](bool allowed) { TwoFingerRotationChanged.Raise(allowed); });
}

void MTCameraController::SetHorizontalShift(double shift, bool animate) {
  if (shift == _horizontalShift) return;
  _horizontalShift = shift;
  HorizontalShiftChanged.Raise(shift, animate);
}

void MTCameraController::GetFOV(GetFOVCallbackDelegate callback) {
  if (callback) MTAsyncQueue::RunOnUIThread([callback = std::move(callback), fov = _viewState->FieldOfView()] { callback(fov); });
}

void MTCameraController::GetTwoFingerRotation(GetTwoFingerRotationCallbackDelegate callback) {
  if (!callback) return;
  MTAsyncQueue::RunOnUIThread(
      [callback = std::move(callback), allowed = _viewState->IsTwoFingerRotationAllowed()] { callback(allowed); });
}

}  // namespace ModelCore
