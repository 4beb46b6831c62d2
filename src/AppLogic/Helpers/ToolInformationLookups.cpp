// The classic menus' button tables.
#include <stdexcept>
#include <string>

#include "AppLogic/Helpers/ToolInformation.h"
#include "ModelCore/Localization.h"

namespace Korvane::Helpers {

using Foundation::EnumImageType;
using ModelCore::CommandType;
using namespace Overlay::SideMenus;
using T = EnumImageType;
using C = CommandType;

namespace {

// Texts are resolved when a button is built; an existing button keeps the text it was given.
std::string Localized(const char* key) { return ModelCore::Localization::LocalizedString(key); }

// Label and icon of the command store's.
std::shared_ptr<ToolInformation> Command(C command) { return std::make_shared<ToolInformation>(command); }
// The command store's icon under a label of the menu's own.
std::shared_ptr<ToolInformation> Command(C command, const char* label) {
  // The constructor has already set the store's name, icon and shortcut; only the name is replaced
  // below.
  auto info = Command(command);
  // The object was made by this call and is not shared yet, so the new label shows on no other
  // button.
  info->SetText(Localized(label));
  return info;
}
// For buttons whose icon is not taken from the command store. Leaving out `command` gives a button
// with no command and an empty shortcut; passing one keeps the shortcut while text and image stay
// those given here.
std::shared_ptr<ToolInformation> Fixed(const char* text, const char* image, T type, std::optional<C> command = std::nullopt) {
  return std::make_shared<ToolInformation>(Localized(text), image, type, command);
}
// Returns the exception instead of throwing it, so each lookup ends in a visible throw.
// Unknown("toolType", "Unknown tool mode") reads "Unknown tool mode (Parameter 'toolType')".
std::out_of_range Unknown(const char* parameter, const char* message) {
  return std::out_of_range(std::string(message) + " (Parameter '" + parameter + "')");
}

}  // namespace

// The selection-based menu draws its modelling tools from this table as well, so a changed row
// shows in both menus.
std::shared_ptr<ToolInformation> ToolInformation::CreateInfoForTool(ToolsMenuButtonType type) {
  using B = ToolsMenuButtonType;
  // There is no default label, so a compiler that checks switches over enumerations can point out
  // an enumerator added without a row.
  switch (type) {
    case B::Close: return GetGenericCloseInfo();
    case B::FaceOffset: return Command(C::CommandType_ToolOffsetFace);
    // The command cycles between modes, and the button is given a label of its own in place of the
    // command's name.
    case B::FilletChamfer: return Command(C::CommandType_ToolFilletChamferCycleMode, "Overlay.SBIMenu.chamfer");
    case B::Extrude: return Command(C::CommandType_ToolExtrude);
    case B::Shell: return Command(C::CommandType_ToolShell);
    case B::Loft: return Command(C::CommandType_ToolLoft);
    case B::Union: return Command(C::CommandType_ToolUnion);
    case B::Subtract: return Command(C::CommandType_ToolSubtract);
    case B::Intersect: return Command(C::CommandType_ToolIntersect);
    case B::Split: return Command(C::CommandType_ToolSplit);
    case B::Revolve: return Command(C::CommandType_ToolRevolve);
    case B::Sweep: return Command(C::CommandType_ToolSweep);
    case B::ReplaceFace: return Command(C::CommandType_ToolReplaceFace);
    // The sketch menu's Offset uses this same command under another label key.
    case B::Offset: return Command(C::CommandType_ToolOffsetEdgeAuto, "Overlay.SBIMenu.edgeOffset");
    case B::Project: return Command(C::CommandType_ToolProjectCycleMode, "Overlay.ToolsSubMenu.project");
    // Text and icon are fixed here, but the command is passed along so that the button still has
    // its shortcut. The navigation button for the same command uses the noun form of the text.
    case B::Visualization:
      return Fixed("Tools.Visualization.Name.verb", "toolsMenu_visualization", T::DarkLight, C::CommandType_ToolVisualization);
  }
  // Reached only by a number without an enumerator, such as 16 cast to the type, whose values run
  // from 0 to 15.
  throw Unknown("toolType", "Unknown tool mode");
}

// The construction buttons carry fixed icons, while Image, Text and File take theirs from the
// command store under labels of this menu.
std::shared_ptr<ToolInformation> ToolInformation::GetAddMenuInfo(AddMenuButtonType type) {
  using B = AddMenuButtonType;
  switch (type) {
    case B::Close: return GetGenericCloseInfo();
    // The button stands for one particular way of adding an axis, by edge, but carries a general
    // text and icon. The selection-based menu repeats command and icon with another text key.
    case B::ConstructionAxis:
      return Fixed("Overlay.AddSubMenu.constructionAxis", "addMenu_constructionAxis", T::AccentBase,
                   C::CommandType_ToolConGeomAddAxisEdge);
    // As with the axis, one concrete command, the offset plane, stands behind a general label.
    case B::ConstructionPlane:
      return Fixed("Overlay.AddSubMenu.constructionPlane", "addMenu_constructionPlane", T::AccentBase,
                   C::CommandType_ToolConGeomAddPlaneOffset);
    case B::Image: return Command(C::CommandType_ImportImage, "Overlay.AddSubMenu.image");
    // The selection-based menu offers the same command under the store's own name, so the two
    // labels come from different places.
    case B::Text: return Command(C::CommandType_ToolText, "Overlay.AddSubMenu.text");
    case B::File: return Command(C::CommandType_ImportFile, "Overlay.AddSubMenu.file");
  }
  // Values run from 0 to 5, so a cast 6 ends here.
  throw Unknown("addMenuType", "Unknown tool mode");
}

// Also serves the selection-based menu, which passes its move, scale, align, translate, rotate and
// mirror buttons on to these rows.
std::shared_ptr<ToolInformation> ToolInformation::GetTransformMenuInfo(TransformMenuButtonType type) {
  using B = TransformMenuButtonType;
  switch (type) {
    case B::Close: return GetGenericCloseInfo();
    case B::MoveRotate: return Command(C::CommandType_ToolMoveRotateAuto);
    // The label comes from this menu, while icon and shortcut remain those of the automatic scale
    // command.
    case B::Scale: return Command(C::CommandType_ToolScaleAuto, "Overlay.TransformSubMenu.scale");
    case B::Translate: return Command(C::CommandType_ToolTranslate);
    // The linear pattern command stands for the pattern tool here. The icon differs from the one
    // in the selection-based menu, so that menu has its own row and does not call this one.
    case B::Pattern:
      return Fixed("Overlay.TransformSubMenu.pattern", "transformMenu_3DLinearPattern", T::AccentBase,
                   C::CommandType_ToolPatternLinear);
    case B::RotateAroundAxis: return Command(C::CommandType_ToolRotate);
    case B::Align: return Command(C::CommandType_ToolAlign);
    case B::Mirror: return Command(C::CommandType_ToolMirror);
  }
  // An unlisted value, such as 8, gives null instead of an exception; a caller passing unchecked
  // values has to test the result.
  return nullptr;
}

// None of these rows passes a command, so CommandType() is none and the shortcut text stays empty
// even after UpdateShortcut.
std::shared_ptr<ToolInformation> ToolInformation::GetMainMenuInfo(MainMenuButtonType type) {
  using B = MainMenuButtonType;
  switch (type) {
    // The selection-based Sketch button shows the same icon with a different text.
    case B::Sketch: return Fixed("Overlay.MainMenu.sketch", "mainMenu_PenButton", T::DarkLight);
    case B::Add: return Fixed("Overlay.MainMenu.add", "mainMenu_Add", T::BaseOnly);
    case B::Transform: return Fixed("Overlay.MainMenu.transform", "mainMenu_TransformButton", T::DarkLight);
    case B::Tools: return Fixed("Overlay.MainMenu.tools", "mainMenu_ToolsButton", T::DarkLight);
    // The text key is shared with the selection-based Measurements button, which does carry a
    // command.
    case B::Measurements: return Fixed("Mode.Measurements.title", "modes_measurements", T::BaseOnly);
  }
  // Null for values outside 0 to 4, as in the Transform lookup.
  return nullptr;
}

std::shared_ptr<ToolInformation> ToolInformation::GetVisualizationMenuInfo(VisualizationMenuButtonType type) {
  // The enumeration has a single value, 0; any other number gives null.
  return type == VisualizationMenuButtonType::DeselectAll ? GetGenericDeselectAll() : nullptr;
}

// The buttons that switch between the spaces. Only Visualization is tied to a command, so only
// that one can show a shortcut.
std::shared_ptr<ToolInformation> ToolInformation::GetTopLevelNavigationMenuInfo(TopLevelNavigationButtonType type) {
  using B = TopLevelNavigationButtonType;
  switch (type) {
    case B::Modeling: return Fixed("Tools.Modeling.Name.noun.Win", "mainMenu_modeling", T::DarkLight);
    case B::Drawings: return Fixed("Overlay.MainMenu.drawings", "addMenu_drawing", T::DarkLight);
    // Same icon and command as the Tools menu's button, but with the noun as its text.
    case B::Visualization:
      return Fixed("Tools.Visualization.Name.noun", "toolsMenu_visualization", T::DarkLight, C::CommandType_ToolVisualization);
  }
  // Null for a number outside 0 to 2.
  return nullptr;
}

// The selection-based buttons of the modelling tools are those of the Tools and Transform menus,
// except the pattern, which shows a flat pattern icon there.
std::shared_ptr<ToolInformation> ToolInformation::GetSBIToolInfo(SbiMenuButtonType type) {
  using B = SbiMenuButtonType;
  using Tools = ToolsMenuButtonType;
  using Transform = TransformMenuButtonType;
  // Rows are matched by enumerator, never by number, because the menus number their tools
  // differently: Extrude is 11 here and 3 in the Tools menu, where 11 is Sweep. A cast between the
  // two enumerations would pick the wrong tool.
  switch (type) {
    case B::Deselect: return GetGenericDeselectAll();
    // Has no command, hence no shortcut.
    case B::Sketch: return Fixed("Overlay.SketchingSubMenu.title", "mainMenu_PenButton", T::DarkLight);
    case B::MoveRotate: return GetTransformMenuInfo(Transform::MoveRotate);
    case B::Scale: return GetTransformMenuInfo(Transform::Scale);
    // Keeps the text and command of the Transform menu's pattern; only the image key differs.
    case B::Pattern:
      return Fixed("Overlay.TransformSubMenu.pattern", "transformMenu_pattern", T::AccentBase, C::CommandType_ToolPatternLinear);
    case B::Align: return GetTransformMenuInfo(Transform::Align);
    case B::Translate: return GetTransformMenuInfo(Transform::Translate);
    // The names differ between the menus: Rotate, 7 here, is RotateAroundAxis, 5 in the Transform
    // menu.
    case B::Rotate: return GetTransformMenuInfo(Transform::RotateAroundAxis);
    case B::Mirror: return GetTransformMenuInfo(Transform::Mirror);
    // From here to Project, the calls into the Tools table bring its label overrides along, for
    // instance the one on FilletChamfer.
    case B::FaceOffset: return CreateInfoForTool(Tools::FaceOffset);
    case B::FilletChamfer: return CreateInfoForTool(Tools::FilletChamfer);
    case B::Extrude: return CreateInfoForTool(Tools::Extrude);
    case B::Shell: return CreateInfoForTool(Tools::Shell);
    case B::Loft: return CreateInfoForTool(Tools::Loft);
    case B::Union: return CreateInfoForTool(Tools::Union);
    case B::Subtract: return CreateInfoForTool(Tools::Subtract);
    case B::Intersect: return CreateInfoForTool(Tools::Intersect);
    case B::Split: return CreateInfoForTool(Tools::Split);
    case B::Revolve: return CreateInfoForTool(Tools::Revolve);
    case B::Sweep: return CreateInfoForTool(Tools::Sweep);
    case B::ReplaceFace: return CreateInfoForTool(Tools::ReplaceFace);
    // EdgeOffset is the Tools menu's Offset, whose label key already names the edge offset.
    case B::EdgeOffset: return CreateInfoForTool(Tools::Offset);
    case B::Project: return CreateInfoForTool(Tools::Project);
    // Plane and axis repeat the command and icon of the Add menu under text keys of this menu, so
    // a changed icon or command has to be edited in both tables.
    case B::CGPlane:
      return Fixed("Overlay.SBIMenu.plane", "addMenu_constructionPlane", T::AccentBase, C::CommandType_ToolConGeomAddPlaneOffset);
    case B::CGAxis:
      return Fixed("Overlay.SBIMenu.axis", "addMenu_constructionAxis", T::AccentBase, C::CommandType_ToolConGeomAddAxisEdge);
    // Takes the verb form of the text from the Tools table, not the noun of the navigation button.
    case B::Visualization: return CreateInfoForTool(Tools::Visualization);
    case B::DrawingExport: return Command(C::CommandType_ToolDrawingExport);
    case B::Text: return Command(C::CommandType_ToolText);
    case B::Delete: return GetGenericDeleteInfo();
    // Unlike the main menu's button of the same text, this one has a command and takes its icon
    // from the store.
    case B::Measurements: return Command(C::CommandType_ToggleMeasurements, "Mode.Measurements.title");
  }
  // Values run from 0 to 29; 30 would end here. The transform lookup's null cannot come through,
  // since only listed enumerators are passed to it.
  throw Unknown("toolType", "Unknown tool mode");
}

// The drawing tools take command icons under labels of the sketch menu. Offset, Transform and
// Project are kept apart from the modelling tables because their label or command differs in a
// sketch.
std::shared_ptr<ToolInformation> ToolInformation::GetSketchToolInfo(SketchMenuButtonType type) {
  using B = SketchMenuButtonType;
  switch (type) {
    // Shares the icon of the generic Close button, but its text speaks of leaving the sketch.
    case B::Close: return GetSketchingCloseInfo();
    case B::Line: return Command(C::CommandType_SketchPenCurveLine, "Overlay.SketchingSubMenu.CurveType.line");
    // The automatic curve command, as opposed to the fixed line command above.
    case B::LineCurve: return Command(C::CommandType_SketchPenCurveAutomatic, "Overlay.SketchingSubMenu.curve");
    case B::Arc: return Command(C::CommandType_SketchPenArcAuto, "Overlay.SketchingSubMenu.CurveType.arc");
    case B::Spline: return Command(C::CommandType_SketchPenSplineAuto, "Overlay.SketchingSubMenu.splinePen");
    case B::Rectangle: return Command(C::CommandType_SketchPenRectangleAuto, "Overlay.SketchingSubMenu.rectangle");
    case B::Circle: return Command(C::CommandType_SketchPenCircle, "Overlay.SketchingSubMenu.circle");
    case B::Ellipse: return Command(C::CommandType_SketchPenEllipse, "Overlay.SketchingSubMenu.ellipse");
    // Has the same label key as Ellipse; the command is what tells the two buttons apart.
    case B::EllipseThreePoints:
      return Command(C::CommandType_SketchPenEllipseThreePoints, "Overlay.SketchingSubMenu.ellipse");
    case B::Polygon: return Command(C::CommandType_SketchPenPolygonAuto, "Overlay.SketchingSubMenu.polygon");
    // The same command as the Tools menu's Offset, relabelled for the sketch.
    case B::Offset: return Command(C::CommandType_ToolOffsetEdgeAuto, "Overlay.SketchingSubMenu.offset");
    // The command is the sketch's own move and rotate, while the label key is borrowed from the
    // Transform sub-menu.
    case B::Transform: return Command(C::CommandType_ToolMoveRotateSketch, "Overlay.TransformSubMenu.moveWithoutScale");
    // The only row here with a fixed icon of its own, and no command is passed. It therefore shows
    // no shortcut, unlike the modelling patterns.
    case B::Pattern: return Fixed("Overlay.SketchingSubMenu.pattern", "sketchMenu_2DLinearPattern", T::AccentBase);
    case B::Trim: return Command(C::CommandType_ToolTrim, "Overlay.SketchingSubMenu.trim");
    // Shares its label key with the Tools menu, whose button cycles through modes; this one goes
    // straight to the sketch mode.
    case B::Project: return Command(C::CommandType_ToolProjectSketchMode, "Overlay.ToolsSubMenu.project");
    case B::Delete: return GetGenericDeleteInfo();
    // The one row of this menu that keeps the command store's own name.
    case B::DeleteConstraints: return Command(C::CommandType_DeleteConstraints);
  }
  // Values run from 0 to 16, so 17 is the first to be refused.
  throw Unknown("sketchToolType", "Unknown tool mode");
}

// ---- the drawing workspace's menus (no commands) ----

namespace D = Drawings::Overlay::SideMenus;

// The `D::` prefix matters: unqualified menu types in this file are the modelling ones, and both
// workspaces have a MainMenuButtonType.
std::shared_ptr<ToolInformation> ToolInformation::GetDrawingToolInfo(D::DrawingSbiMenuButtonType type) {
  using B = D::DrawingSbiMenuButtonType;
  // Fixes the image type to AccentBase and passes no command; rows that need another type call
  // Fixed directly.
  const auto tinted = [](const char* text, const char* image) { return Fixed(text, image, T::AccentBase); };
  switch (type) {
    case B::Deselect: return GetGenericDeselectAll();
    case B::Transform: return tinted("Overlay.PaperspaceSBIMenu.transform", "drawingsSBIMenu_transform");
    // The dimension rows down to MinMaxDimension use the same icons as the Dimensions sub-menu but
    // other text keys. Renaming an icon means editing both tables.
    case B::LengthDimension: return tinted("Overlay.PaperspaceSBIMenu.lengthDimension", "drawingsSBIMenu_dimension_line");
    case B::TwoPointDimension:
      return tinted("Overlay.PaperspaceSBIMenu.twoPointDimension", "drawingsSBIMenu_dimension_pointToPoint");
    case B::PointLineDimension:
      return tinted("Overlay.PaperspaceSBIMenu.pointLineDimension", "drawingsSBIMenu_dimension_pointToLine");
    case B::LineLineDimension: return tinted("Overlay.PaperspaceSBIMenu.lineLineDimension", "drawingsSBIMenu_dimension_lineToLine");
    case B::AngularDimension: return tinted("Overlay.PaperspaceSBIMenu.angularDimension", "drawingsSBIMenu_dimension_arcAngle");
    case B::ThreePointAngularDimension:
      return tinted("Overlay.PaperspaceSBIMenu.threePointAngular", "drawingsSBIMenu_dimension_3PointAngle");
    case B::LineLineAngularDimension:
      return tinted("Overlay.PaperspaceSBIMenu.linelineAngular", "drawingsSBIMenu_dimension_lineToLineAngle");
    case B::RadialDimension: return tinted("Overlay.PaperspaceSBIMenu.radialDimension", "drawingsSBIMenu_dimension_radius");
    case B::DiameterDimension: return tinted("Overlay.PaperspaceSBIMenu.diameterDimension", "drawingsSBIMenu_dimension_diameter");
    case B::MinMaxDimension: return tinted("Overlay.PaperspaceSBIMenu.minMaxDimension", "drawingsSBIMenu_dimension_minMax");
    // The centerline and mark rows share their icons with the Geometries sub-menu in the same way.
    case B::TwoPointCenterlineGeometry:
      return tinted("Overlay.PaperspaceSBIMenu.twoPointCenterline", "drawingsSBIMenu_centerLine2Point");
    // Here the text key is shared with the Geometries sub-menu too, so a change to that text shows
    // in both places.
    case B::TwoLineCenterlineGeometry: return tinted("PSTools.Geometry.TwoLineCenterline.Title", "drawingsSBIMenu_centerLineEdgeEdge");
    case B::TwoPointCircularCenterlineGeometry:
      return tinted("Overlay.PaperspaceSBIMenu.twoPointCircularCenterline", "drawingsSBIMenu_centerLine2PointCircular");
    case B::ThreePointCircularCenterlineGeometry:
      return tinted("Overlay.PaperspaceSBIMenu.threePointCircularCenterline", "drawingsSBIMenu_centerLine3PointCircular");
    case B::CenterMarkGeometry: return tinted("Overlay.PaperspaceSBIMenu.centerMark", "drawingsSBIMenu_centerMark");
    case B::IntersectionMarkGeometry: return tinted("Overlay.PaperspaceSBIMenu.intersectionMark", "drawingsSBIMenu_intersectionMark");
    case B::Notes: return Fixed("Overlay.PaperspaceSBIMenu.notes", "drawingsSBIMenu_note", T::BaseOnly);
    // Both section line buttons show the icon of the Views sub-menu's Section button and differ
    // only in text.
    case B::TwoPointSectionLine: return tinted("Overlay.PaperspaceSBIMenu.twoPointSectionLine", "drawingsAddViewMenu_section");
    case B::CenterlineBasedSectionLine:
      return tinted("Overlay.PaperspaceSBIMenu.centerlineBasedSectionLine", "drawingsAddViewMenu_section");
    case B::More: return Fixed("Overlay.SBIMenu.more", "mainMenu_moreButton", T::DarkLight);
    case B::Delete: return GetGenericDeleteInfo();
  }
  // Values run from 0 to 22; a cast 23 ends here.
  throw Unknown("drawingSbiMenuButtonType", "Unknown drawing tool mode");
}

// The overloads are chosen by the enumeration's type alone, and a scoped enumeration does not
// convert from a plain number. The type must be right at the call: 0 is Close in the sub-menus but
// Views in the main menu.
std::shared_ptr<ToolInformation> ToolInformation::GetDrawingsMenuToolInfo(D::ViewsMenuButtonType type) {
  using B = D::ViewsMenuButtonType;
  switch (type) {
    case B::Close: return GetGenericCloseInfo();
    // Principal and Base share one image key; the image type, BaseOnly against AccentBase, is what
    // sets their icons apart.
    case B::Principal: return Fixed("Overlay.DrawingsAddViewsMenu.principalView", "drawingsAddViewMenu_principal", T::BaseOnly);
    case B::Base: return Fixed("Overlay.DrawingsAddViewsMenu.baseView", "drawingsAddViewMenu_principal", T::AccentBase);
    case B::Detail: return Fixed("Overlay.DrawingsAddViewsMenu.detailView", "drawingsAddViewMenu_detail", T::AccentBase);
    // The "new_" at the front belongs to the image key, so it cannot be dropped to match its
    // neighbours.
    case B::Projection:
      return Fixed("Overlay.DrawingsAddViewsMenu.projection", "new_drawingsAddViewMenu_projection", T::AccentBase);
    case B::Section: return Fixed("Overlay.DrawingsAddViewsMenu.sectionView", "drawingsAddViewMenu_section", T::AccentBase);
  }
  // Refuses numbers outside 0 to 5. The parameter name in the text tells which overload was
  // called.
  throw Unknown("viewsMenuButtonType", "Unknown drawing views menu button info");
}

// The top level of the drawing menus, and the only one of these overloads without a Close button.
std::shared_ptr<ToolInformation> ToolInformation::GetDrawingsMenuToolInfo(D::MainMenuButtonType type) {
  using B = D::MainMenuButtonType;
  switch (type) {
    case B::Views: return Fixed("Overlay.DrawingsMainMenu.addViews", "drawingsMainMenu_views", T::BaseOnly);
    case B::Dimensions: return Fixed("Overlay.DrawingsMainMenu.addDimensions", "drawingsMainMenu_dimensions", T::AccentBase);
    case B::Text: return Fixed("Overlay.DrawingsMainMenu.addText", "drawingsMainMenu_text", T::BaseOnly);
    // Takes its icon key from the Add menu's family, with the DarkLight type, unlike the other
    // rows.
    case B::Image: return Fixed("Overlay.DrawingsMainMenu.addImage", "addMenu_image", T::DarkLight);
    case B::Geometries: return Fixed("Overlay.DrawingsMainMenu.addGeometries", "drawingsMainMenu_geometries", T::AccentBase);
  }
  // The message is the same as in the views lookup; the parameter name is what distinguishes the
  // two.
  throw Unknown("mainMenuButtonType", "Unknown drawing views menu button info");
}

std::shared_ptr<ToolInformation> ToolInformation::GetDrawingsMenuToolInfo(D::TextMenuButtonType type) {
  using B = D::TextMenuButtonType;
  switch (type) {
    case B::Close: return GetGenericCloseInfo();
    // The same icon and image type as the selection-based Notes button, with a text key of its
    // own.
    case B::Note: return Fixed("PSTools.Note.title", "drawingsSBIMenu_note", T::BaseOnly);
  }
  // With only 0 and 1 listed, a cast 2 is already refused.
  throw Unknown("textMenuButtonType", "Unknown drawing text menu button info");
}

std::shared_ptr<ToolInformation> ToolInformation::GetDrawingsMenuToolInfo(D::GeometriesMenuButtonType type) {
  using B = D::GeometriesMenuButtonType;
  // Every row but Close is an AccentBase icon without a command, so the lambda leaves just text
  // and image to each.
  const auto tinted = [](const char* text, const char* image) { return Fixed(text, image, T::AccentBase); };
  switch (type) {
    case B::Close: return GetGenericCloseInfo();
    case B::TwoPointCenterline: return tinted("PSTools.Geometry.TwoPointCenterline.Title", "drawingsSBIMenu_centerLine2Point");
    case B::TwoPointCircularCenterline:
      return tinted("PSTools.Geometry.TwoPointCircularCenterline.Title", "drawingsSBIMenu_centerLine2PointCircular");
    case B::ThreePointCircularCenterline:
      return tinted("PSTools.Geometry.ThreePointCircularCenterline.Title", "drawingsSBIMenu_centerLine3PointCircular");
    // Called edge-to-edge here and two-line in the selection-based menu, yet text and icon keys
    // are identical.
    case B::EdgeToEdgeCenterline: return tinted("PSTools.Geometry.TwoLineCenterline.Title", "drawingsSBIMenu_centerLineEdgeEdge");
    case B::CenterMark: return tinted("PSTools.Geometry.CenterMark.Title", "drawingsSBIMenu_centerMark");
    case B::IntersectionMark: return tinted("PSTools.Geometry.IntersectionMark.Title", "drawingsSBIMenu_intersectionMark");
  }
  // Refuses numbers outside 0 to 6.
  throw Unknown("geometriesMenuButtonType", "Unknown drawing geometries menu button info");
}

// Lists the same ten dimension kinds as the selection-based menu, numbered one lower: Line is 1
// here and LengthDimension 2 there. A value must therefore not be cast from one enumeration to the
// other.
std::shared_ptr<ToolInformation> ToolInformation::GetDrawingsMenuToolInfo(D::DimensionsMenuButtonType type) {
  using B = D::DimensionsMenuButtonType;
  // Plays the same part as in the Geometries lookup: it fixes the image type and leaves the
  // command out.
  const auto tinted = [](const char* text, const char* image) { return Fixed(text, image, T::AccentBase); };
  switch (type) {
    case B::Close: return GetGenericCloseInfo();
    case B::Line: return tinted("PSTools.Dimension.Length.Title", "drawingsSBIMenu_dimension_line");
    case B::PointToPoint: return tinted("PSTools.Dimension.TwoPoint.Title", "drawingsSBIMenu_dimension_pointToPoint");
    case B::PointToLine: return tinted("PSTools.Dimension.PointLine.Title", "drawingsSBIMenu_dimension_pointToLine");
    case B::LineToLine: return tinted("PSTools.Dimension.LineLine.Title", "drawingsSBIMenu_dimension_lineToLine");
    // The arc angle goes by the general angular title; the three-point and line-to-line angles
    // below have titles of their own.
    case B::ArcAngle: return tinted("PSTools.Dimension.Angular.Title", "drawingsSBIMenu_dimension_arcAngle");
    case B::ThreePointAngle: return tinted("PSTools.Dimension.ThreePointAngular.Title", "drawingsSBIMenu_dimension_3PointAngle");
    case B::LineToLineAngle: return tinted("PSTools.Dimension.LineLineAngular.Title", "drawingsSBIMenu_dimension_lineToLineAngle");
    case B::Radius: return tinted("PSTools.Dimension.Radius.Title", "drawingsSBIMenu_dimension_radius");
    case B::Diameter: return tinted("PSTools.Dimension.Diameter.Title", "drawingsSBIMenu_dimension_diameter");
    case B::MinMaxDistance: return tinted("PSTools.Dimension.MinMax.Title", "drawingsSBIMenu_dimension_minMax");
  }
  // Refuses numbers outside 0 to 10, so 11, which is MinMaxDimension in the selection-based menu,
  // would throw here.
  throw Unknown("dimensionsMenuButtonType", "Unknown drawing dimension menu button info");
}

}  // namespace Korvane::Helpers
