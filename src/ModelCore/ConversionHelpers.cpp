/*
 * Translates tool types, views and sketch pens into the commands that stand for them. Selection
 * tools and views are looked up in the table of the application's command store and may have no
 * answer; construction tools and pens go through fixed switches that always give a command. Pens
 * have two mappings, one per exact pen and one per family of pens, and the first falls back on the
 * second.
 */
#include "ModelCore/ConversionHelpers.h"

#include <bit>
#include <cstdint>

#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTKorvaAppConfig.h"

namespace ModelCore {

// Takes exactly one flag: 0b0100 is looked up, while 0 and a combination such as 0b0110 give
// nullopt, as no single command could answer for them.
std::optional<CommandType> ConversionHelpers::SelectionBasedToolTypeFlagToCommand(SelectionBasedToolTypeFlags flag) {
  const auto bits = static_cast<std::uint32_t>(flag);
  if (std::popcount(bits) != 1) return std::nullopt;
  // The table belongs to MTCommandStore, not to the interface the configuration hands out. A null
  // store or one of another class makes the cast null, and the result is nullopt.
  auto store = std::dynamic_pointer_cast<MTCommandStore>(MTKorvaAppConfig::GetInstance()->GetCommandStore());
  // The flag's bits are reused as the tool type, so both enums must keep the same numbers for the
  // same tool.
  return store ? store->Table().CommandOfSelectionTool(static_cast<SelectionBasedToolType>(bits)) : std::nullopt;
}

std::optional<CommandType> ConversionHelpers::ViewOrientationToCommand(ViewOrientation view) {
  auto store = std::dynamic_pointer_cast<MTCommandStore>(MTKorvaAppConfig::GetInstance()->GetCommandStore());
  return store ? store->Table().CommandOfView(view) : std::nullopt;
}

// Has no default label, so a compiler that checks switches over enums can report a tool type added
// without a command here.
CommandType ConversionHelpers::CGTypeToCommandType(ConstructionGeometryToolType type) {
  using T = ConstructionGeometryToolType;
  switch (type) {
    case T::AxisWithEdge: return CommandType::CommandType_ToolConGeomAddAxisEdge;
    case T::AxisWithFaceAndPoint: return CommandType::CommandType_ToolConGeomAddAxisPerpendicularToFace;
    case T::AxisWithRevolvedFace: return CommandType::CommandType_ToolConGeomAddAxisCylinder;
    case T::AxisWithTwoPoints: return CommandType::CommandType_ToolConGeomAddAxis2Points;
    case T::AxisWithTwoFaces: return CommandType::CommandType_ToolConGeomAddAxis2Planes;
    case T::PlaneWithCurveAndPoint: return CommandType::CommandType_ToolConGeomAddPlanePerpendicularToCurve;
    case T::PlaneWithEdgeAndPoint: return CommandType::CommandType_ToolConGeomAddPlanePerpendicularToEdge;
    case T::PlaneWithFaceAndPoint: return CommandType::CommandType_ToolConGeomAddPlaneParallel;
    case T::PlaneWithFaceOffset: return CommandType::CommandType_ToolConGeomAddPlaneOffset;
    case T::PlaneWithLineAngle: return CommandType::CommandType_ToolConGeomAddPlaneThroughEdge;
    case T::PlaneWithMidPlane: return CommandType::CommandType_ToolConGeomAddPlaneMidplane;
    case T::PlaneWithThreePoints: return CommandType::CommandType_ToolConGeomAddPlane3Points;
  }
  // Reached only by a number outside the cases above, for instance one cast from an integer.
  return CommandType::CommandType_ToolConGeomAddPlaneOffset;
}

// Rests on the numbering of the enum: everything up to AxisWithTwoFaces counts as an axis,
// everything above as a plane. A new axis type numbered higher would be filed under planes.
ConstructionGeometryToolCategory ConversionHelpers::CGTypeToToolCategory(ConstructionGeometryToolType type) {
  return static_cast<std::int32_t>(type) <= static_cast<std::int32_t>(ConstructionGeometryToolType::AxisWithTwoFaces)
             ? ConstructionGeometryToolCategory::Axis
             : ConstructionGeometryToolCategory::Plane;
}

// Gives each listed pen its own command, so PolygonHexagonPen yields the hexagon command where
// SketchPenToAutoCommandType yields the one shared by the polygons.
CommandType ConversionHelpers::SketchPenToCommandType(SketchPen pen) {
  switch (pen) {
    case SketchPen::ArcThreePointsPen: return CommandType::CommandType_SketchPenArcAuto;
    case SketchPen::CirclePen: return CommandType::CommandType_SketchPenCircle;
    case SketchPen::CurveAutomaticPen: return CommandType::CommandType_SketchPenCurveAutomatic;
    case SketchPen::CurveLinePen: return CommandType::CommandType_SketchPenCurveLine;
    case SketchPen::CurveArcPen: return CommandType::CommandType_SketchPenCurveArc;
    case SketchPen::EllipsePen: return CommandType::CommandType_SketchPenEllipse;
    case SketchPen::EllipseThreePointsPen: return CommandType::CommandType_SketchPenEllipseThreePoints;
    case SketchPen::PolygonHexagonPen: return CommandType::CommandType_SketchPenPolygonHexagon;
    case SketchPen::PolygonOctagonPen: return CommandType::CommandType_SketchPenPolygonOctagon;
    case SketchPen::PolygonPentagonPen: return CommandType::CommandType_SketchPenPolygonPentagon;
    case SketchPen::PolygonTrianglePen: return CommandType::CommandType_SketchPenPolygonTriangle;
    case SketchPen::RectangleCenterPen: return CommandType::CommandType_SketchPenRectangleCenter;
    case SketchPen::RectangleDiagonalPen: return CommandType::CommandType_SketchPenRectangleDiagonal;
    case SketchPen::RectangleThreePointsDirectPen: return CommandType::CommandType_SketchPenRectangleThreePointsDirect;
    case SketchPen::RectangleThreePointsFittingPen: return CommandType::CommandType_SketchPenRectangleThreePointsFitting;
    case SketchPen::SplineControlPen: return CommandType::CommandType_SketchPenSplineControl;
    case SketchPen::SplineFitPen: return CommandType::CommandType_SketchPenSplineFit;
    // The other switch lists the same pens as this one, so a pen that gets here ends at its final
    // return, the automatic curve.
    default: return SketchPenToAutoCommandType(pen);
  }
}

// Folds the variants of a family into one command: three curve pens, four polygons, four
// rectangles and two splines each share theirs. Arc, circle and the two ellipse pens get the same
// command as in SketchPenToCommandType. A variant added to a family belongs in both switches.
CommandType ConversionHelpers::SketchPenToAutoCommandType(SketchPen pen) {
  switch (pen) {
    case SketchPen::ArcThreePointsPen: return CommandType::CommandType_SketchPenArcAuto;
    case SketchPen::CirclePen: return CommandType::CommandType_SketchPenCircle;
    case SketchPen::EllipsePen: return CommandType::CommandType_SketchPenEllipse;
    case SketchPen::EllipseThreePointsPen: return CommandType::CommandType_SketchPenEllipseThreePoints;
    case SketchPen::CurveArcPen:
    case SketchPen::CurveAutomaticPen:
    case SketchPen::CurveLinePen: return CommandType::CommandType_SketchPenCurveAutomatic;
    case SketchPen::PolygonHexagonPen:
    case SketchPen::PolygonOctagonPen:
    case SketchPen::PolygonPentagonPen:
    case SketchPen::PolygonTrianglePen: return CommandType::CommandType_SketchPenPolygonAuto;
    case SketchPen::RectangleCenterPen:
    case SketchPen::RectangleDiagonalPen:
    case SketchPen::RectangleThreePointsDirectPen:
    case SketchPen::RectangleThreePointsFittingPen: return CommandType::CommandType_SketchPenRectangleAuto;
    case SketchPen::SplineControlPen:
    case SketchPen::SplineFitPen: return CommandType::CommandType_SketchPenSplineAuto;
  }
  // Also the final answer for SketchPenToCommandType when it meets a pen it doesn't list.
  return CommandType::CommandType_SketchPenCurveAutomatic;
}

}  // namespace ModelCore
