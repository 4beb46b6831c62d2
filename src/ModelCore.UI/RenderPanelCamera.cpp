#include "ModelCore.UI/RenderPanel.h"

#include "ModelCore.UI/RenderSurface.h"

namespace ModelCore {

void RenderPanel::PushCameraState() {
  if (!_camera || !_surface) return;
  // A loaded camera moves the view once the view has a camera to move; told back, it is taken.
  const auto loaded = _camera->PendingCameraState();
  if (loaded) _surface->SetCameraState(*loaded);
  const auto state = _surface->CameraState();
  if (!state) return;
  if (loaded || _camera->CameraState() != state) _camera->SetCameraState(*state);
}

}  // namespace ModelCore
