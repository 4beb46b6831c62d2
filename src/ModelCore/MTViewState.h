#pragma once

#include <cstdint>

#include "Core/Event.h"

namespace ModelCore {

// The plane the ground grid lies in.
enum class BasePlane : std::int32_t { XY = 0, YZ = 1, ZX = 2 };

// What the modelling view shows beyond the design: the camera's field of view, whether two
// fingers turn the view about its axis, the grid's plane, hidden edges, zebra stripes. The
// application sets it (through the camera controller, the model editor and the view commands),
// the render panel shows it. UI thread; each change raises its event once, a repeat none.
class MTViewState {
public:
  static constexpr int kDefaultFieldOfView = 45;
  static constexpr int kMinFieldOfView = 10;
  static constexpr int kMaxFieldOfView = 120;

  // Degrees, vertical; held within kMinFieldOfView..kMaxFieldOfView.
  int FieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(int degrees);
  bool IsTwoFingerRotationAllowed() const { return _twoFingerRotation; }
  void SetTwoFingerRotation(bool allowed);
  BasePlane GridPlane() const { return _gridPlane; }
  void SetGridPlane(BasePlane plane);
  bool HiddenEdgesVisibility() const { return _hiddenEdges; }
  void SetHiddenEdgesVisibility(bool visible);
  // Zebra stripes over the bodies' faces, to judge how smoothly they meet; the stripes run
  // horizontally or vertically on the screen.
  bool IsCurvatureVisualizationEnabled() const { return _zebra; }
  bool IsCurvatureVisualizationHorizontal() const { return _zebraHorizontal; }
  void SetCurvatureVisualization(bool enabled, bool horizontal);
  // Levels the camera with the grid's plane: the plane's normal points up on the screen.
  void AlignToGridPlane(bool animated) { AlignToGridPlaneRequested.Raise(animated); }

  Korvane::Event<int> FieldOfViewChanged;
  Korvane::Event<bool> TwoFingerRotationChanged;
  Korvane::Event<BasePlane> GridPlaneChanged;
  Korvane::Event<bool> HiddenEdgesVisibilityChanged;
  Korvane::Event<bool, bool> CurvatureVisualizationChanged;  // enabled, horizontal
  Korvane::Event<bool> AlignToGridPlaneRequested;  // animated

private:
  int _fieldOfView = kDefaultFieldOfView;
  bool _twoFingerRotation = false;
  BasePlane _gridPlane = BasePlane::XY;
  bool _hiddenEdges = false;
  bool _zebra = false;
  bool _zebraHorizontal = false;
};

}  // namespace ModelCore
