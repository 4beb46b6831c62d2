#include "ModelCore.UI/RenderPanel.h"

#include "ModelCore.UI/RenderSurface.h"

namespace ModelCore {

void RenderPanel::PushCameraState() {
  if (!_camera || !_surface) return;
  auto state = _surface->CameraState();
  if (state && _camera->CameraState() != state) _camera->SetCameraState(*state);
}

void RenderPanel::ApplyCameraState(const MTCameraState& state) {
  if (!_surface) return;
  _surface->SetCameraState(state);
  PushCameraState();
}

}  // namespace ModelCore
