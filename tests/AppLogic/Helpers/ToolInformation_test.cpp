/*
 * Checks the tables that give tool modes and menu buttons their text, icon, theming type and
 * command. Mode lookups take a boxed enumeration value and work without the command store, while
 * the menu tests run against a store built from the shipped assets and compare with what it
 * answers. Each table is sampled by rows, and then asked for values it does not hold, where some
 * throw with a fixed message and others return null. Expected texts are mostly localization keys,
 * so the fixture resets localization and the shared singletons around each test.
 */
#include "AppLogic/Helpers/ToolInformation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Preferences/PreferenceEnums.h"
#include "ModelCore/AnnotationTypes.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/SubtractKeepOriginalsStrategy.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Testing {
namespace {

using Foundation::BoxedEnum;
using Foundation::EnumImageType;
using Helpers::ToolInformation;
using Helpers::ToolModeInformation;
using ModelCore::CommandType;
using T = EnumImageType;

// Returns the message of an out_of_range error, or "no error" when the call succeeds, so a lookup
// that wrongly accepts a value shows up as a text mismatch. Exceptions of other types are not
// caught and fail the test.
std::string Error(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::out_of_range& error) {
    return error.what();
  }
  return "no error";
}

TEST(ToolModeInformationTest, EveryLookupGivesItsTextsIconsAndParent) {
  struct Row {
    BoxedEnum mode;
    std::string text, shortText, image;
    T imageType;
    std::string selector;
    T selectorType;
    std::optional<CommandType> parent;
    std::string title;
  };
  using namespace ModelCore;
  using namespace Preferences;
  // The rows cover the ways in which modes differ. ImprintedEdges and PlaneWithLineAngle have a
  // short text of their own. KeepModified shows one icon in its row and another in the selector,
  // and KeepAll has no icon but still a selector icon. Some modes name a parent command and the
  // others have none.
  for (const auto& row : {
           Row{LineDrawingMode::Arc, "Overlay.SketchingSubMenu.CurveType.arc", "Overlay.SketchingSubMenu.CurveType.arc",
               "sketchMenu_curve", T::BaseOnly, "sketchMenu_curve", T::BaseOnly, CommandType::CommandType_SketchPenCurveAutomatic,
               "Overlay.SketchingSubMenu.curveType"},
           Row{RectangleDrawingMode::ThreePointsFitting, "Overlay.SketchingSubMenu.RectangleType.threePoints",
               "Overlay.SketchingSubMenu.RectangleType.threePoints", "sketchMenu_rectangle3Point", T::AccentBase,
               "sketchMenu_rectangle3Point", T::AccentBase, CommandType::CommandType_SketchPenRectangleAuto,
               "Overlay.SketchingSubMenu.rectangleType"},
           Row{OffsetToolMode::Loop, "Overlay.SketchingSubMenu.OffsetType.loop", "Overlay.SketchingSubMenu.OffsetType.loop",
               "sketchMenu_offsetLoop", T::AccentBase, "sketchMenu_offsetLoop", T::AccentBase,
               CommandType::CommandType_ToolOffsetEdgeAuto, "Overlay.SketchingSubMenu.OffsetType"},
           Row{PatternMode::Circular, "Overlay.TransformSubMenu.PatternMode.circular",
               "Overlay.TransformSubMenu.PatternMode.circular", "transformMenu_3DCircularPattern", T::AccentBase,
               "transformMenu_3DCircularPattern", T::AccentBase, CommandType::CommandType_ToolPatternLinear,
               "Overlay.TransformSubMenu.patternMode"},
           Row{ProjectToolResultType::ImprintedEdges, "Tools.Project.ResultType.edges",
               "Tools.Project.ResultType.imprintedEdges", "confirmMenu_projectEdges", T::AccentBase,
               "confirmMenu_projectEdges", T::AccentBase, std::nullopt, "Tools.Project.result"},
           Row{SubtractKeepOriginalsStrategy::KeepModified, "Tools.Subtract.KeepOriginals.modifiedBodies",
               "Tools.Subtract.KeepOriginals.modifiedBodies", "badgeSubtract_target_hint", T::BaseOnly, "confirmMenu_pref",
               T::BaseOnly, std::nullopt, "Tools.Subtract.KeepOriginals.of"},
           Row{SubtractKeepOriginalsStrategy::KeepAll, "Tools.Subtract.KeepOriginals.all", "Tools.Subtract.KeepOriginals.all",
               "", T::NoTheming, "confirmMenu_pref", T::BaseOnly, std::nullopt, "Tools.Subtract.KeepOriginals.of"},
           Row{ConstructionGeometryToolType::PlaneWithLineAngle, "Tools.ConstructionPlane.throughEdge",
               "Tools.ConstructionPlane.shortTruEdge", "", T::NoTheming, "confirmMenu_pref", T::BaseOnly, std::nullopt,
               "Tools.General.type"},
           Row{MeasureMode::ThreePointAngle, "Overlay.MeasureTool.MeasureMode.threePointAngle",
               "Overlay.MeasureTool.MeasureMode.threePointAngle", "drawingsSBIMenu_dimension_3PointAngle", T::AccentBase,
               "drawingsSBIMenu_dimension_3PointAngle", T::AccentBase, std::nullopt, "Overlay.MeasureTool.measureMode"},
           Row{AnnotationPatternOrientationOption::Tangential, "Overlay.PatternOption.orientation.tangential",
               "Overlay.PatternOption.orientation.tangential", "patternOrientationOptionSelector_tangential", T::AccentBase,
               "patternOrientationOptionSelector_tangential", T::AccentBase, std::nullopt,
               "Overlay.PatternOption.orientation.title"},
           Row{DimensionAnnotationPointDistanceOption::Vertical, "Overlay.DimensionAlignmentPopover.vertical",
               "Overlay.DimensionAlignmentPopover.vertical", "dimensionAlignment_vertical", T::AccentBase,
               "dimensionAlignment_vertical", T::AccentBase, std::nullopt, "Overlay.DimensionAlignmentPopover.title"},
       }) {
    auto info = ToolModeInformation::GetModeInfo(row.mode);
    // The name of the value is attached to each expectation, because one loop checks modes of many
    // enumerations and a bare mismatch would not tell which.
    const std::string name = row.mode.GetFullName();
    EXPECT_EQ(info->Text(), row.text) << name;
    EXPECT_EQ(info->ShortText(), row.shortText) << name;
    // A missing key is compared as empty text, which is how the rows write "no icon".
    EXPECT_EQ(info->ImageKey().value_or(""), row.image) << name;
    EXPECT_EQ(info->ImageType(), row.imageType) << name;
    EXPECT_EQ(info->SelectorImageKey(), row.selector) << name;
    EXPECT_EQ(info->SelectorImageType(), row.selectorType) << name;
    // The parent may be null, so it is tested before its command is read. A null parent and a
    // parent without a command look the same in this comparison.
    EXPECT_EQ(info->ParentToolInformation() ? info->ParentToolInformation()->CommandType() : std::nullopt, row.parent) << name;
    EXPECT_EQ(ToolModeInformation::GetModeTitle(row.mode), row.title) << name;
    // Only the mode's own icon counts. KeepAll has the selector icon "confirmMenu_pref" and must
    // still report false.
    EXPECT_EQ(ToolModeInformation::ModeHasImage(row.mode), !row.image.empty()) << name;
    EXPECT_EQ(ToolModeInformation::GetText(row.mode), row.text) << name;
  }
}

