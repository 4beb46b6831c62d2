/*
 * Checks how AnalyticsHelper turns application enumerations, export options and ids into analytics
 * events and their wire texts. Tests on the AnalyticsTest fixture call a Track function and read
 * the events collected in tool, while pure mappers are tested by putting their result into an
 * event and reading the text back. The small text helpers at the top do that round trip, and the
 * parameterized tables list one input per row with an empty text for "no value". Many cases cast
 * an arbitrary number to an enumeration to fix what happens with an unhandled value: no event, a
 * fallback text or an exception, depending on the mapper.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "TestSupport/RecordingAnalyticsTool.h"

namespace Korvane::Analytics {
namespace {

using Foundation::KnownFileTypes;
using ModelCore::ExportFormat;
using ModelCore::MTExportOptions;
using ModelCore::MTItemType;
using ModelCore::MTProjectID;
using Testing::AnalyticsTest;
using Testing::KeysOf;
using Testing::TextOf;
using ::testing::ElementsAre;

using Props = std::vector<std::pair<std::string, PropertyValue>>;

// Copies the properties into a vector so that one comparison covers names, values, their order and
// the absence of further properties. The expected lists are sorted by name, and a new property
// must be inserted at its sorted place.
Props PropsOf(const Event& e) { return {e.Properties().begin(), e.Properties().end()}; }

// The wire text of an enumeration member, through the event that carries it.
std::string ResourceText(ResourceImported::FileType type) {
  // The reason and the empty third argument are fillers, since only file_type is read back.
  return TextOf(ResourceImported(type, ResourceImported::Reason::UserIntent, std::nullopt), "file_type");
}
// Also used for the export-saving mapper and for FileExported formats, so those types must stay
// usable as ExportFileFailed::FileFormat or the calls stop compiling.
std::string ExportText(ExportFileFailed::FileFormat format) { return TextOf(ExportFileFailed(format), "file_format"); }
// Serves the renamed, zoomed, deleted, dragged, selected and visibility mappers alike, although
// the event is always ItemsRenamed. This works only while their results can be passed as
// ItemsRenamed::ItemType.
std::string ItemText(ItemsRenamed::ItemType type) {
  return TextOf(ItemsRenamed(ItemsRenamed::FromWhere::LongtapMenu, type), "item_type");
}

// --- File types: import format, imported resource, export saving ---

struct FileTypeRow {
  Foundation::KnownFileTypes type;
  const char* importFormat;  // "" = no event
  // In this column and the next, an empty text means that the mapper returned no value.
  const char* imported;
  const char* exportSaving;
};

// AnalyticsTest already brings the gtest base class, so the parameter comes through
// WithParamInterface. TestWithParam would add a second testing::Test base.
class FileTypeTest : public AnalyticsTest, public ::testing::WithParamInterface<FileTypeRow> {};

TEST_P(FileTypeTest, MapsToEachFormatSet) {
  const auto& row = GetParam();

  // Both import events are raised before the check, because a type without an import format must
  // silence the started and the failed event alike.
  AnalyticsHelper::TrackImportStarted(row.type, ImportFileImportStarted::Source::FromApp,
                                      ImportFileImportStarted::TargetWorkspace::NewDesign);
  AnalyticsHelper::TrackImportFailed("CorruptDesign", row.type, 7);
  // Tests the first character, so an empty text selects the branch that expects no events.
  if (*row.importFormat) {
    // Must be an ASSERT: the lines below index both events, and a missing one would be read out of
    // bounds.
    ASSERT_EQ(tool->events.size(), 2u);
    EXPECT_EQ(TextOf(tool->events[0], "file_format"), row.importFormat);
    EXPECT_EQ(tool->events[1].Name(), "import_failed");
    EXPECT_EQ(TextOf(tool->events[1], "file_format"), row.importFormat);
  } else {
    EXPECT_TRUE(tool->events.empty());
  }

  auto imported = AnalyticsHelper::ToImportedFileType(row.type);
  // An empty optional is turned into an empty text, so one comparison checks both whether there is
  // a value and which one it is.
  EXPECT_EQ(imported ? ResourceText(*imported) : "", row.imported);
  auto saving = AnalyticsHelper::ToExportSavingInitiatedFileType(row.type);
  EXPECT_EQ(saving ? ExportText(*saving) : "", row.exportSaving);
}

// The three columns differ on purpose and must not be derived from each other. For example, pdf is
// imported as "image" but has no export text, xb is "x_t" for the import events but "x_b"
// elsewhere, and dxb raises no import event yet has a resource text. The last row casts 19 and
// expects nothing from all three. Test names are built from the numeric type, so two rows with the
// same type would clash.
INSTANTIATE_TEST_SUITE_P(
    AllKnownFileTypes, FileTypeTest,
    ::testing::Values(FileTypeRow{Foundation::KnownFileTypes::dwg, "dwg", "dwg", "dwg"},
                      FileTypeRow{Foundation::KnownFileTypes::dxb, "", "dxb", "dxb"},
                      FileTypeRow{Foundation::KnownFileTypes::dxf, "dxf", "dxf", "dxf"},
                      FileTypeRow{Foundation::KnownFileTypes::iges, "iges", "iges", "iges"},
                      FileTypeRow{Foundation::KnownFileTypes::image, "image", "image", ""},
                      FileTypeRow{Foundation::KnownFileTypes::obj, "obj", "", "obj"},
                      FileTypeRow{Foundation::KnownFileTypes::pdf, "image", "image", ""},
                      FileTypeRow{Foundation::KnownFileTypes::korva, "korva", "korva", "korva"},
                      FileTypeRow{Foundation::KnownFileTypes::sldasm, "sldasm", "sldasm", ""},
                      FileTypeRow{Foundation::KnownFileTypes::sldprt, "sldprt", "sldprt", ""},
                      FileTypeRow{Foundation::KnownFileTypes::step, "step", "step", "step"},
                      FileTypeRow{Foundation::KnownFileTypes::stl, "stl", "stl", "stl"},
                      FileTypeRow{Foundation::KnownFileTypes::svg, "", "", "svg"},
                      FileTypeRow{Foundation::KnownFileTypes::threemf, "", "", "3mf"},
                      FileTypeRow{Foundation::KnownFileTypes::usdz, "", "", "usdz"},
                      FileTypeRow{Foundation::KnownFileTypes::gltf, "", "", "gltf"},
                      FileTypeRow{Foundation::KnownFileTypes::xb, "x_t", "x_b", "x_b"},
                      FileTypeRow{Foundation::KnownFileTypes::xt, "x_t", "x_t", "x_t"},
                      FileTypeRow{Foundation::KnownFileTypes::zip, "", "", "zip"},
                      FileTypeRow{static_cast<Foundation::KnownFileTypes>(19), "", "", ""}),
    [](const auto& info) { return "Type" + std::to_string(static_cast<int>(info.param.type)); });

// A missing file type silences both import events, whatever the other arguments are.
TEST_F(AnalyticsTest, ImportWithoutAFileTypeRaisesNothing) {
  AnalyticsHelper::TrackImportStarted(std::nullopt, ImportFileImportStarted::Source::FromOutside,
                                      ImportFileImportStarted::TargetWorkspace::CurrentDesign);
  AnalyticsHelper::TrackImportFailed("", std::nullopt, 0);
  EXPECT_TRUE(tool->events.empty());
}

// --- The reported format of an ended export ---

MTExportOptions Options(ExportFormat format, ModelCore::MTFormatSpecificExportOptions specific = {}) {
  // When specific is left out, FormatSpecific is a default-constructed value, which the
  // ParasolidWithoutOptions row uses to get no format. The include and separate flags keep their
  // defaults unless a test sets them.
  MTExportOptions options(format, "Export");
  options.FormatSpecific = std::move(specific);
  return options;
}

struct TelemetryFormatRow {
  const char* name;
  MTExportOptions options;
  // The file extension with its dot. In the rows below, only the exact text ".zip" changes the
  // result.
  const char* fileType;
  const char* expected;  // "" = none
};

class TelemetryFileFormatTest : public ::testing::TestWithParam<TelemetryFormatRow> {};

TEST_P(TelemetryFileFormatTest, ReportsTheSameFormatForSuccessAndFailure) {
  const auto& row = GetParam();
  // Both outputs start with a value that no row expects. If the function left one untouched
  // instead of clearing it, the rows with an empty expectation would fail.
  std::optional<FileExported::FileFormat> success = FileExported::FileFormat::DXB;
  std::optional<ExportFileFailed::FileFormat> failed = ExportFileFailed::FileFormat::DXB;
  AnalyticsHelper::GetTelemetryFileFormats(row.options, row.fileType, success, failed);
  EXPECT_EQ(success ? ExportText(*success) : "", row.expected);
  // Only success is turned into text above, so this comparison is what ties the failure format to
  // the expected one, including the case where both are empty.
  EXPECT_EQ(failed, success);
}

// The format normally comes from the options, not from the extension: ".glb" still gives "gltf".
// Parasolid needs its output format as well, so an unhandled value 5 or missing options give none
// even with ".x_t". A ".zip" extension wins over the options, also for PDF, which has no format of
// its own, whereas ".ZIP" is not recognized and the SVG options decide. Names must be unique and
// alphanumeric, as gtest puts them into the test name.
INSTANTIATE_TEST_SUITE_P(
    Formats, TelemetryFileFormatTest,
    ::testing::Values(
        TelemetryFormatRow{"Korva", Options(ExportFormat::Korva), ".korva", "korva"},
        TelemetryFormatRow{"Step", Options(ExportFormat::STEP, ModelCore::MTSTEPExportOptions{}), ".step", "step"},
        TelemetryFormatRow{"Iges", Options(ExportFormat::IGES), ".igs", "iges"},
        TelemetryFormatRow{"Stl", Options(ExportFormat::STL, ModelCore::MTSTLExportOptions{}), ".stl", "stl"},
        TelemetryFormatRow{"ThreeMF", Options(ExportFormat::ThreeMF), ".3mf", "3mf"},
        TelemetryFormatRow{"Obj", Options(ExportFormat::OBJ), ".obj", "obj"},
        TelemetryFormatRow{"Dwg", Options(ExportFormat::DWG), ".dwg", "dwg"},
        TelemetryFormatRow{"Dxf", Options(ExportFormat::DXF), ".dxf", "dxf"},
        TelemetryFormatRow{"Svg", Options(ExportFormat::SVG), ".svg", "svg"},
        TelemetryFormatRow{"Usdz", Options(ExportFormat::USDZ), ".usdz", "usdz"},
        TelemetryFormatRow{"Gltf", Options(ExportFormat::GLTF), ".glb", "gltf"},
        TelemetryFormatRow{"ParasolidText",
                           Options(ExportFormat::Parasolid, ModelCore::MTXTExportOptions{ModelCore::XTOutputFormat::Text}),
                           ".x_t", "x_t"},
        TelemetryFormatRow{"ParasolidBinary",
                           Options(ExportFormat::Parasolid,
                                   ModelCore::MTXTExportOptions{ModelCore::XTOutputFormat::Binary}),
                           ".x_b", "x_b"},
        TelemetryFormatRow{"ParasolidUnknownOutput",
                           Options(ExportFormat::Parasolid,
                                   ModelCore::MTXTExportOptions{static_cast<ModelCore::XTOutputFormat>(5)}),
                           ".x_t", ""},
        TelemetryFormatRow{"ParasolidWithoutOptions", Options(ExportFormat::Parasolid), ".x_t", ""},
        TelemetryFormatRow{"Pdf", Options(ExportFormat::PDF), ".pdf", ""},
        TelemetryFormatRow{"Png", Options(ExportFormat::PNG), ".png", ""},
        TelemetryFormatRow{"Jpeg", Options(ExportFormat::JPEG), ".jpg", ""},
        TelemetryFormatRow{"ZipOverridesTheFormat", Options(ExportFormat::STL), ".zip", "zip"},
        TelemetryFormatRow{"ZipOverridesEvenNone", Options(ExportFormat::PDF), ".zip", "zip"},
        TelemetryFormatRow{"ZipIsCaseSensitive", Options(ExportFormat::SVG), ".ZIP", "svg"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The per-format export parameters ---

MTExportOptions WithFlags(MTExportOptions options) {
  // Hidden shapes stay false among flags set to true, so mixing that flag up with another one
  // shows in the expected lists. The materials flag is set as well, and its absence from the
  // Parasolid and STL lists proves that those events leave it out.
  options.EachGroupIntoSeparateFile = true;
  options.IncludeHiddenShapes = false;
  options.IncludeMeshBodies = true;
  options.IncludeVisualizationMaterials = true;
  return options;
}

TEST_F(AnalyticsTest, ParasolidParametersCarryTheOutputFormat) {
  AnalyticsHelper::TrackExportParametersUsedParasolid(
      WithFlags(Options(ExportFormat::Parasolid, ModelCore::MTXTExportOptions{ModelCore::XTOutputFormat::Text})));
  // The event name uses "xt", not the format name Parasolid.
  EXPECT_EQ(OnlyEvent().Name(), "export_parameters_used_xt");
  EXPECT_EQ(PropsOf(OnlyEvent()), (Props{{"groups_separated_to_files", true},
                                         {"hidden_shapes_included", false},
                                         {"mesh_bodies_included", true},
                                         {"output_format", std::string("text")}}));
}

TEST_F(AnalyticsTest, DxfTextIsReportedAsAscii) {
  MTExportOptions options = Options(ExportFormat::DXF, ModelCore::MTDXFExportOptions{true, ModelCore::DXFOutputFormat::Text});
  // The general hidden-shapes flag is reported as hidden_sketches_included for DXF. It is set here
  // so that the expected true cannot come from an unset default.
  options.IncludeHiddenShapes = true;
  AnalyticsHelper::TrackExportParametersUsedDXF(options);
  EXPECT_EQ(PropsOf(OnlyEvent()), (Props{{"annotations_included", true},
                                         {"hidden_sketches_included", true},
                                         {"output_format", std::string("ascii")},
                                         {"sketch_planes_separated_to_files", false}}));
}

TEST_F(AnalyticsTest, StlParametersReadTheTessellationAndUnit) {
  ModelCore::MTSTLExportOptions stl;
  // The two tolerances differ so that swapping them is caught: 0.01 must arrive as
  // deviation_tolerance and 0.5 as angle_tolerance.
  stl.TessellationResolution = {ModelCore::ExportTessellationResolutionPresetType::Custom, 0.01, 0.5};
  stl.OutputFormat = ModelCore::STLOutputFormat::ASCII;
  stl.ExportUnitType = ModelCore::Unit::Inch;
  // The triangle count is a separate argument, not part of the options, and is expected as a
  // 64-bit integer.
  AnalyticsHelper::TrackExportParametersUsedStl(WithFlags(Options(ExportFormat::STL, stl)), 1234);
  EXPECT_EQ(OnlyEvent().Name(), "export_parameters_used_stl");
  EXPECT_EQ(PropsOf(OnlyEvent()), (Props{{"angle_tolerance", 0.5},
                                         {"deviation_tolerance", 0.01},
                                         {"groups_separated_to_files", true},
                                         {"hidden_shapes_included", false},
                                         {"mesh_bodies_included", true},
                                         {"output_format", std::string("ascii")},
                                         {"resolution", std::string("custom")},
                                         {"triangles", std::int64_t{1234}},
                                         {"unit", std::string("inch")}}));
}

// Neither call sets a flag, so the materials key must be sent even when nobody chose it. Only the
// key names are compared, not their values.
TEST_F(AnalyticsTest, UsdzAlwaysCarriesTheMaterialsFlag) {
  AnalyticsHelper::TrackExportParametersUsedUSDZ(Options(ExportFormat::USDZ));
  AnalyticsHelper::TrackExportParametersUsedGLTF(Options(ExportFormat::GLTF));
  ASSERT_EQ(tool->events.size(), 2u);
  for (const auto& e : tool->events)
    EXPECT_THAT(KeysOf(e), ElementsAre("groups_separated_to_files", "hidden_shapes_included", "mesh_bodies_included",
                                       "visualization_materials_included"));
}

// Every call here hands over a value or an options type that the function cannot translate, and
// the whole event must then be dropped rather than sent with a gap. One check at the end covers
// all six calls, so a failure does not say which call raised the event.
TEST_F(AnalyticsTest, UnknownFormatValuesRaiseNoExportParameters) {
  AnalyticsHelper::TrackExportParametersUsedStep(
      Options(ExportFormat::STEP, ModelCore::MTSTEPExportOptions{static_cast<ModelCore::STEPFileFormat>(3)}));
  ModelCore::MTSTLExportOptions stl;
  // Only the preset is invalid; the other STL options keep their defaults. The same resolution is
  // reused for the 3MF call below.
  stl.TessellationResolution.Preset = static_cast<ModelCore::ExportTessellationResolutionPresetType>(3);
  AnalyticsHelper::TrackExportParametersUsedStl(Options(ExportFormat::STL, stl), 1);
  AnalyticsHelper::TrackExportParametersUsedThreemf(
      Options(ExportFormat::ThreeMF, ModelCore::MTThreeMFExportOptions{stl.TessellationResolution}), 1);
  AnalyticsHelper::TrackExportParametersUsedOBJ(
      Options(ExportFormat::OBJ, ModelCore::MTOBJExportOptions{static_cast<ModelCore::OBJColorExportMode>(3)}));
  AnalyticsHelper::TrackExportParametersUsedDXF(
      Options(ExportFormat::DXF, ModelCore::MTDXFExportOptions{false, static_cast<ModelCore::DXFOutputFormat>(2)}));
  // Options of another format than the one named.
  AnalyticsHelper::TrackExportParametersUsedSVG(Options(ExportFormat::SVG, ModelCore::MTDWGExportOptions{}));
  EXPECT_TRUE(tool->events.empty());
}

TEST_F(AnalyticsTest, StepAndSvgParameters) {
  AnalyticsHelper::TrackExportParametersUsedStep(
      Options(ExportFormat::STEP, ModelCore::MTSTEPExportOptions{ModelCore::STEPFileFormat::AP242}));
  MTExportOptions svg = Options(ExportFormat::SVG, ModelCore::MTSVGExportOptions{true});
  // As with DXF, the general flag for hidden shapes is reported under the name for sketches.
  svg.IncludeHiddenShapes = true;
  AnalyticsHelper::TrackExportParametersUsedSVG(svg);
  ASSERT_EQ(tool->events.size(), 2u);
  EXPECT_EQ(TextOf(tool->events[0], "file_format"), "ap242");
  EXPECT_EQ(PropsOf(tool->events[1]), (Props{{"export_to_polylines", true}, {"hidden_sketches_included", true}}));
}

// --- Model-tree item kinds ---

struct ItemKindRow {
  const char* name;
  std::vector<MTItemType> items;
  // One text for all five mappers, which must therefore agree on every row.
  const char* expected;
};

class ItemKindTest : public ::testing::TestWithParam<ItemKindRow> {};

// Each list goes through five mappers, one per event. Adding an item kind to just one of them
// makes the row for that kind fail.
TEST_P(ItemKindTest, IsMixedUnlessAllItemsShareOneKind) {
  const auto& row = GetParam();
  EXPECT_EQ(ItemText(AnalyticsHelper::ToItemsRenamedItemType(row.items)), row.expected);
  EXPECT_EQ(ItemText(AnalyticsHelper::ToItemsZoomedToItemType(row.items)), row.expected);
  EXPECT_EQ(ItemText(AnalyticsHelper::ToItemsDeletedItemType(row.items)), row.expected);
  EXPECT_EQ(ItemText(AnalyticsHelper::ToItemsDraggedItemType(row.items)), row.expected);
  EXPECT_EQ(ItemText(AnalyticsHelper::ToItemsSelectedInItemsItemType(row.items)), row.expected);
}

// A list gets a specific text only when it has items and they share one known kind: two bodies
// give "body", a body with a sketch gives "mixed". The empty list and the unhandled kind 9 also
// end as "mixed", so that text does not prove that there were several items.
INSTANTIATE_TEST_SUITE_P(
    Items, ItemKindTest,
    ::testing::Values(ItemKindRow{"None", {}, "mixed"},
                      ItemKindRow{"OneBody", {MTItemType::Body}, "body"},
                      ItemKindRow{"TwoBodies", {MTItemType::Body, MTItemType::Body}, "body"},
                      ItemKindRow{"BodyAndSketch", {MTItemType::Body, MTItemType::SketchPlane}, "mixed"},
                      ItemKindRow{"Sketch", {MTItemType::SketchPlane}, "sketch"},
                      ItemKindRow{"Planes", {MTItemType::ConstructionGeometry, MTItemType::ConstructionGeometry},
                                  "plane_or_axis"},
                      ItemKindRow{"Folder", {MTItemType::Folder}, "folder"},
                      ItemKindRow{"Image", {MTItemType::Image}, "image"},
                      ItemKindRow{"UnknownKind", {static_cast<MTItemType>(9)}, "mixed"}),
    [](const auto& info) { return std::string(info.param.name); });

// This mapper takes a single item and has no "mixed" result to fall back to. The unhandled kind 9
// becomes "body" here, while the list mappers above report it as "mixed".
TEST(AnalyticsMapperTest, VisibilityItemTypeFallsBackToBody) {
  auto text = [](MTItemType type) { return ItemText(AnalyticsHelper::ToItemsVisibilityToggledItemType(type)); };
  EXPECT_EQ(text(MTItemType::Folder), "folder");
  EXPECT_EQ(text(MTItemType::SketchPlane), "sketch");
  EXPECT_EQ(text(MTItemType::ConstructionGeometry), "plane_or_axis");
  EXPECT_EQ(text(MTItemType::Image), "image");
  EXPECT_EQ(text(MTItemType::Body), "body");
  EXPECT_EQ(text(static_cast<MTItemType>(9)), "body");
}

TEST(AnalyticsMapperTest, TypeFilterAndMaterialTypeFallBackToAll) {
  using ModelCore::ItemTypeFilter;
  using Foundation::MaterialDefinitionFilter;
  // Wraps the mapped filter in the event that carries it, since the text is only readable through
  // an event.
  auto filter = [](ItemTypeFilter f) {
    return TextOf(ItemsTypeFilterChanged(AnalyticsHelper::ToItemsTypeFilterChangedFilterTo(f)), "filter_to");
  };
  EXPECT_EQ(filter(ItemTypeFilter::ConstructionGeometries), "planes_and_axes");
  EXPECT_EQ(filter(ItemTypeFilter::Sketches), "sketches");
  EXPECT_EQ(filter(ItemTypeFilter::All), "all");
  // An unhandled filter reads the same as a real choice of All, and so does the unhandled material
  // 42 below.
  EXPECT_EQ(filter(static_cast<ItemTypeFilter>(9)), "all");

  auto material = [](Foundation::MaterialDefinitionFilter f) {
    return TextOf(VisualizationMaterialsFiltered(AnalyticsHelper::ToMaterialType(f)), "material_type");
  };
  EXPECT_EQ(material(Foundation::MaterialDefinitionFilter::Fabric), "fabric");
  EXPECT_EQ(material(Foundation::MaterialDefinitionFilter::Utility), "utility");
  EXPECT_EQ(material(Foundation::MaterialDefinitionFilter::All), "all");
  EXPECT_EQ(material(static_cast<Foundation::MaterialDefinitionFilter>(42)), "all");
}

TEST_F(AnalyticsTest, IsolationCarriesTheCountsByKind) {
  // The five counts are all different so that two swapped fields are caught. The total of 15 is
  // handed in by the caller, so this test does not show that the helper adds the counts up.
  AnalyticsHelper::TrackEnterIsolation({1, 2, 3, 4, 5, 15}, EnterIsolation::Trigger::Toolbar);
  EXPECT_EQ(PropsOf(OnlyEvent()),
            (Props{{"body_count", std::int64_t{1}}, {"cg_count", std::int64_t{2}}, {"folder_count", std::int64_t{3}},
                   {"image_count", std::int64_t{4}}, {"sketch_count", std::int64_t{5}},
                   {"total_item_count", std::int64_t{15}}, {"trigger", std::string("toolbar")}}));
}

// --- Input devices ---

TEST_F(AnalyticsTest, EachDeviceIsReportedOnlyOnItsFirstUse) {
  using Platform::AppModel::PointerDeviceType;
  // Eight calls give four events. The second mouse call, the later keyboard call and the second
  // pen call are repeats, and device 7 has no text and raises nothing. The order of the expected
  // list is the order of first use, with the mouse reported as "mouse_or_trackpad". The test needs
  // the first-use state to be clear when it starts.
  AnalyticsHelper::TrackPointerFirstUsedSinceLastAppLaunch(PointerDeviceType::Mouse);
  AnalyticsHelper::TrackPointerFirstUsedSinceLastAppLaunch(PointerDeviceType::Mouse);
  AnalyticsHelper::TrackKeyboardFirstUsedSinceLastAppLaunch();
  AnalyticsHelper::TrackPointerFirstUsedSinceLastAppLaunch(PointerDeviceType::Pen);
  AnalyticsHelper::TrackPointerFirstUsedSinceLastAppLaunch(static_cast<PointerDeviceType>(7));
  AnalyticsHelper::TrackPointerFirstUsedSinceLastAppLaunch(PointerDeviceType::Touch);
  AnalyticsHelper::TrackKeyboardFirstUsedSinceLastAppLaunch();
  AnalyticsHelper::TrackPointerFirstUsedSinceLastAppLaunch(PointerDeviceType::Pen);

  std::vector<std::string> devices;
  for (const auto& e : tool->events) devices.push_back(TextOf(e, "used_input_device"));
  EXPECT_THAT(devices, ElementsAre("mouse_or_trackpad", "keyboard", "pen", "touch"));
}

TEST_F(AnalyticsTest, DeviceSelection) {
  using ModelCore::ModelingSetupEnum;
  // This first call raises no event, which is why four selections give three texts below. The same
  // setup does have a text in ToTelemetryAction further down.
  AnalyticsHelper::TrackInputDeviceSelected(ModelingSetupEnum::KeyboardAndTrackpad);
  AnalyticsHelper::TrackInputDeviceSelected(ModelingSetupEnum::Pencil);
  AnalyticsHelper::TrackInputDeviceSelected(ModelingSetupEnum::KeyboardAndMouse);
  AnalyticsHelper::TrackInputDeviceSelected(ModelingSetupEnum::Wacom);
  std::vector<std::string> selected;
  for (const auto& e : tool->events) selected.push_back(TextOf(e, "selected_input_device"));
  EXPECT_THAT(selected, ElementsAre("pencil_selected", "mouse_and_keyboard_selected", "wacom"));

  auto action = [](ModelingSetupEnum setup) {
    return TextOf(DeviceModellingSetupChosen(AnalyticsHelper::ToTelemetryAction(setup),
                                             DeviceModellingSetupChosen::OpenedFrom::Onboarding),
                  "action");
  };
  EXPECT_EQ(action(ModelingSetupEnum::KeyboardAndTrackpad), "trackpad_keyboard");
  EXPECT_EQ(action(ModelingSetupEnum::KeyboardAndMouse), "mouse_keyboard");
  // Caught by hand rather than with EXPECT_THROW so that the message can be compared too. Without
  // the ADD_FAILURE the test would pass if nothing was thrown.
  try {
    AnalyticsHelper::ToTelemetryAction(static_cast<ModelingSetupEnum>(9));
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Unknown modeling setup enum: 9");
  }
}

// --- Designs, sync and sharing ---

TEST_F(AnalyticsTest, DesignCreationAndDuplication) {
  // A duplicate reported through this function is dropped, because TrackDesignDuplicated raises
  // design_created for it with the additional id of the original. Sending both would count one
  // design twice.
  AnalyticsHelper::TrackDesignCreated(MTProjectID{"new"}, DesignCreated::Reason::Duplicate);
  EXPECT_TRUE(tool->events.empty());

  AnalyticsHelper::TrackDesignCreated(MTProjectID{"new"}, DesignCreated::Reason::Toolbar);
  // The new copy comes first and the original second. Both are ids of the same type, so the
  // compiler does not catch a swap; the property check below does.
  AnalyticsHelper::TrackDesignDuplicated(MTProjectID{"copy"}, MTProjectID{"original"});
  ASSERT_EQ(tool->events.size(), 2u);
  EXPECT_EQ(PropsOf(tool->events[0]),
            (Props{{"reason", std::string("toolbar")}, {"workspace_uuid", std::string("new")}}));
  EXPECT_EQ(tool->events[1].Name(), "design_created");
  EXPECT_EQ(PropsOf(tool->events[1]), (Props{{"duplicated_from", std::string("original")},
                                             {"reason", std::string("duplicate")},
                                             {"workspace_uuid", std::string("copy")}}));
}

TEST_F(AnalyticsTest, DeletedDesignsAreJoinedWithCommas) {
  std::vector<MTProjectID> ids{{"a"}, {"b"}, {"c"}};
  AnalyticsHelper::TrackDesignsDeleted(ids);
  // An empty list still raises an event, with an empty text, so two calls give two events.
  AnalyticsHelper::TrackDesignsDeleted({});
  ASSERT_EQ(tool->events.size(), 2u);
  EXPECT_EQ(TextOf(tool->events[0], "workspace_uuids"), "a,b,c");
  EXPECT_EQ(TextOf(tool->events[1], "workspace_uuids"), "");
}

TEST_F(AnalyticsTest, IncompatibleDesignAlert) {
  using ModelCore::ProjectCompatibility;
  // A missing schema version is sent as -1 instead of leaving the property out. Compatible has no
  // text of its own and is reported as "beta", the same as UnsupportedBeta in the last call.
  AnalyticsHelper::TrackDesignIncompatibleAlertShown(std::nullopt, ProjectCompatibility::Compatible);
  AnalyticsHelper::TrackDesignIncompatibleAlertShown(12, ProjectCompatibility::OlderThanSupported);
  AnalyticsHelper::TrackDesignIncompatibleAlertShown(99, ProjectCompatibility::NewerThanSupported);
  AnalyticsHelper::TrackDesignIncompatibleAlertShown(3, ProjectCompatibility::UnsupportedBeta);
  ASSERT_EQ(tool->events.size(), 4u);
  EXPECT_EQ(PropsOf(tool->events[0]), (Props{{"incompatible_design_schema_version", std::int64_t{-1}},
                                             {"incompatible_design_type", std::string("beta")}}));
  EXPECT_EQ(TextOf(tool->events[1], "incompatible_design_type"), "old");
  EXPECT_EQ(TextOf(tool->events[2], "incompatible_design_type"), "new");
  EXPECT_EQ(TextOf(tool->events[3], "incompatible_design_type"), "beta");
}

TEST_F(AnalyticsTest, StorageMigrationLeavesTheTagsOut) {
  AnalyticsHelper::TrackDesignStorageMigrationStarted(4);
  // The count after the migration comes first, then the invalid designs. A count of zero is sent
  // and not left out, and comparing the complete lists proves that nothing but the counts is in
  // the events.
  AnalyticsHelper::TrackDesignStorageMigrationFinished(3, 0);
  ASSERT_EQ(tool->events.size(), 2u);
  EXPECT_EQ(PropsOf(tool->events[0]), (Props{{"design_count_before", std::int64_t{4}}}));
  EXPECT_EQ(PropsOf(tool->events[1]),
            (Props{{"design_count_after", std::int64_t{3}}, {"invalid_design_count", std::int64_t{0}}}));
}

TEST_F(AnalyticsTest, SyncAndSharing) {
  AnalyticsHelper::TrackSyncSettingChanged(true, SyncSettingChanged::ChangedFrom::Dashboard);
  // The missing second argument leaves its property out altogether, so just one key remains; it is
  // not sent as an empty text.
  AnalyticsHelper::TrackConflictResolutionModalShown(MTProjectID{"local"}, std::nullopt);
  AnalyticsHelper::TrackJoinSyncModalShown(JoinSyncModalShown::DisplayedFrom::Sharing, false);
  AnalyticsHelper::TrackViewLinkEmbedCodeCopied(MTProjectID{"p"}, "remote", "link");
  ASSERT_EQ(tool->events.size(), 4u);
  // The boolean setting is sent as the text "on", whereas is_modal in the third event stays a
  // boolean.
  EXPECT_EQ(PropsOf(tool->events[0]),
            (Props{{"changed_from", std::string("dashboard")}, {"state", std::string("on")}}));
  EXPECT_THAT(KeysOf(tool->events[1]), ElementsAre("conflicting_workspace_id"));
  EXPECT_EQ(PropsOf(tool->events[2]),
            (Props{{"displayed_from", std::string("sharing")}, {"is_modal", false}}));
  // The action "copy" is not an argument; the helper adds it itself.
  EXPECT_EQ(PropsOf(tool->events[3]), (Props{{"action", std::string("copy")},
                                             {"project_id", std::string("p")},
                                             {"remote_project_id", std::string("remote")},
                                             {"view_link_id", std::string("link")}}));
}

// --- Visualization sliders ---

TEST_F(AnalyticsTest, OnlyNamedSlidersAreReported) {
  using ModelCore::MaterialInstanceProperty;
  using ModelCore::VisualEnvironmentProperty;
  auto device = VisualizationSliderValueChanged::InputDevice::Numpad;
  // These three properties have no slider name, so the calls raise nothing. Two come from the
  // material enumeration and one from the environment enumeration, which reach separate overloads.
  AnalyticsHelper::TrackVisualizationSliderUsed(MaterialInstanceProperty::BaseColor, device, 1);
  AnalyticsHelper::TrackVisualizationSliderUsed(MaterialInstanceProperty::IsAutoOrientationEnabled, device, 1);
  AnalyticsHelper::TrackVisualizationSliderUsed(VisualEnvironmentProperty::Color, device, 1);
  EXPECT_TRUE(tool->events.empty());

  // The prefix of the instance name tells the two enumerations apart: "material_" here and
  // "environment_" for the next call. The integer 90 is expected back as a floating-point value.
  AnalyticsHelper::TrackVisualizationSliderUsed(MaterialInstanceProperty::ManualRotationZ, device, 90);
  AnalyticsHelper::TrackVisualizationSliderUsed(VisualEnvironmentProperty::LightIntensity, device, 0.5);
  ASSERT_EQ(tool->events.size(), 2u);
  EXPECT_EQ(PropsOf(tool->events[0]), (Props{{"input_device", std::string("numpad")},
                                             {"instance_name", std::string("material_rotation_z")},
                                             {"value", 90.0}}));
  EXPECT_EQ(TextOf(tool->events[1], "instance_name"), "environment_light_intensity");
}

// --- Learning content ---

TEST_F(AnalyticsTest, LearningContent) {
  using H = AnalyticsHelper;
  // The wire texts do not follow the enumerator names: HelpVideo becomes "help_videos" and
  // RecentsWhatsNew becomes "what_is_new".
  H::TrackLearnOpenCourse("basics", H::CourseType::HelpVideo, H::CourseOpenedFrom::RecentsWhatsNew);
  // The video comes before its course. Both are plain texts, so only the check on parent_course
  // and video catches a swap.
  H::TrackLearnStartVideo("intro", "basics", H::CourseType::Tutorial, H::VideoOpenedFrom::ToolHelp);
  H::TrackLearnOpenStory("story", H::StoryOpenedFrom::Tutorials);
  ASSERT_EQ(tool->events.size(), 3u);
  EXPECT_EQ(PropsOf(tool->events[0]), (Props{{"course", std::string("basics")},
                                             {"course_type", std::string("help_videos")},
                                             {"opened_from", std::string("what_is_new")}}));
  EXPECT_EQ(PropsOf(tool->events[1]), (Props{{"course_type", std::string("tutorial_course")},
                                             {"opened_from", std::string("tool_help")},
                                             {"parent_course", std::string("basics")},
                                             {"video", std::string("intro")}}));
  EXPECT_EQ(TextOf(tool->events[2], "opened_from"), "tutorials");
}

TEST(AnalyticsMapperTest, LearningMappersRejectUnknownValues) {
  using H = AnalyticsHelper;
  // Runs a conversion and returns the text of its exception. The marker returned when nothing is
  // thrown equals no expected message, so a mapper that accepts the value fails the comparison.
  // Another type of exception is not caught here and fails the test by itself.
  auto message = [](auto convert) {
    try {
      convert();
    } catch (const std::invalid_argument& error) {
      return std::string(error.what());
    }
    return std::string("<no error>");
  };
  // The overload is picked by the type of the cast value, so ToCourseOpened is tested once for a
  // course type and once for an origin. Unlike the filter mappers, these have no fallback: the
  // message names the enumeration and ends with the number that was passed, such as 7 here.
  EXPECT_EQ(message([] { H::ToCourseOpened(static_cast<H::CourseType>(7)); }), "Unknown course type enum: 7");
  EXPECT_EQ(message([] { H::ToVideoStarted(static_cast<H::CourseType>(5)); }), "Unknown course type enum: 5");
  EXPECT_EQ(message([] { H::ToCourseOpened(static_cast<H::CourseOpenedFrom>(2)); }),
            "Unknown course opened from enum: 2");
  EXPECT_EQ(message([] { H::ToVideoStarted(static_cast<H::VideoOpenedFrom>(3)); }),
            "Unknown video opened from enum: 3");
  EXPECT_EQ(message([] { H::ToStoryOpened(static_cast<H::StoryOpenedFrom>(3)); }),
            "Unknown story opened from enum: 3");
}

}  // namespace
}  // namespace Korvane::Analytics
