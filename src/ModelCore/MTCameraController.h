#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <optional>
#include <string>

#include "Core/Event.h"
#include "ModelCore/MTCameraState.h"
#include "ModelCore/MTViewState.h"

namespace ModelCore {

// The editor's camera as the application moves it; the render panel follows its events. Narrow
// fakes may leave what they do not need: those do nothing and answer nothing.
class IMTCameraController {
public:
  using GetFOVCallbackDelegate = std::function<void(std::int32_t fov)>;
  using GetTwoFingerRotationCallbackDelegate = std::function<void(bool isAllowed)>;
  using SerializationCallback = std::function<void(std::string text)>;
  using LoadSerializationCallback = std::function<void(bool accepted)>;

  virtual ~IMTCameraController() = default;
  // Moves the rendered scene sideways by `shift` device-independent pixels (positive: right), so
  // that its centre follows the part of the viewport the sidebars leave free.
  virtual void SetHorizontalShift(double shift, bool animate) = 0;
  virtual double GetHorizontalShift() const = 0;

  // The vertical field of view in degrees; the answer comes once, later, on the UI thread.
  virtual void GetFOV(GetFOVCallbackDelegate) {}
  virtual void SetFOV(std::int32_t) {}
  // Whether two fingers turn the view about its axis; answered like GetFOV.
  virtual void GetTwoFingerRotation(GetTwoFingerRotationCallbackDelegate) {}
  virtual void SetTwoFingerRotation(bool) {}
  // Levels the camera with the grid's plane.
  virtual void AlignToGridPlane(bool /*animated*/) {}

  // The camera as text (MTCameraState); the empty text while no view has shown it. Answered later,
  // on the UI thread.
  virtual void Serialization(SerializationCallback) {}
  // Moves the camera to the one the text describes, answering (later, on the UI thread) whether
  // it was taken; a refused text moves nothing.
  virtual void LoadSerialization(const std::string& /*text*/, LoadSerializationCallback) {}
  // The render panel's side: it tells the camera where its view stands after each change.
  virtual void SetCameraState(const MTCameraState&) {}
  virtual std::optional<MTCameraState> CameraState() const { return std::nullopt; }
  // A camera loaded (from text, or kept with the design) that no view has taken yet: the render
  // panel moves to it once its view can, then tells where it stands (SetCameraState).
  virtual std::optional<MTCameraState> PendingCameraState() const { return std::nullopt; }
  // How long the render panel marks the camera's centre after the camera moved; 0: never.
  virtual void SetTargetPointShowDuration(double /*seconds*/) {}
  virtual double TargetPointShowDuration() const { return 0; }

  Korvane::Event<double, bool> HorizontalShiftChanged;  // shift, animate
  // A camera loaded from text or kept with the design, for the render panel to show.
  Korvane::Event<MTCameraState> CameraStateLoaded;
  Korvane::Event<double> TargetPointShowDurationChanged;  // seconds
  Korvane::Event<std::int32_t> FieldOfViewChanged;
  Korvane::Event<bool> TwoFingerRotationChanged;  // isAllowed
};

// The camera's settings are the editor's view state (MTViewState): set here, shown by the render
// panel, each change raised here as well. UI thread.
class MTCameraController : public IMTCameraController {
public:
  explicit MTCameraController(std::shared_ptr<MTViewState> viewState = std::make_shared<MTViewState>());

  void SetHorizontalShift(double shift, bool animate) override;
  double GetHorizontalShift() const override { return _horizontalShift; }

  void GetFOV(GetFOVCallbackDelegate callback) override;
  void SetFOV(std::int32_t fov) override { _viewState->SetFieldOfView(fov); }
  void GetTwoFingerRotation(GetTwoFingerRotationCallbackDelegate callback) override;
  void SetTwoFingerRotation(bool allowed) override { _viewState->SetTwoFingerRotation(allowed); }
  void AlignToGridPlane(bool animated) override { _viewState->AlignToGridPlane(animated); }
  void Serialization(SerializationCallback callback) override;
  void LoadSerialization(const std::string& text, LoadSerializationCallback callback) override;
  // Raises CameraStateChanged when the view stands elsewhere than it was last told.
  void SetCameraState(const MTCameraState& state) override {
    const bool moved = _cameraState != state;
    _cameraState = state;
    _pending = false;
    if (moved) CameraStateChanged.Raise();
  }
  std::optional<MTCameraState> CameraState() const override { return _cameraState; }
  std::optional<MTCameraState> PendingCameraState() const override {
    return _pending ? _cameraState : std::nullopt;
  }
  // The camera an opened design kept (none: it kept none, and the view frames it). What the view
  // showed of the design before is forgotten either way.
  void RestoreCameraState(std::optional<MTCameraState> state);
  // A duration that is not a finite number above 0 is 0.
  void SetTargetPointShowDuration(double seconds) override;
  double TargetPointShowDuration() const override { return _targetPointShowDuration; }

  // The render panel told of a camera that moved (its view turned, panned or zoomed).
  Korvane::Event<> CameraStateChanged;

private:
  std::optional<MTCameraState> _cameraState;
  bool _pending = false;
  double _targetPointShowDuration = 0;
  std::shared_ptr<MTViewState> _viewState;
  double _horizontalShift = 0;
  Korvane::Subscription _fovChanged;
  Korvane::Subscription _twoFingerRotationChanged;
};

}  // namespace ModelCore