TEST(ToolModeInformationTest, LookupsRefuseWhatTheirTablesDoNotHold) {
  using namespace ModelCore;
  // The type inside the box chooses the table: the same number 7 gives the offset error here and
  // the fillet/chamfer error in the next check.
  EXPECT_EQ(Error([] { ToolModeInformation::GetModeInfo(static_cast<OffsetToolMode>(7)); }),
            "Unknown offset mode (Parameter 'mode')");
  EXPECT_EQ(Error([] { ToolModeInformation::GetModeInfo(static_cast<FilletChamferToolSubtype>(7)); }),
            "Unknown fillet/chamfer subtype (Parameter 'subtype')");
  EXPECT_EQ(Error([] { ToolModeInformation::GetModeInfo(static_cast<DimensionAnnotationPointDistanceOption>(3)); }),
            "Unknown dimension distance type option (Parameter 'distanceOption')");
  // CommandType is a real enumeration but not a kind of mode, so the general lookup refuses it
  // before any table of its own comes into play.
  EXPECT_EQ(Error([] { ToolModeInformation::GetModeInfo(CommandType::CommandType_ToolExtrude); }),
            "Unknown mode (Parameter 'mode')");
  // The sketch's drawing modes are no confirm-menu modes.
  EXPECT_EQ(Error([] { ToolModeInformation::CreateInfoForToolMode(Preferences::LineDrawingMode::Line); }),
            "Unknown tool mode (Parameter 'toolMode')");
  // GetModeInfo accepts the very value that was refused above, so the two entry points are not
  // interchangeable.
  EXPECT_TRUE(ToolModeInformation::GetModeInfo(Preferences::LineDrawingMode::Line));
  // No mode is a valid question with a null answer; only a mode that the lookup does not know is
  // an error.
  EXPECT_EQ(ToolModeInformation::CreateInfoForToolMode(std::nullopt), nullptr);
  // A title that is passed in wins over the mode's own, even when it is empty or there is no mode.
  // Only nullopt falls back to the mode's title, and with neither a title nor a mode the call
  // throws.
  EXPECT_EQ(ToolModeInformation::GetModeTitle({}, "X"), "X");
  EXPECT_EQ(ToolModeInformation::GetModeTitle({OffsetToolMode::Single}, ""), "");
  EXPECT_EQ(ToolModeInformation::GetModeTitle({ScaleToolMode::Uniform}, std::nullopt), "Overlay.TransformSubMenu.scaleMode");
  EXPECT_THROW(ToolModeInformation::GetModeTitle({}, std::nullopt), std::out_of_range);
}

