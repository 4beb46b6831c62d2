/*
 * Keeps the last known camera, the sideways shift and the mark's duration, and leaves field of
 * view and two-finger rotation to the shared view state, whose changes it raises again as its own.
 * A loaded or restored camera is stored and announced, then stays pending until SetCameraState
 * reports where a view stands. Callbacks are answered through the UI thread's queue.
 */
#include "ModelCore/MTCameraController.h"

#include <cmath>

#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTDebugLogger.h"

namespace ModelCore {

MTCameraController::MTCameraController(std::shared_ptr<MTViewState> viewState) : _viewState(std::move(viewState)) {
  _fovChanged = _viewState->FieldOfViewChanged.Subscribe([this](int fov) { FieldOfViewChanged.Raise(fov); });
  _twoFingerRotationChanged =
      _viewState->TwoFingerRotationChanged.Subscribe([this](bool allowed) { TwoFingerRotationChanged.Raise(allowed); });
}

// A repeat of the current shift raises nothing, even when `animate` differs.
void MTCameraController::SetHorizontalShift(double shift, bool animate) {
  if (shift == _horizontalShift) return;
  _horizontalShift = shift;
  HorizontalShiftChanged.Raise(shift, animate);
}

// The answers read the camera when they come, so that a change reported in between is not undone.
void MTCameraController::GetFOV(GetFOVCallbackDelegate callback) {
  if (!callback) return;
  // The task holds the view state weakly; if that is gone by then, the callback is never called.
  MTAsyncQueue::RunOnUIThread([callback = std::move(callback), state = std::weak_ptr(_viewState)] {
    if (auto alive = state.lock()) callback(alive->FieldOfView());
  });
}

void MTCameraController::Serialization(SerializationCallback callback) {
  if (!callback) return;
  MTAsyncQueue::RunOnUIThread([callback = std::move(callback), text = _cameraState ? _cameraState->ToText() : std::string()] {
    callback(text);
  });
}

void MTCameraController::LoadSerialization(const std::string& text, LoadSerializationCallback callback) {
  std::string why;
  auto state = MTCameraState::FromText(text, &why);
  if (!state) {
    MTDebugLogger::Logger()->info("Camera text refused: {}", why);
  } else {
    // Stored before the event, so that a listener calling SetCameraState at once clears the
    // pending mark; set afterwards, the mark would come back.
    _cameraState = *state;
    _pending = true;
    CameraStateLoaded.Raise(*state);
  }
  if (callback) MTAsyncQueue::RunOnUIThread([callback = std::move(callback), accepted = state.has_value()] { callback(accepted); });
}

void MTCameraController::RestoreCameraState(std::optional<MTCameraState> state) {
  _cameraState = state;
  _pending = state.has_value();
  if (state) CameraStateLoaded.Raise(*state);
}

void MTCameraController::SetTargetPointShowDuration(double seconds) {
  // NaN is not below 0 and equals nothing, itself included, so only the finite check keeps it from
  // being stored and raised.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  if (seconds == _targetPointShowDuration) return;
  _targetPointShowDuration = seconds;
  TargetPointShowDurationChanged.Raise(seconds);
}

void MTCameraController::GetTwoFingerRotation(GetTwoFingerRotationCallbackDelegate callback) {
  if (!callback) return;
  MTAsyncQueue::RunOnUIThread([callback = std::move(callback), state = std::weak_ptr(_viewState)] {
    if (auto alive = state.lock()) callback(alive->IsTwoFingerRotationAllowed());
  });
}

}  // namespace ModelCore
