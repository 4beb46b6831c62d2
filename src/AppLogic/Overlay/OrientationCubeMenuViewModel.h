#pragma once

#include <memory>

#include "AppLogic/Foundation/BindableBase.h"
#include "Core/Event.h"
#include "ModelCore/IMTModelEditor.h"

namespace Korvane::Overlay {

// The two rotate buttons beside the component's orientation cube: they turn the camera only while
// the component reports a locked plane, and the menu follows the cube's visibility. Lives as long
// as the overlay; UI thread only.
class OrientationCubeMenuViewModel : public Foundation::BindableBase {
public:
  explicit OrientationCubeMenuViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor);

  bool IsOrientationCubeVisible() const { return _isOrientationCubeVisible; }
  void SetIsOrientationCubeVisible(bool value) { SetProperty(_isOrientationCubeVisible, value, "IsOrientationCubeVisible"); }

  void RotateCameraCCW() { RotateCamera(false); }
  void RotateCameraCW() { RotateCamera(true); }
  // Nothing without a locked plane.
  void RotateCamera(bool clockwise);

  // The component's locked plane came or went.
  Event<bool> LockedPlaneChanged;

private:
  void OnDoesLockedPlaneExistChanged(bool doesLockedPlaneExist);

  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  bool _isOrientationCubeVisible = true;
  bool _doesLockedPlaneExist = false;
  Subscription _lockedPlaneChanged;
  Subscription _cubeVisibilityChanged;
};

}  // namespace Korvane::Overlay