// The command store of the running component, over the shipped table.
class ToolInformationTest : public ::testing::Test {
protected:
  // The asset folder is set first, so that the store created after the reset finds the shipped
  // command table. Localization, configuration and input detector are shared by the whole process
  // and could carry state over from an earlier test.
  void SetUp() override {
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    ModelCore::Localization::Reset();
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
  }
  // Resets the singletons while the asset variable is still set, and leaves nothing behind for the
  // mode tests, which have no fixture of their own.
  void TearDown() override {
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    ModelCore::Localization::Reset();
    unsetenv("KORVANE_ASSETS");
  }
  // Constructed before SetUp and destroyed after TearDown, so the temporary home is in place for
  // as long as the store is in use.
  TemporaryHome home{"korvane-tool-information"};
};

TEST_F(ToolInformationTest, ACommandsInformationComesFromTheStoreAndItsShortcutOnlyForAMouseWithHotkeys) {
  auto store = ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore();
  ToolInformation extrude(CommandType::CommandType_ToolExtrude);
  // The expected text is taken from the store and localized the same way, so renaming the command
  // does not break the test.
  EXPECT_EQ(extrude.Text(), ModelCore::Localization::LocalizedString(store->GetNameOfCommandType(CommandType::CommandType_ToolExtrude)));
  EXPECT_EQ(extrude.ImageKey(), "command_ToolExtrude");
  EXPECT_EQ(extrude.ImageType(), T::AccentBase);
  // Neither single-key hotkeys nor a mouse has been set up yet, so the shortcut is empty although
  // the command has one, as the "E" further down shows.
  EXPECT_EQ(extrude.ShortcutText(), "");

  store->SetShouldSingleKeysTriggerHotkeys(true);
  Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(ModelCore::InputType::Keyboard);
  // The object is told to refresh after each change of input. With hotkeys on and the keyboard
  // used last the text stays empty; once the mouse was last, the same object gives "E".
  extrude.UpdateShortcut();
  EXPECT_EQ(extrude.ShortcutText(), "") << "keyboard last";
  Input::KeyboardAndPointerInputDetector::Instance().OnUIInputReceived(ModelCore::InputType::Mouse);
  extrude.UpdateShortcut();
  EXPECT_EQ(extrude.ShortcutText(), "E");
  // Built while hotkeys are on and the mouse was used last, so an empty text can come only from
  // the command having no shortcut to show.
  ToolInformation noShortcut(CommandType::CommandType_ToolOffsetSketchEdgeAuto);
  EXPECT_EQ(noShortcut.ShortcutText(), "");

  ToolInformation noIcon(CommandType::CommandType_ToggleAutoConstraints);
  EXPECT_EQ(noIcon.ImageType(), T::NoTheming);
  // Without an icon there is no configuration at all, not one with an empty key, so callers have
  // to handle nullopt.
  EXPECT_EQ(noIcon.GetImageConfig(), std::nullopt);

  Helpers::ConfirmMenuToolInformation done("Done", "confirmMenu_doneButton", "AccentBrush", "OnAccentBrush");
  EXPECT_EQ(done.ImageKey(), "confirmMenu_doneButton");
  // No type was passed to the constructor: a confirm menu entry gets AccentBase by itself, and it
  // has no command.
  EXPECT_EQ(done.ImageType(), T::AccentBase);
  EXPECT_EQ(done.CommandType(), std::nullopt);
  EXPECT_EQ(done.BackgroundBrush, "AccentBrush");

  auto close = ToolInformation::GetGenericCloseInfo();
  EXPECT_EQ(close->Text(), "General.close");
  EXPECT_EQ(close->GetImageConfig()->ImageKey(), "sideMenu_close");
  EXPECT_EQ(close->ImageType(), T::BaseOnly);
  EXPECT_EQ(close->CommandType(), std::nullopt);
}

