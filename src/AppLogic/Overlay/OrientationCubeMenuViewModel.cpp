#include "AppLogic/Overlay/OrientationCubeMenuViewModel.h"

namespace Korvane::Overlay {

OrientationCubeMenuViewModel::OrientationCubeMenuViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor)
    : _modelEditor(std::move(modelEditor)) {
  if (!_modelEditor) return;
  // Both handlers run while the menu lives: it lives as long as the overlay, and the editor longer.
  _lockedPlaneChanged =
      _modelEditor->DoesLockedPlaneExistChanged.Subscribe([this](bool exists) { OnDoesLockedPlaneExistChanged(exists); });
  _cubeVisibilityChanged =
      _modelEditor->OrientationCubeVisibilityChanged.Subscribe([this](bool visible) { SetIsOrientationCubeVisible(visible); });
}

void OrientationCubeMenuViewModel::RotateCamera(bool clockwise) {
  if (_doesLockedPlaneExist && _modelEditor) _modelEditor->RotateCamera(clockwise);
}

void OrientationCubeMenuViewModel::OnDoesLockedPlaneExistChanged(bool doesLockedPlaneExist) {
  if (doesLockedPlaneExist == _doesLockedPlaneExist) return;
  _doesLockedPlaneExist = doesLockedPlaneExist;
  LockedPlaneChanged.Raise(doesLockedPlaneExist);
}

}  // namespace Korvane::Overlay
