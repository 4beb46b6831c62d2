#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace Korvane::Overlay::SideMenus {

// The buttons of the classic main menu and its sub-menus, by their designed values.
enum class MainMenuButtonType : std::int32_t { Sketch = 0, Add = 1, Transform = 2, Tools = 3, Measurements = 4 };
enum class AddMenuButtonType : std::int32_t {
  Close = 0,
  ConstructionAxis = 1,
  ConstructionPlane = 2,
  Image = 3,
  Text = 4,
  File = 5,
};
enum class TransformMenuButtonType : std::int32_t {
  Close = 0,
  MoveRotate = 1,
  Scale = 2,
  Translate = 3,
  Pattern = 4,
  RotateAroundAxis = 5,
  Align = 6,
  Mirror = 7,
};
enum class ToolsMenuButtonType : std::int32_t {
  Close = 0,
  FaceOffset = 1,
  FilletChamfer = 2,
  Extrude = 3,
  Shell = 4,
  Loft = 5,
  Union = 6,
  Subtract = 7,
  Intersect = 8,
  Split = 9,
  Revolve = 10,
  Sweep = 11,
  ReplaceFace = 12,
  Offset = 13,
  Project = 14,
  Visualization = 15,
};
// The buttons of the classic selection-based menu.
enum class SbiMenuButtonType : std::int32_t {
  Deselect = 0,
  Sketch = 1,
  MoveRotate = 2,
  Scale = 3,
  Pattern = 4,
  Align = 5,
  Translate = 6,
  Rotate = 7,
  Mirror = 8,
  FaceOffset = 9,
  FilletChamfer = 10,
  Extrude = 11,
  Shell = 12,
  Loft = 13,
  Union = 14,
  Subtract = 15,
  Intersect = 16,
  Split = 17,
  Revolve = 18,
  Sweep = 19,
  ReplaceFace = 20,
  EdgeOffset = 21,
  Project = 22,
  CGPlane = 23,
  CGAxis = 24,
  Visualization = 25,
  DrawingExport = 26,
  Text = 27,
  Delete = 28,
  Measurements = 29,
};
// The buttons of the classic sketch menu.
enum class SketchMenuButtonType : std::int32_t {
  Close = 0,
  Line = 1,
  LineCurve = 2,
  Arc = 3,
  Spline = 4,
  Rectangle = 5,
  Circle = 6,
  Ellipse = 7,
  EllipseThreePoints = 8,
  Polygon = 9,
  Offset = 10,
  Transform = 11,
  Pattern = 12,
  Trim = 13,
  Project = 14,
  Delete = 15,
  DeleteConstraints = 16,
};

// The groups the classic menus' More flyout sorts its buttons into.
enum class MoreFlyoutGroup : std::int32_t { Add = 0, Default = 1, Tools = 2, Transform = 3, Constraints = 4 };

// The buttons of the classic constraints menu; 1 and 2 are the settings switches the sketch menu
// adds to its More flyout.
enum class ConstraintsMenuButtonType : std::int32_t {
  ConstraintSettings = 0,
  MoreMenuIsAutoConstraintsOn = 1,
  MoreMenuIsShowConstraintsOn = 2,
  Parallel = 3,
  Perpendicular = 4,
  Tangent = 5,
  Coincident = 6,
  Midpoint = 7,
  Concentric = 8,
  HorizontalVertical = 9,
  Equal = 10,
  Symmetry = 11,
  Disconnect = 12,
  LockUnlock = 13,
  MakeConstructionOrRegular = 14,
};

// The space buttons of the classic main and visualization menus.
enum class TopLevelNavigationButtonType : std::int32_t { Modeling = 0, Drawings = 1, Visualization = 2 };
enum class VisualizationMenuButtonType : std::int32_t { DeselectAll = 0 };

}  // namespace Korvane::Overlay::SideMenus

// The drawing workspace's classic menu buttons, by their designed values; beside the modelling
// ones, so that the button tables can take them.
namespace Korvane::Drawings::Overlay::SideMenus {

enum class MainMenuButtonType : std::int32_t { Views = 0, Dimensions = 1, Text = 2, Image = 3, Geometries = 4 };
enum class ViewsMenuButtonType : std::int32_t { Close = 0, Principal = 1, Base = 2, Detail = 3, Projection = 4, Section = 5 };
enum class TextMenuButtonType : std::int32_t { Close = 0, Note = 1 };
enum class GeometriesMenuButtonType : std::int32_t {
  Close = 0,
  TwoPointCenterline = 1,
  TwoPointCircularCenterline = 2,
  ThreePointCircularCenterline = 3,
  EdgeToEdgeCenterline = 4,
  CenterMark = 5,
  IntersectionMark = 6,
};
enum class DimensionsMenuButtonType : std::int32_t {
  Close = 0,
  Line = 1,
  PointToPoint = 2,
  PointToLine = 3,
  LineToLine = 4,
  ArcAngle = 5,
  ThreePointAngle = 6,
  LineToLineAngle = 7,
  Radius = 8,
  Diameter = 9,
  MinMaxDistance = 10,
};
// The drawing's selection-based menu, its buttons' tags.
enum class DrawingSbiMenuButtonType : std::int32_t {
  Deselect = 0,
  Transform = 1,
  LengthDimension = 2,
  TwoPointDimension = 3,
  PointLineDimension = 4,
  LineLineDimension = 5,
  AngularDimension = 6,
  ThreePointAngularDimension = 7,
  LineLineAngularDimension = 8,
  RadialDimension = 9,
  DiameterDimension = 10,
  MinMaxDimension = 11,
  TwoPointCenterlineGeometry = 12,
  TwoLineCenterlineGeometry = 13,
  TwoPointCircularCenterlineGeometry = 14,
  ThreePointCircularCenterlineGeometry = 15,
  CenterMarkGeometry = 16,
  IntersectionMarkGeometry = 17,
  Notes = 18,
  TwoPointSectionLine = 19,
  CenterlineBasedSectionLine = 20,
  More = 21,
  Delete = 22,
};

}  // namespace Korvane::Drawings::Overlay::SideMenus

template <>
struct Korvane::EnumTable<Korvane::Overlay::SideMenus::ConstraintsMenuButtonType> {
  using E = Korvane::Overlay::SideMenus::ConstraintsMenuButtonType;
  static constexpr std::string_view TypeName = "Korvane.Overlay.SideMenus.ConstraintsMenuButtonType";
  static constexpr std::array<EnumMember<E>, 15> Members{{
      {E::ConstraintSettings, "ConstraintSettings"},
      {E::MoreMenuIsAutoConstraintsOn, "MoreMenuIsAutoConstraintsOn"},
      {E::MoreMenuIsShowConstraintsOn, "MoreMenuIsShowConstraintsOn"},
      {E::Parallel, "Parallel"},
      {E::Perpendicular, "Perpendicular"},
      {E::Tangent, "Tangent"},
      {E::Coincident, "Coincident"},
      {E::Midpoint, "Midpoint"},
      {E::Concentric, "Concentric"},
      {E::HorizontalVertical, "HorizontalVertical"},
      {E::Equal, "Equal"},
      {E::Symmetry, "Symmetry"},
      {E::Disconnect, "Disconnect"},
      {E::LockUnlock, "LockUnlock"},
      {E::MakeConstructionOrRegular, "MakeConstructionOrRegular"},
  }};
  static constexpr E Last = E::MakeConstructionOrRegular;
};