// The classic menus' tables: a row built from the command alone takes the store's label and icon,
// one with a label of its own keeps the store's icon, a fixed row has neither from the store.
TEST_F(ToolInformationTest, TheClassicMenusTablesGiveTextIconAndCommand) {
  using namespace Overlay::SideMenus;
  auto store = ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore();
  // A null text or image sends the check to the store through the command. A row that leaves
  // either of them null must therefore name a command, because the loop dereferences it.
  struct Row {
    const char* name;
    std::shared_ptr<ToolInformation> info;
    const char* text;   // none: the store's name of the command
    const char* image;  // none: the store's icon of the command
    std::optional<CommandType> command;
  };
  using C = CommandType;
  // Similar buttons differ on purpose between menus. The pattern button has the same text and
  // command in the transform and selection menus but another icon, and in the sketch menu it names
  // no command. Closing the sketch menu has its own text but shares the close icon of the tools
  // menu.
  const std::vector<Row> rows = {
      {"tools extrude", ToolInformation::CreateInfoForTool(ToolsMenuButtonType::Extrude), nullptr, nullptr, C::CommandType_ToolExtrude},
      {"tools offset", ToolInformation::CreateInfoForTool(ToolsMenuButtonType::Offset), "Overlay.SBIMenu.edgeOffset", nullptr,
       C::CommandType_ToolOffsetEdgeAuto},
      {"tools close", ToolInformation::CreateInfoForTool(ToolsMenuButtonType::Close), "General.close", "sideMenu_close", std::nullopt},
      {"tools visualization", ToolInformation::CreateInfoForTool(ToolsMenuButtonType::Visualization),
       "Tools.Visualization.Name.verb", "toolsMenu_visualization", C::CommandType_ToolVisualization},
      {"add plane", ToolInformation::GetAddMenuInfo(AddMenuButtonType::ConstructionPlane), "Overlay.AddSubMenu.constructionPlane",
       "addMenu_constructionPlane", C::CommandType_ToolConGeomAddPlaneOffset},
      {"add file", ToolInformation::GetAddMenuInfo(AddMenuButtonType::File), "Overlay.AddSubMenu.file", nullptr, C::CommandType_ImportFile},
      {"transform pattern", ToolInformation::GetTransformMenuInfo(TransformMenuButtonType::Pattern),
       "Overlay.TransformSubMenu.pattern", "transformMenu_3DLinearPattern", C::CommandType_ToolPatternLinear},
      {"main measurements", ToolInformation::GetMainMenuInfo(MainMenuButtonType::Measurements), "Mode.Measurements.title",
       "modes_measurements", std::nullopt},
      {"visualization deselect", ToolInformation::GetVisualizationMenuInfo(VisualizationMenuButtonType::DeselectAll),
       "Overlay.SBIMenu.deselectAll", "mainMenu_deselectAll", std::nullopt},
      {"space drawings", ToolInformation::GetTopLevelNavigationMenuInfo(TopLevelNavigationButtonType::Drawings),
       "Overlay.MainMenu.drawings", "addMenu_drawing", std::nullopt},
      {"sbi pattern", ToolInformation::GetSBIToolInfo(SbiMenuButtonType::Pattern), "Overlay.TransformSubMenu.pattern",
       "transformMenu_pattern", C::CommandType_ToolPatternLinear},
      {"sbi measurements", ToolInformation::GetSBIToolInfo(SbiMenuButtonType::Measurements), "Mode.Measurements.title", nullptr,
       C::CommandType_ToggleMeasurements},
      {"sbi delete", ToolInformation::GetSBIToolInfo(SbiMenuButtonType::Delete), "General.delete", "sideMenu_delete", std::nullopt},
      {"sketch close", ToolInformation::GetSketchToolInfo(SketchMenuButtonType::Close), "Overlay.SketchingSubMenu.exitSketching",
       "sideMenu_close", std::nullopt},
      {"sketch ellipse by three points", ToolInformation::GetSketchToolInfo(SketchMenuButtonType::EllipseThreePoints),
       "Overlay.SketchingSubMenu.ellipse", nullptr, C::CommandType_SketchPenEllipseThreePoints},
      {"sketch pattern", ToolInformation::GetSketchToolInfo(SketchMenuButtonType::Pattern), "Overlay.SketchingSubMenu.pattern",
       "sketchMenu_2DLinearPattern", std::nullopt},
      {"sketch delete constraints", ToolInformation::GetSketchToolInfo(SketchMenuButtonType::DeleteConstraints), nullptr, nullptr,
       C::CommandType_DeleteConstraints},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Asserted, because the lines below dereference the pointer. A failure ends the whole test, so
    // later rows are then not checked.
    ASSERT_TRUE(row.info);
    EXPECT_EQ(row.info->CommandType(), row.command);
    EXPECT_EQ(row.info->Text(),
              row.text ? row.text : ModelCore::Localization::LocalizedString(store->GetNameOfCommandType(*row.command)));
    // There are three outcomes: the row's own icon, else the store's icon for the command, else no
    // key at all when the store has none.
    if (row.image) EXPECT_EQ(row.info->ImageKey(), row.image);
    else if (auto icon = store->GetIconOfCommandType(*row.command)) EXPECT_EQ(row.info->ImageKey(), icon->BaseAssetName);
    else EXPECT_EQ(row.info->ImageKey(), std::nullopt);
  }

  // Every member has a button; past the last, the strict tables throw and the others answer none.
  for (int i = 0; i <= 15; ++i) EXPECT_TRUE(ToolInformation::CreateInfoForTool(static_cast<ToolsMenuButtonType>(i))) << i;
  // The bounds here and the values in the error checks belong together: 0 to 29 must all give a
  // button, and 30 must throw. Adding a member to the enumeration means raising both.
  for (int i = 0; i <= 29; ++i) EXPECT_TRUE(ToolInformation::GetSBIToolInfo(static_cast<SbiMenuButtonType>(i))) << i;
  for (int i = 0; i <= 16; ++i) EXPECT_TRUE(ToolInformation::GetSketchToolInfo(static_cast<SketchMenuButtonType>(i))) << i;
  // The strict tables share the first part of the message, and the parameter name is part of the
  // comparison. It differs for the add and sketch menus, while the tools and selection tables both
  // say 'toolType'.
  EXPECT_EQ(Error([] { ToolInformation::CreateInfoForTool(static_cast<ToolsMenuButtonType>(16)); }),
            "Unknown tool mode (Parameter 'toolType')");
  EXPECT_EQ(Error([] { ToolInformation::GetAddMenuInfo(static_cast<AddMenuButtonType>(6)); }),
            "Unknown tool mode (Parameter 'addMenuType')");
  EXPECT_EQ(Error([] { ToolInformation::GetSBIToolInfo(static_cast<SbiMenuButtonType>(30)); }),
            "Unknown tool mode (Parameter 'toolType')");
  EXPECT_EQ(Error([] { ToolInformation::GetSketchToolInfo(static_cast<SketchMenuButtonType>(17)); }),
            "Unknown tool mode (Parameter 'sketchToolType')");
  // These four tables answer an unknown value with null instead of throwing, so their callers have
  // to test the pointer.
  EXPECT_EQ(ToolInformation::GetTransformMenuInfo(static_cast<TransformMenuButtonType>(8)), nullptr);
  EXPECT_EQ(ToolInformation::GetMainMenuInfo(static_cast<MainMenuButtonType>(5)), nullptr);
  EXPECT_EQ(ToolInformation::GetVisualizationMenuInfo(static_cast<VisualizationMenuButtonType>(1)), nullptr);
  EXPECT_EQ(ToolInformation::GetTopLevelNavigationMenuInfo(static_cast<TopLevelNavigationButtonType>(3)), nullptr);
}

