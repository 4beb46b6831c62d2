/*
 * Checks the lookups that turn selection flags, view orientations, construction geometry types and
 * sketch pens into commands, and the arithmetic between length and angle units. Nearly every check
 * walks a local table of inputs and expected results, with a trace or message giving the numeric
 * enum value, so a failure can be tied to its row. EXPECT macros let the remaining rows run after
 * a mismatch. The selection and view tests use the ModelCoreTest fixture because their answers
 * depend on the command table; the view test also replaces that table halfway through, so the
 * order of its steps matters.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <optional>

#include <nlohmann/json.hpp>

#include "ModelCore/ConversionHelpers.h"
#include "ModelCore/UnitConverter.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace {

using ModelCore::CommandType;
using ModelCore::ConversionHelpers;

// The selection's tools as the shipped table names their commands.
TEST_F(ModelCoreTest, EachSelectionToolHasTheCommandOfTheShippedTable) {
  using F = ModelCore::SelectionBasedToolTypeFlags;
  struct Row {
    F flag;
    // Empty means that the lookup must yield no command at all.
    std::optional<CommandType> command;
  };
  // Some flags lead to an automatic or cycling command rather than a fixed mode, such as Transform
  // to ToolMoveRotateAuto. The last two rows hold the limits: no flag gives no command, and a
  // combination such as Scale | Shell gives none either, although each of the two has one alone. A
  // combined value must therefore not resolve to one of its parts.
  const Row rows[] = {
      {F::Sketch, CommandType::CommandType_MakeRegularSketch},
      {F::Transform, CommandType::CommandType_ToolMoveRotateAuto},
      {F::Scale, CommandType::CommandType_ToolScaleAuto},
      {F::Translate, CommandType::CommandType_ToolTranslate},
      {F::Rotate, CommandType::CommandType_ToolRotate},
      {F::Mirror, CommandType::CommandType_ToolMirror},
      {F::FaceOffset, CommandType::CommandType_ToolOffsetFace},
      {F::FilletChamfer, CommandType::CommandType_ToolFilletChamferCycleMode},
      {F::Extrude, CommandType::CommandType_ToolExtrude},
      {F::Shell, CommandType::CommandType_ToolShell},
      {F::Loft, CommandType::CommandType_ToolLoft},
      {F::Union, CommandType::CommandType_ToolUnion},
      {F::Subtract, CommandType::CommandType_ToolSubtract},
      {F::Intersect, CommandType::CommandType_ToolIntersect},
      {F::Split, CommandType::CommandType_ToolSplit},
      {F::Revolve, CommandType::CommandType_ToolRevolve},
      {F::Sweep, CommandType::CommandType_ToolSweep},
      {F::ReplaceFace, CommandType::CommandType_ToolReplaceFace},
      {F::EdgeOffset, CommandType::CommandType_ToolOffsetEdgeAuto},
      {F::Project, CommandType::CommandType_ToolProjectCycleMode},
      {F::CGPlane, CommandType::CommandType_ToolConGeomAddPlaneOffset},
      {F::CGAxis, CommandType::CommandType_ToolConGeomAddAxisEdge},
      {F::Visualization, CommandType::CommandType_ToolVisualization},
      {F::Align, CommandType::CommandType_ToolAlign},
      {F::DrawingExport, CommandType::CommandType_ToolDrawingExport},
      {F::Text, CommandType::CommandType_ToolText},
      {F::Pattern, CommandType::CommandType_ToolPatternLinear},
      {F::None, std::nullopt},
      {F::Scale | F::Shell, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<unsigned>(row.flag));
    EXPECT_EQ(ConversionHelpers::SelectionBasedToolTypeFlagToCommand(row.flag), row.command);
  }
}

// A view is shown by the command whose row names it: in the shipped table each standard view has
// its own; in another table only the views its rows name.
TEST_F(ModelCoreTest, EachViewOrientationHasTheCommandThatShowsIt) {
  using V = ModelCore::ViewOrientation;
  // These expectations hold for the shipped table only, so they must be checked before the
  // replacement below is put in place.
  const std::pair<V, CommandType> shipped[] = {
      {V::Top, CommandType::CommandType_ViewTop},     {V::Bottom, CommandType::CommandType_ViewBottom},
      {V::Front, CommandType::CommandType_ViewFront}, {V::Back, CommandType::CommandType_ViewBack},
      {V::Left, CommandType::CommandType_ViewLeft},   {V::Right, CommandType::CommandType_ViewRight},
  };
  for (const auto& [view, command] : shipped)
    EXPECT_EQ(ConversionHelpers::ViewOrientationToCommand(view), command) << static_cast<int>(view);

  // Builds a replacement table with one plain row per CommandType member, in the order of Members.
  // No row names a view yet, so the two assignments that follow are the only source of views.
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& member : Korvane::EnumInfo<CommandType>::Members)
    rows.push_back({{"command", member.name}, {"number", static_cast<int>(member.value)}, {"label", "Commands.none"},
                    {"enabled", "Always"}, {"action", {{"kind", "None"}}}});
  // The index is a position in Members, not the command's number. Adding or moving a member ahead
  // of this one would put the view on a different command and make the expectations below fail.
  rows[14]["view"] = "Front";  // CommandType_DefaultView
  rows[0]["view"] = "Left";    // CommandType_CaptureScreenShot
  WriteFile("assets/commands/commands.json", nlohmann::json{{"commands", rows}}.dump());
  // The file and the variable must both be in place before the reset, so that the lookups after it
  // answer from the new table. The final 1 overwrites a value the variable already has.
  setenv("KORVANE_ASSETS", (_home->Path() / "assets").c_str(), 1);
  ModelCore::MTKorvaAppConfig::ResetForTesting();
  struct Row {
    V view;
    std::optional<CommandType> command;
  };
  // Front and Left must follow the new rows, even to commands unrelated to a view: Front now gives
  // DefaultView instead of ViewFront. Top and Right had commands in the shipped table but no row
  // names them here, so they must come back empty; a built-in fallback would break this.
  for (const Row& row : {Row{V::Front, CommandType::CommandType_DefaultView}, Row{V::Left, CommandType::CommandType_CaptureScreenShot},
                         Row{V::Top, std::nullopt}, Row{V::Right, std::nullopt}}) {
    SCOPED_TRACE(static_cast<int>(row.view));
    EXPECT_EQ(ConversionHelpers::ViewOrientationToCommand(row.view), row.command);
  }
}

TEST(ConversionHelpersTest, ConstructionGeometryTypesHaveTheirCommandAndCategory) {
  using T = ModelCore::ConstructionGeometryToolType;
  using C = ModelCore::ConstructionGeometryToolCategory;
  struct Row {
    T type;
    CommandType command;
    C category;
  };
  // The type and command names don't always match word for word: AxisWithRevolvedFace goes to the
  // Cylinder command and PlaneWithFaceAndPoint to the Parallel one. AxisWithEdge and
  // PlaneWithFaceOffset share their commands with the CGAxis and CGPlane selection flags tested
  // above.
  const Row rows[] = {
      {T::AxisWithEdge, CommandType::CommandType_ToolConGeomAddAxisEdge, C::Axis},
      {T::AxisWithFaceAndPoint, CommandType::CommandType_ToolConGeomAddAxisPerpendicularToFace, C::Axis},
      {T::AxisWithRevolvedFace, CommandType::CommandType_ToolConGeomAddAxisCylinder, C::Axis},
      {T::AxisWithTwoPoints, CommandType::CommandType_ToolConGeomAddAxis2Points, C::Axis},
      {T::AxisWithTwoFaces, CommandType::CommandType_ToolConGeomAddAxis2Planes, C::Axis},
      {T::PlaneWithCurveAndPoint, CommandType::CommandType_ToolConGeomAddPlanePerpendicularToCurve, C::Plane},
      {T::PlaneWithEdgeAndPoint, CommandType::CommandType_ToolConGeomAddPlanePerpendicularToEdge, C::Plane},
      {T::PlaneWithFaceAndPoint, CommandType::CommandType_ToolConGeomAddPlaneParallel, C::Plane},
      {T::PlaneWithFaceOffset, CommandType::CommandType_ToolConGeomAddPlaneOffset, C::Plane},
      {T::PlaneWithLineAngle, CommandType::CommandType_ToolConGeomAddPlaneThroughEdge, C::Plane},
      {T::PlaneWithMidPlane, CommandType::CommandType_ToolConGeomAddPlaneMidplane, C::Plane},
      {T::PlaneWithThreePoints, CommandType::CommandType_ToolConGeomAddPlane3Points, C::Plane},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.type));
    EXPECT_EQ(ConversionHelpers::CGTypeToCommandType(row.type), row.command);
    EXPECT_EQ(ConversionHelpers::CGTypeToToolCategory(row.type), row.category);
  }
}

TEST(ConversionHelpersTest, PensHaveTheirOwnCommandOrTheirKinds) {
  using P = ModelCore::SketchPen;
  struct Row {
    P pen;
    // The first is the command for exactly this pen, the second the one for the group it belongs
    // to.
    CommandType command, autoCommand;
  };
  // Pens of one group share an automatic command: CurveLinePen and CurveArcPen both give
  // SketchPenCurveAutomatic. CirclePen gives its own command from both lookups, while
  // ArcThreePointsPen gives SketchPenArcAuto from both, so its specific lookup also ends at the
  // automatic command.
  const Row rows[] = {
      {P::CurveLinePen, CommandType::CommandType_SketchPenCurveLine, CommandType::CommandType_SketchPenCurveAutomatic},
      {P::CurveArcPen, CommandType::CommandType_SketchPenCurveArc, CommandType::CommandType_SketchPenCurveAutomatic},
      {P::CirclePen, CommandType::CommandType_SketchPenCircle, CommandType::CommandType_SketchPenCircle},
      {P::PolygonHexagonPen, CommandType::CommandType_SketchPenPolygonHexagon, CommandType::CommandType_SketchPenPolygonAuto},
      {P::RectangleCenterPen, CommandType::CommandType_SketchPenRectangleCenter, CommandType::CommandType_SketchPenRectangleAuto},
      {P::RectangleThreePointsFittingPen, CommandType::CommandType_SketchPenRectangleThreePointsFitting,
       CommandType::CommandType_SketchPenRectangleAuto},
      {P::SplineControlPen, CommandType::CommandType_SketchPenSplineControl, CommandType::CommandType_SketchPenSplineAuto},
      {P::ArcThreePointsPen, CommandType::CommandType_SketchPenArcAuto, CommandType::CommandType_SketchPenArcAuto},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.pen));
    EXPECT_EQ(ConversionHelpers::SketchPenToCommandType(row.pen), row.command);
    EXPECT_EQ(ConversionHelpers::SketchPenToAutoCommandType(row.pen), row.autoCommand);
  }
}

TEST(UnitConverterTest, LengthsToMetresAndBackAnglesBothWays) {
  using ModelCore::Unit;
  using ModelCore::UnitConverter;
  struct Row {
    Unit unit;
    double value, meters;
  };
  // Two feet are 2 × 0.3048 = 0.6096 m. The value 42 stands for a unit outside the named ones and
  // must be scaled as millimetres, so 7 becomes 0.007, and the way back must use the same
  // fallback.
  const Row rows[] = {
      {Unit::Millimeter, 10, 0.01},  {Unit::Centimeter, 2.5, 0.025}, {Unit::Meter, 3, 3},
      {Unit::Inch, 1, 0.0254},       {Unit::Foot, 2, 0.6096},         {static_cast<Unit>(42), 7, 0.007},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.unit));
    EXPECT_DOUBLE_EQ(UnitConverter::ConvertToMeter(row.unit, row.value), row.meters);
    // ConvertToMeter accepts its arguments in either order, and both overloads must agree.
    EXPECT_DOUBLE_EQ(UnitConverter::ConvertToMeter(row.value, row.unit), row.meters);
    // Starts from the expected metres, not from the result above, so an error in one direction
    // can't cancel out an error in the other. The comparison allows the few units in the last
    // place that floating-point scaling may cost.
    EXPECT_DOUBLE_EQ(UnitConverter::ConvertFromMeter(row.meters, row.unit), row.value);
  }
  // Angles have no unit argument; each direction is its own function, checked with a quarter turn
  // and a half turn.
  EXPECT_DOUBLE_EQ(UnitConverter::ConvertDegToRad(90), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(UnitConverter::ConvertRadToDeg(std::numbers::pi), 180);
}

}  // namespace
