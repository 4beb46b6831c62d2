/*
 * Turns a boxed enum value into the display data of a tool mode: localised text and short text,
 * icons and an optional parent tool. A lookup goes in two steps, first from the enum's runtime
 * type to its table, then from its number to a row in that table. The tables hold localisation
 * keys, and the keys are resolved anew on each call, as is the parent object. An unknown type or
 * number ends in std::out_of_range, while an absent optional mode yields a null pointer in
 * CreateInfoForToolMode. Titles depend on the enum type alone and skip the row step.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "AppLogic/Helpers/ToolInformation.h"
#include "AppLogic/Preferences/PreferenceEnums.h"
#include "ModelCore/AnnotationTypes.h"
#include "ModelCore/CircularPatternMeasureType.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/LinearPatternMeasureType.h"
#include "ModelCore/Localization.h"
#include "ModelCore/SubtractKeepOriginalsStrategy.h"

namespace Korvane::Helpers {

using Foundation::BoxedEnum;
using Foundation::EnumImageType;
using ModelCore::CommandType;
using ModelCore::Localization;
using T = EnumImageType;

namespace {

// Names the parent tool in the shared tables without building it there. MakeParent turns the value
// into an object during a lookup, so the parent's label is localised at that moment.
enum class Parent { None, Curve, Spline, Rectangle, Polygon, Offset, Scale, FilletChamfer, Pattern };

// Creates a new object per call and then sets its text from the key, so callers do not share the
// result.
std::shared_ptr<ToolInformation> LabelledCommand(CommandType command, const char* labelKey) {
  auto info = std::make_shared<ToolInformation>(command);
  info->SetText(Localization::LocalizedString(labelKey));
  return info;
}

// A new enumerator needs a case here, otherwise modes that use it get a null parent from the final
// return.
std::shared_ptr<ToolInformation> MakeParent(Parent parent) {
  switch (parent) {
    // Null tells the caller that the mode has no parent tool, as with the measure and orientation
    // options.
    case Parent::None: return nullptr;
    case Parent::Curve: return LabelledCommand(CommandType::CommandType_SketchPenCurveAutomatic, "Overlay.SketchingSubMenu.curve");
    case Parent::Spline: return LabelledCommand(CommandType::CommandType_SketchPenSplineAuto, "Overlay.SketchingSubMenu.splinePen");
    case Parent::Rectangle:
      return LabelledCommand(CommandType::CommandType_SketchPenRectangleAuto, "Overlay.SketchingSubMenu.rectangle");
    case Parent::Polygon: return LabelledCommand(CommandType::CommandType_SketchPenPolygonAuto, "Overlay.SketchingSubMenu.polygon");
    case Parent::Offset: return LabelledCommand(CommandType::CommandType_ToolOffsetEdgeAuto, "Overlay.SketchingSubMenu.offset");
    case Parent::Scale: return LabelledCommand(CommandType::CommandType_ToolScaleAuto, "Overlay.TransformSubMenu.scale");
    case Parent::FilletChamfer:
      return LabelledCommand(CommandType::CommandType_ToolFilletChamferCycleMode, "Overlay.SBIMenu.chamfer");
    // The pattern parent names its own icon and image type, so it goes through the longer
    // constructor instead of LabelledCommand.
    case Parent::Pattern:
      return std::make_shared<ToolInformation>(Localization::LocalizedString("Overlay.TransformSubMenu.pattern"),
                                               "transformMenu_3DLinearPattern", T::AccentBase,
                                               CommandType::CommandType_ToolPatternLinear);
  }
  // Reached when the value matches no enumerator. Without it, control would run off the end of a
  // non-void function, which is undefined behaviour.
  return nullptr;
}

// One mode: its text (and short text when it differs), mode icon, selector icon when it differs.
struct ModeRow {
  // Compared with BoxedEnum::Number(), so it must equal the number of the enumerator it describes;
  // the compiler does not check that link.
  std::int64_t value;
  // A localisation key, not display text; FromTable resolves it.
  const char* text;
  const char* image;
  // Applies to the many rows that give just value, text and image.
  T imageType = T::AccentBase;
  // Also a localisation key. Null means that the short text repeats the full text.
  const char* shortText = nullptr;
  // Null means that the selector reuses both image and imageType.
  const char* selectorImage = nullptr;
  // Read only when selectorImage is set, so its default has no effect on rows without a selector
  // icon.
  T selectorType = T::AccentBase;
};

// A lookup: its rows, their parent tool, the group title and the error it gives.
struct ModeTable {
  // Searched from front to back, and the first row with a matching value wins.
  std::vector<ModeRow> rows;
  Parent parent;
  // Localisation key of the heading for the whole group, returned by GetModeTitle whatever the
  // mode's number is.
  const char* title;
  // Together with message this forms the error for a number without a row, for example "Unknown
  // scale mode (Parameter 'mode')".
  const char* parameter;
  const char* message;
  // Decides whether CreateInfoForToolMode accepts the enum type; GetModeInfo ignores it. A table
  // that leaves it out gets false and is rejected there.
  bool confirmMenuMode;
};

// Modes without icon of their own show the preferences icon on their selector.
ModeRow Plain(std::int64_t value, const char* text, const char* shortText = nullptr, const char* image = "",
              T imageType = T::NoTheming) {
  // The selector icon is fixed here, while the mode icon can still vary. Plain(1, ..., nullptr,
  // "badgeSubtract_target_hint", T::BaseOnly) shows that badge for the mode, "confirmMenu_pref" on
  // the selector, and its full text as short text.
  return {value, text, image, imageType, shortText, "confirmMenu_pref", T::BaseOnly};
}

// E appears in no parameter, so each call must spell it out. It becomes the lookup key, and naming
// the wrong enum would attach the rows to that other type.
template <typename E>
std::pair<std::type_index, ModeTable> Entry(ModeTable table) {
  // The key must equal the type that BoxedEnum::TypeInfo() reports for a boxed E, because TableOf
  // compares the two.
  return {std::type_index(typeid(E)), std::move(table)};
}

// The map is built on the first call, and the language guarantees a single initialisation even
// when threads arrive together. It is const and lives until program exit, so pointers to its
// tables stay valid between calls.
const std::unordered_map<std::type_index, ModeTable>& Tables() {
  using namespace ModelCore;
  using namespace Preferences;
  // Values are positional: rows, parent, title key, parameter name, error message, confirm-menu
  // flag. Each enum type may appear once, since the map keeps just one entry per key and a second
  // one would vanish without an error. A new enumerator needs a row with its number here, or
  // lookups for it throw.
  static const std::unordered_map<std::type_index, ModeTable> tables{
      Entry<LineDrawingMode>({{{0, "Overlay.SketchingSubMenu.CurveType.automatic", "sketchMenu_lineCurve", T::BaseOnly},
                               {1, "Overlay.SketchingSubMenu.CurveType.line", "sketchMenu_lineButton", T::BaseOnly},
                               {2, "Overlay.SketchingSubMenu.CurveType.arc", "sketchMenu_curve", T::BaseOnly}},
                              Parent::Curve, "Overlay.SketchingSubMenu.curveType", "mode", "Unknown line drawing mode", false}),
      Entry<SplineDrawingMode>({{{0, "Overlay.SketchingSubMenu.SplineType.control", "sketchMenu_splineControl"},
                                 {1, "Overlay.SketchingSubMenu.SplineType.fit", "sketchMenu_splineFit"}},
                                Parent::Spline, "Overlay.SketchingSubMenu.splineType", "mode", "Unknown spline drawing mode", false}),
      Entry<RectangleDrawingMode>({{{0, "Overlay.SketchingSubMenu.RectangleType.center", "sketchMenu_rectangleCenter"},
                                    {1, "Overlay.SketchingSubMenu.RectangleType.diagonal", "sketchMenu_rectangle2Point"},
                                    {2, "Overlay.SketchingSubMenu.RectangleType.threePoints", "sketchMenu_rectangle3Point"},
                                    {3, "Overlay.SketchingSubMenu.RectangleType.threePoints", "sketchMenu_rectangle3Point"}},
                                   Parent::Rectangle, "Overlay.SketchingSubMenu.rectangleType", "mode",
                                   "Unknown rectangle drawing mode", false}),
      Entry<PolygonDrawingMode>({{{0, "Overlay.SketchingSubMenu.PolygonType.triangle", "sketchMenu_polygonTriangle"},
                                  {1, "Overlay.SketchingSubMenu.PolygonType.pentagon", "sketchMenu_polygonPentagon"},
                                  {2, "Overlay.SketchingSubMenu.PolygonType.hexagon", "sketchMenu_polygonHexagon"},
                                  {3, "Overlay.SketchingSubMenu.PolygonType.octagon", "sketchMenu_polygonOctagon"}},
                                 Parent::Polygon, "Overlay.SketchingSubMenu.polygonType", "mode", "Unknown polygon drawing mode",
                                 false}),
      Entry<OffsetToolMode>({{{0, "Overlay.SketchingSubMenu.OffsetType.single", "sketchMenu_offsetSingle"},
                              {1, "Overlay.SketchingSubMenu.OffsetType.loop", "sketchMenu_offsetLoop"}},
                             Parent::Offset, "Overlay.SketchingSubMenu.OffsetType", "mode", "Unknown offset mode", true}),
      Entry<ScaleToolMode>({{{0, "Overlay.TransformSubMenu.ScaleMode.uniform", "transformMenu_scale"},
                             {1, "Overlay.TransformSubMenu.ScaleMode.nonUniform", "transformMenu_scaleNonUniform"}},
                            Parent::Scale, "Overlay.TransformSubMenu.scaleMode", "mode", "Unknown scale mode", true}),
      Entry<FilletChamferToolSubtype>(
          {{{0, "Overlay.SBIMenu.chamfer.auto", "toolsMenu_chamferFilletAuto"},
            {1, "Overlay.SBIMenu.chamfer.twoDistanceChamfer", "toolsMenu_chamferFilletTwoDistanceChamfer"}},
           Parent::FilletChamfer, "Overlay.SBIMenu.chamfer.chamferFilletSubtypes", "subtype", "Unknown fillet/chamfer subtype",
           true}),
      Entry<PatternMode>({{{0, "Overlay.TransformSubMenu.PatternMode.linear", "transformMenu_3DLinearPattern"},
                           {1, "Overlay.TransformSubMenu.PatternMode.circular", "transformMenu_3DCircularPattern"}},
                          Parent::Pattern, "Overlay.TransformSubMenu.patternMode", "mode", "Unknown pattern mode", true}),
      Entry<ProjectToolResultType>(
          {{{0, "Tools.Project.ResultType.edges", "confirmMenu_projectEdges", T::AccentBase,
             "Tools.Project.ResultType.imprintedEdges"},
            {1, "Tools.Project.ResultType.sketches", "confirmMenu_projectSketches"}},
           Parent::None, "Tools.Project.result", "type", "Unknown project result type", true}),
      Entry<LinearPatternMeasureType>(
          {{{0, "Overlay.PatternOption.measure.linear.total", "patternMeasureOptionSelector_linear_total"},
            {1, "Overlay.PatternOption.measure.linear.neighbour", "patternMeasureOptionSelector_linear_neighbour"}},
           Parent::None, "Overlay.PatternOption.measure.title", "patternMeasureType", "Unknown pattern measure type", false}),
      Entry<CircularPatternMeasureType>(
          {{{0, "Overlay.PatternOption.measure.circular.total", "patternMeasureOptionSelector_circular_total"},
            {1, "Overlay.PatternOption.measure.circular.neighbour", "patternMeasureOptionSelector_circular_neighbour"}},
           Parent::None, "Overlay.PatternOption.measure.title", "patternMeasureType", "Unknown pattern measure type", false}),
      Entry<AnnotationPatternOrientationOption>(
          {{{0, "Overlay.PatternOption.orientation.absolute", "patternOrientationOptionSelector_absolute"},
            {1, "Overlay.PatternOption.orientation.tangential", "patternOrientationOptionSelector_tangential"}},
           Parent::None, "Overlay.PatternOption.orientation.title", "patternOrientationOption",
           "Unknown pattern orientation option", false}),
      Entry<DimensionAnnotationPointDistanceOption>(
          {{{0, "Overlay.DimensionAlignmentPopover.absolute", "dimensionAlignment_absolute"},
            {1, "Overlay.DimensionAlignmentPopover.horizontal", "dimensionAlignment_horizontal"},
            {2, "Overlay.DimensionAlignmentPopover.vertical", "dimensionAlignment_vertical"}},
           Parent::None, "Overlay.DimensionAlignmentPopover.title", "distanceOption",
           "Unknown dimension distance type option", false}),
      Entry<MeasureMode>({{{0, "Overlay.MeasureTool.MeasureMode.twoPointDistance", "drawingsSBIMenu_dimension_pointToPoint"},
                           {1, "Overlay.MeasureTool.MeasureMode.threePointAngle", "drawingsSBIMenu_dimension_3PointAngle"}},
                          Parent::None, "Overlay.MeasureTool.measureMode", "mode", "Unknown measure mode option", true}),
      Entry<SubtractKeepOriginalsStrategy>(
          {{Plain(0, "Tools.Subtract.KeepOriginals.all"),
            Plain(1, "Tools.Subtract.KeepOriginals.modifiedBodies", nullptr, "badgeSubtract_target_hint", T::BaseOnly),
            Plain(2, "Tools.Subtract.KeepOriginals.removedBodies", nullptr, "badgeSubtract_tool_hint", T::BaseOnly),
            Plain(3, "Tools.Subtract.KeepOriginals.none")},
           Parent::None, "Tools.Subtract.KeepOriginals.of", "strategy", "Unknown subtract keep originals strategy", true}),
      Entry<ConstructionGeometryToolType>(
          {{Plain(0, "Tools.ConstructionAxis.throughEdge", "Tools.ConstructionAxis.shortEdge"),
            Plain(1, "Tools.ConstructionAxis.perpToFace", "Tools.ConstructionAxis.shortPerpFace"),
            Plain(2, "Tools.ConstructionAxis.throughCylinder", "Tools.ConstructionAxis.shortCylinder"),
            Plain(3, "Tools.ConstructionAxis.through2Points", "Tools.ConstructionAxis.short2Point"),
            Plain(4, "Tools.ConstructionAxis.through2Planes", "Tools.ConstructionAxis.short2Plane"),
            Plain(5, "Tools.ConstructionPlane.perpToCurve", "Tools.ConstructionPlane.shortPerpCurve"),
            Plain(6, "Tools.ConstructionPlane.perpToEdge", "Tools.ConstructionPlane.shortPerpEdge"),
            Plain(7, "Tools.ConstructionPlane.parallelToFace", "Tools.ConstructionPlane.shortParallel"),
            Plain(8, "Tools.ConstructionPlane.offsetFromFace", "Tools.ConstructionPlane.shortFaceOffset"),
            Plain(9, "Tools.ConstructionPlane.throughEdge", "Tools.ConstructionPlane.shortTruEdge"),
            Plain(10, "Tools.ConstructionPlane.midplane", "Tools.ConstructionPlane.shortMidplane"),
            Plain(11, "Tools.ConstructionPlane.through3Points", "Tools.ConstructionPlane.short3Points")},
           Parent::None, "Tools.General.type", "consGeomType", "Unknown construction geometry type", true}),
  };
  return tables;
}

// Null means that the enum type has no table. The callers turn that into their own error, as their
// messages and parameter names differ.
const ModeTable* TableOf(const BoxedEnum& mode) {
  // The search uses the runtime type only. Two enums that both hold the number 0 therefore reach
  // different tables.
  auto found = Tables().find(std::type_index(mode.TypeInfo()));
  return found == Tables().end() ? nullptr : &found->second;
}

// Returns the exception instead of throwing it, so the throw stays visible at the call site and
// ends the control flow there.
std::out_of_range OutOfRange(const char* parameter, const char* message) {
  return std::out_of_range(std::string(message) + " (Parameter '" + parameter + "')");
}

// For ProjectToolResultType 0 the text comes from the "edges" key and the short text from
// "imprintedEdges". With no selector icon in the row, "confirmMenu_projectEdges" with AccentBase
// serves both places, and the parent is null.
std::shared_ptr<ToolModeInformation> FromTable(const ModeTable& table, const BoxedEnum& mode) {
  for (const auto& row : table.rows) {
    if (row.value != mode.Number()) continue;
    std::string text = Localization::LocalizedString(row.text);
    // Copies text when there is no short key, so this must run before text is moved into the
    // constructor call below.
    std::string shortText = row.shortText ? Localization::LocalizedString(row.shortText) : text;
    // This line and the next test the same field, which keeps icon and image type together as a
    // pair. Testing selectorType instead would not work, because it always holds a value.
    const char* selector = row.selectorImage ? row.selectorImage : row.image;
    T selectorType = row.selectorImage ? row.selectorType : row.imageType;
    return std::make_shared<ToolModeInformation>(std::move(text), std::move(shortText), row.image, row.imageType, selector,
                                                 selectorType, MakeParent(table.parent));
  }
  // The type was known but its number has no row. SplineDrawingMode with 5, for instance, gives
  // "Unknown spline drawing mode (Parameter 'mode')".
  throw OutOfRange(table.parameter, table.message);
}

}  // namespace

// Accepts any enum type that has a table, whatever its confirmMenuMode flag. An unknown type and
// an unknown number give different messages.
std::shared_ptr<ToolModeInformation> ToolModeInformation::GetModeInfo(const BoxedEnum& mode) {
  const ModeTable* table = TableOf(mode);
  if (!table) throw OutOfRange("mode", "Unknown mode");
  return FromTable(*table, mode);
}

std::shared_ptr<ToolModeInformation> ToolModeInformation::CreateInfoForToolMode(const std::optional<BoxedEnum>& mode) {
  // No mode is a valid input here and gives a null result, so callers must check before using it.
  if (!mode) return nullptr;
  const ModeTable* table = TableOf(*mode);
  // The null test has to come first, since the flag is read through the pointer. LineDrawingMode
  // has a table but a false flag, so it throws here although GetModeInfo accepts it.
  if (!table || !table->confirmMenuMode) throw OutOfRange("toolMode", "Unknown tool mode");
  return FromTable(*table, *mode);
}

// The number is not checked, so a value without a row still gets the title of its type.
std::string ToolModeInformation::GetModeTitle(const BoxedEnum& mode) {
  const ModeTable* table = TableOf(mode);
  if (!table) throw OutOfRange("mode", "Unknown mode");
  return Localization::LocalizedString(table->title);
}

std::string ToolModeInformation::GetModeTitle(const std::vector<BoxedEnum>& modes, const std::optional<std::string>& titleOverride) {
  // Tested before the list, so an override works even with no modes, and an override that is an
  // empty string is returned as it is.
  if (titleOverride) return *titleOverride;
  // Calling front() on an empty vector would be undefined behaviour.
  if (modes.empty()) throw OutOfRange("modes", "Sequence contains no elements");
  // The first mode decides for the whole list; later ones are not compared with it.
  return GetModeTitle(modes.front());
}

}  // namespace Korvane::Helpers
