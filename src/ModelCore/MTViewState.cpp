/*
 * Holds the modelling view's display settings and announces each change through an event. The new
 * value is stored before its event is raised, so a handler that reads the state back sees it.
 */
#include "ModelCore/MTViewState.h"

#include <algorithm>

namespace ModelCore {

void MTViewState::SetFieldOfView(int degrees) {
  // Clamped before the comparison: at 120, a request for 150 is a repeat and raises nothing.
  degrees = std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
  if (degrees == _fieldOfView) return;
  _fieldOfView = degrees;
  FieldOfViewChanged.Raise(degrees);
}

void MTViewState::SetTwoFingerRotation(bool allowed) {
  if (allowed == _twoFingerRotation) return;
  _twoFingerRotation = allowed;
  TwoFingerRotationChanged.Raise(allowed);
}

void MTViewState::SetGridPlane(BasePlane plane) {
  if (plane == _gridPlane) return;
  _gridPlane = plane;
  GridPlaneChanged.Raise(plane);
}

void MTViewState::SetHiddenEdgesVisibility(bool visible) {
  if (visible == _hiddenEdges) return;
  _hiddenEdges = visible;
  HiddenEdgesVisibilityChanged.Raise(visible);
}

void MTViewState::SetCurvatureVisualization(bool enabled, bool horizontal) {
  // One event carries both values, so a change of direction alone raises it too.
  if (enabled == _zebra && horizontal == _zebraHorizontal) return;
  _zebra = enabled;
  _zebraHorizontal = horizontal;
  CurvatureVisualizationChanged.Raise(enabled, horizontal);
}

}  // namespace ModelCore
