#include "ModelCore.UI/RenderSurface.h"

#include <Graphic3d_Camera.hxx>
#include <V3d_View.hxx>

namespace ModelCore {

std::optional<MTCameraState> RenderSurface::CameraState() const {
  if (_released || _view.IsNull()) return std::nullopt;
  const Handle(Graphic3d_Camera)& camera = _view->Camera();
  MTCameraState state;
  const gp_Pnt eye = camera->Eye(), centre = camera->Center();
  const gp_Dir up = camera->Up();
  state.Eye = {eye.X(), eye.Y(), eye.Z()};
  state.Centre = {centre.X(), centre.Y(), centre.Z()};
  state.Up = {up.X(), up.Y(), up.Z()};
  state.Scale = camera->Scale();
  state.Projection = camera->ProjectionType() == Graphic3d_Camera::Projection_Orthographic ? CameraProjection::Orthographic
                                                                                            : CameraProjection::Perspective;
  return state;
}

void RenderSurface::SetCameraState(const MTCameraState& state) {
  if (_released || _view.IsNull()) return;
  const Handle(Graphic3d_Camera)& camera = _view->Camera();
  camera->SetProjectionType(state.Projection == CameraProjection::Orthographic ? Graphic3d_Camera::Projection_Orthographic
                                                                              : Graphic3d_Camera::Projection_Perspective);
  camera->SetEyeAndCenter(gp_Pnt(state.Eye[0], state.Eye[1], state.Eye[2]),
                          gp_Pnt(state.Centre[0], state.Centre[1], state.Centre[2]));
  camera->SetUp(gp_Dir(state.Up[0], state.Up[1], state.Up[2]));
  camera->OrthogonalizeUp();
  // In perspective the scale follows from the eye's distance: setting it would move the eye.
  if (state.Projection == CameraProjection::Orthographic) camera->SetScale(state.Scale);
  // The view stands where it was told: no framing of bodies now or when they first come, and the
  // camera is taken as shifted for the sidebars already (it was kept from a view that was).
  _fitPending = false;
  _fitBox.reset();
  if (_shapes.empty()) _keepCameraOnSync = true;
  _appliedShift = _wantedShift;
  _view->Invalidate();
  update();
}

}  // namespace ModelCore