// The drawing workspace's menus name no commands: a text and an icon per button, the shared
// close, delete and deselect-all buttons, and the error of each table past its last member.
TEST_F(ToolInformationTest, TheDrawingMenusTablesGiveTextAndIcon) {
  using namespace Drawings::Overlay::SideMenus;
  // Unlike the classic rows, text, image and type are all required here, since there is no command
  // through which the store could supply them.
  struct Row {
    const char* name;
    std::shared_ptr<ToolInformation> info;
    const char* text;
    const char* image;
    T type;
  };
  // The overload is chosen by the enumeration type, and MainMenuButtonType means the drawing
  // workspace's one here. That is why each test opens its menu namespace inside its own body: with
  // both visible the name would be ambiguous.
  const std::vector<Row> rows = {
      {"sbi deselect", ToolInformation::GetDrawingToolInfo(DrawingSbiMenuButtonType::Deselect), "Overlay.SBIMenu.deselectAll",
       "mainMenu_deselectAll", T::BaseOnly},
      {"sbi two-line centre line", ToolInformation::GetDrawingToolInfo(DrawingSbiMenuButtonType::TwoLineCenterlineGeometry),
       "PSTools.Geometry.TwoLineCenterline.Title", "drawingsSBIMenu_centerLineEdgeEdge", T::AccentBase},
      {"sbi notes", ToolInformation::GetDrawingToolInfo(DrawingSbiMenuButtonType::Notes), "Overlay.PaperspaceSBIMenu.notes",
       "drawingsSBIMenu_note", T::BaseOnly},
      {"sbi section line", ToolInformation::GetDrawingToolInfo(DrawingSbiMenuButtonType::CenterlineBasedSectionLine),
       "Overlay.PaperspaceSBIMenu.centerlineBasedSectionLine", "drawingsAddViewMenu_section", T::AccentBase},
      {"sbi more", ToolInformation::GetDrawingToolInfo(DrawingSbiMenuButtonType::More), "Overlay.SBIMenu.more",
       "mainMenu_moreButton", T::DarkLight},
      {"sbi delete", ToolInformation::GetDrawingToolInfo(DrawingSbiMenuButtonType::Delete), "General.delete", "sideMenu_delete",
       T::BaseOnly},
      {"views close", ToolInformation::GetDrawingsMenuToolInfo(ViewsMenuButtonType::Close), "General.close", "sideMenu_close",
       T::BaseOnly},
      {"views principal", ToolInformation::GetDrawingsMenuToolInfo(ViewsMenuButtonType::Principal),
       "Overlay.DrawingsAddViewsMenu.principalView", "drawingsAddViewMenu_principal", T::BaseOnly},
      {"views base", ToolInformation::GetDrawingsMenuToolInfo(ViewsMenuButtonType::Base), "Overlay.DrawingsAddViewsMenu.baseView",
       "drawingsAddViewMenu_principal", T::AccentBase},
      {"views projection", ToolInformation::GetDrawingsMenuToolInfo(ViewsMenuButtonType::Projection),
       "Overlay.DrawingsAddViewsMenu.projection", "new_drawingsAddViewMenu_projection", T::AccentBase},
      {"main image", ToolInformation::GetDrawingsMenuToolInfo(MainMenuButtonType::Image), "Overlay.DrawingsMainMenu.addImage",
       "addMenu_image", T::DarkLight},
      {"main text", ToolInformation::GetDrawingsMenuToolInfo(MainMenuButtonType::Text), "Overlay.DrawingsMainMenu.addText",
       "drawingsMainMenu_text", T::BaseOnly},
      {"text note", ToolInformation::GetDrawingsMenuToolInfo(TextMenuButtonType::Note), "PSTools.Note.title", "drawingsSBIMenu_note",
       T::BaseOnly},
      {"geometries edge to edge", ToolInformation::GetDrawingsMenuToolInfo(GeometriesMenuButtonType::EdgeToEdgeCenterline),
       "PSTools.Geometry.TwoLineCenterline.Title", "drawingsSBIMenu_centerLineEdgeEdge", T::AccentBase},
      {"dimensions min-max", ToolInformation::GetDrawingsMenuToolInfo(DimensionsMenuButtonType::MinMaxDistance),
       "PSTools.Dimension.MinMax.Title", "drawingsSBIMenu_dimension_minMax", T::AccentBase},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(row.info);
    EXPECT_EQ(row.info->Text(), row.text);
    EXPECT_EQ(row.info->ImageKey(), row.image);
    // The type has to be compared as well as the key: the principal and base view buttons share
    // one key and differ only in being BaseOnly and AccentBase.
    EXPECT_EQ(row.info->ImageType(), row.type);
    // Applies to each row, including close and delete: a click on these buttons cannot be handled
    // through a command type.
    EXPECT_EQ(row.info->CommandType(), std::nullopt);
  }

  // Only this table and the one for dimensions are walked from end to end. The views, main, text
  // and geometries tables are sampled by the rows above and then asked for one value too many.
  for (int i = 0; i <= 22; ++i) EXPECT_TRUE(ToolInformation::GetDrawingToolInfo(static_cast<DrawingSbiMenuButtonType>(i))) << i;
  for (int i = 0; i <= 10; ++i)
    EXPECT_TRUE(ToolInformation::GetDrawingsMenuToolInfo(static_cast<DimensionsMenuButtonType>(i))) << i;
  EXPECT_EQ(Error([] { ToolInformation::GetDrawingToolInfo(static_cast<DrawingSbiMenuButtonType>(23)); }),
            "Unknown drawing tool mode (Parameter 'drawingSbiMenuButtonType')");
  // The views and main tables use the same sentence for an unknown value, so only the parameter
  // name at the end tells which of them refused.
  EXPECT_EQ(Error([] { ToolInformation::GetDrawingsMenuToolInfo(static_cast<ViewsMenuButtonType>(6)); }),
            "Unknown drawing views menu button info (Parameter 'viewsMenuButtonType')");
  EXPECT_EQ(Error([] { ToolInformation::GetDrawingsMenuToolInfo(static_cast<MainMenuButtonType>(5)); }),
            "Unknown drawing views menu button info (Parameter 'mainMenuButtonType')");
  EXPECT_EQ(Error([] { ToolInformation::GetDrawingsMenuToolInfo(static_cast<TextMenuButtonType>(2)); }),
            "Unknown drawing text menu button info (Parameter 'textMenuButtonType')");
  EXPECT_EQ(Error([] { ToolInformation::GetDrawingsMenuToolInfo(static_cast<GeometriesMenuButtonType>(7)); }),
            "Unknown drawing geometries menu button info (Parameter 'geometriesMenuButtonType')");
  // Follows from the loop over 0 to 10 above: 11 is the first value without a button, and both
  // numbers have to move together when a dimension kind is added.
  EXPECT_EQ(Error([] { ToolInformation::GetDrawingsMenuToolInfo(static_cast<DimensionsMenuButtonType>(11)); }),
            "Unknown drawing dimension menu button info (Parameter 'dimensionsMenuButtonType')");
}

}  // namespace
}  // namespace Korvane::Testing
