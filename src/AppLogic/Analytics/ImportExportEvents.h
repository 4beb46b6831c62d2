/*
 * Fixes the reported names, fields and value labels of the export, import and sharing events as
 * compile-time constants. A struct in Schema holds a kSchema with the event's name and fields,
 * next to the enums those fields draw on; the alias of the same name outside Schema wraps it in
 * EventType. An event thus has three entries to keep in step: the struct, the alias and its place
 * in ImportExportEventTypes. Labels stand in the order of their enumerators, so both must change
 * together. The names at the end are plain strings with no schema or type behind them.
 */
#pragma once

#include <string_view>

#include "AppLogic/Analytics/EventSchema.h"

// Events of exporting (dialog, saving, per-format settings, success and failure, 3MF over STL),
// of importing files into a design, and of the sharing dialog and web export.

namespace Korvane::Analytics {
namespace Schema {

// The three format value sets. "korva", the application's own design format, sits at a different
// place in each.
enum class ExportFileFormat { XT, XB, Step, IGES, STL, OBJ, DXF, DXB, DWG, Korva, Usdz, Gltf, _3MF, SVG, Zip };
// Label and enumerator match by position: XT is 0 and "x_t", _3MF is 12 and "3mf". The leading
// underscore is there because a C++ name cannot begin with a digit. Both lists have 15 entries,
// and a new format goes into the same place in each.
inline constexpr const char* kExportFormats[] = {
    "x_t", "x_b", "step", "iges", "stl", "obj", "dxf", "dxb", "dwg", "korva", "usdz", "gltf", "3mf", "svg", "zip"};
// A value must not be cast from one format enum to another: ExportFileFormat::STL is 4, but 4 here
// is Korva and STL is 1. This set has Image, Sldasm and Sldprt, which the export set lacks, and no
// XB or DXB.
enum class ImportFileFormat { Image, STL, Step, IGES, Korva, XT, OBJ, DWG, DXF, Sldasm, Sldprt };
// Sldasm comes before Sldprt here and after it in kResourceFormats, so neither list can be pasted
// over the other.
inline constexpr const char* kImportFormats[] = {
    "image", "stl", "step", "iges", "korva", "x_t", "obj", "dwg", "dxf", "sldasm", "sldprt"};
// Leaves out OBJ, which both other sets have. Korva closes the list at 11, against 9 for export
// and 4 for import.
enum class ResourceFileFormat { Image, XT, XB, Step, IGES, STL, DXF, DXB, DWG, Sldprt, Sldasm, Korva };
inline constexpr const char* kResourceFormats[] = {
    "image", "x_t", "x_b", "step", "iges", "stl", "dxf", "dxb", "dwg", "sldprt", "sldasm", "korva"};
// Shared by the STL and 3MF settings events, whose Resolution enums are separate types that both
// run Low, High, Custom. Reordering these labels means reordering both enums.
inline constexpr const char* kResolutions[] = {"low", "high", "custom"};

struct ExportDialogOpened {
  enum class OpenedFrom { ModelSpace, DrawingSpace };
  static constexpr EventSchema kSchema{"export_dialog_opened",
      Enum<OpenedFrom>("opened_from", {"model_space", "drawing_space"})};
};
// The file size and the group may be left out, but file_type must be given. The type is one
// concrete format, the group a class of them such as "threed_print".
struct WorkspaceExportSavingInitiated {
  using FileType = ExportFileFormat;
  // AllFormats is a value of its own, reported as "all_formats"; it is not the same as leaving the
  // optional group out.
  enum class FileTypeGroup { AllFormats, ThreedModel, ThreedPrint, Sketch, Drawing, Ar, Image };
  static constexpr EventSchema kSchema{"workspace_export_saving_initiated",
      Optional(Integer("exported_file_size")),
      Enum<FileType>("file_type", kExportFormats),
      Optional(Enum<FileTypeGroup>("file_type_group",
          {"all_formats", "threed_model", "threed_print", "sketch", "drawing", "ar", "image"}))};
};
// FileFormat is only another name for the shared enum, so one value serves this event,
// ExportFileFailed and, under the name FileType, WorkspaceExportSavingInitiated without a cast.
struct FileExported {
  using FileFormat = ExportFileFormat;
  static constexpr EventSchema kSchema{"file_exported", Enum<FileFormat>("file_format", kExportFormats)};
};
// Tells which format failed but not why; unlike ImportFailed, it has no error field.
struct ExportFileFailed {
  using FileFormat = ExportFileFormat;
  static constexpr EventSchema kSchema{"export_file_failed", Enum<FileFormat>("file_format", kExportFormats)};
};
// A schema of a name and no fields: that the event occurred is all it reports.
struct ThreemfOverSTLSeen {
  static constexpr EventSchema kSchema{"threemf_over_stl_seen"};
};
struct ThreemfOverSTLOptionTapped {
  // Both answers are reported, so staying with STL can be told from giving no answer, which leaves
  // ThreemfOverSTLSeen without a tap event.
  enum class Option { StayWithStl, ExportToThreemf };
  static constexpr EventSchema kSchema{"threemf_over_stl_option_tapped",
      Enum<Option>("option", {"stay_with_stl", "export_to_threemf"})};
};
struct ExportParametersUsedStep {
  // An enum of its own, naming STEP application protocols. It is not the ExportFileFormat that
  // FileFormat stands for in FileExported, although the field is called file_format in both.
  enum class FileFormat { AP203, AP214, AP242 };
  static constexpr EventSchema kSchema{"export_parameters_used_step",
      Enum<FileFormat>("file_format", {"ap203", "ap214", "ap242"}),
      Boolean("groups_separated_to_files"),
      Boolean("hidden_shapes_included"),
      Boolean("mesh_bodies_included")};
};
// ExportFileFormat keeps XT and XB apart, whereas here the binary or text choice is a field, and
// an optional one: leaving it out is not the same as Binary, the first value.
struct ExportParametersUsedXT {
  enum class OutputFormat { Binary, Text };
  static constexpr EventSchema kSchema{"export_parameters_used_xt",
      Boolean("groups_separated_to_files"),
      Boolean("hidden_shapes_included"),
      Boolean("mesh_bodies_included"),
      Optional(Enum<OutputFormat>("output_format", {"binary", "text"}))};
};
struct ExportParametersUsedSTL {
  // Ascii is 0 here but Binary is 0 in the DXF event, so a value carried over by a cast would be
  // reported as the other format.
  enum class OutputFormat { Ascii, Binary };  // the reverse of the DXF order
  enum class Resolution { Low, High, Custom };
  // The unit is reported here and not for 3MF because an STL file does not record its unit of
  // length, while a 3MF file does.
  static constexpr EventSchema kSchema{"export_parameters_used_stl",
      Double("angle_tolerance"),
      Double("deviation_tolerance"),
      Boolean("groups_separated_to_files"),
      Boolean("hidden_shapes_included"),
      Boolean("mesh_bodies_included"),
      Enum<OutputFormat>("output_format", {"ascii", "binary"}),
      Enum<Resolution>("resolution", kResolutions),
      Integer("triangles"),
      String("unit")};
};
// Has the fields of the STL event less output_format and unit. A setting added to both must be
// written into both schemas, as they share only the resolution labels.
struct ExportParametersUsedThreemf {
  enum class Resolution { Low, High, Custom };
  static constexpr EventSchema kSchema{"export_parameters_used_threemf",
      Double("angle_tolerance"),
      Double("deviation_tolerance"),
      Boolean("groups_separated_to_files"),
      Boolean("hidden_shapes_included"),
      Boolean("mesh_bodies_included"),
      Enum<Resolution>("resolution", kResolutions),
      Integer("triangles")};
};
struct ExportParametersUsedOBJ {
  // None is reported as "none" and says that no colors were exported; omitting the optional field
  // says nothing about colors.
  enum class ColorExportMode { None, AsPerVertexColors, AsMaterials };
  static constexpr EventSchema kSchema{"export_parameters_used_obj",
      Optional(Enum<ColorExportMode>("color_export_mode", {"none", "as_per_vertex_colors", "as_materials"})),
      Boolean("groups_separated_to_files"),
      Boolean("hidden_shapes_included"),
      Boolean("mesh_bodies_included")};
};
// The materials flag is optional here and required in the glTF event, so false and absent are two
// different reports for USDZ only.
struct ExportParametersUsedUsdz {
  static constexpr EventSchema kSchema{"export_parameters_used_usdz",
      Boolean("groups_separated_to_files"),
      Boolean("hidden_shapes_included"),
      Boolean("mesh_bodies_included"),
      Optional(Boolean("visualization_materials_included"))};
};
struct ExportParametersUsedGltf {
  static constexpr EventSchema kSchema{"export_parameters_used_gltf",
      Boolean("groups_separated_to_files"),
      Boolean("hidden_shapes_included"),
      Boolean("mesh_bodies_included"),
      Boolean("visualization_materials_included")};
};
// The DWG, DXF and SVG events report hidden sketches where the body formats report hidden shapes,
// and have no mesh or group flags.
struct ExportParametersUsedDWG {
  static constexpr EventSchema kSchema{"export_parameters_used_dwg",
      Boolean("annotations_included"), Boolean("hidden_sketches_included"), Boolean("sketch_planes_separated_to_files")};
};
// The DWG fields plus output_format, placed so that the field names stay in alphabetical order.
struct ExportParametersUsedDXF {
  enum class OutputFormat { Binary, Ascii };  // the reverse of the STL order
  static constexpr EventSchema kSchema{"export_parameters_used_dxf",
      Boolean("annotations_included"),
      Boolean("hidden_sketches_included"),
      Enum<OutputFormat>("output_format", {"binary", "ascii"}),
      Boolean("sketch_planes_separated_to_files")};
};
struct ExportParametersUsedSVG {
  static constexpr EventSchema kSchema{"export_parameters_used_svg",
      Boolean("export_to_polylines"), Boolean("hidden_sketches_included")};
};
// The format comes from the import set, so a value of the export or resource enum does not compile
// here.
struct ImportFileImportStarted {
  using FileFormat = ImportFileFormat;
  enum class Source { FromApp, FromOutside };
  // Says whether the file goes into the open design or a new one, independently of Source, so the
  // four combinations can all be reported.
  enum class TargetWorkspace { CurrentDesign, NewDesign };
  static constexpr EventSchema kSchema{"import_file_import_started",
      Enum<FileFormat>("file_format", kImportFormats),
      Enum<Source>("source", {"from_app", "from_outside"}),
      Enum<TargetWorkspace>("target_workspace", {"current_design", "new_design"})};
};
// The error is free text rather than a closed set of labels. The size is required, unlike the
// optional exported_file_size, so a caller has to supply a number for every failure.
struct ImportFailed {
  using FileFormat = ImportFileFormat;
  static constexpr EventSchema kSchema{"import_failed",
      String("error"), Enum<FileFormat>("file_format", kImportFormats), Integer("size")};
};
struct ImportCanceled {
  static constexpr EventSchema kSchema{"import_canceled"};
};
// Uses the resource set, whose XB and DXB have no counterpart in the set ImportFileImportStarted
// reports from.
struct ResourceImported {
  using FileType = ResourceFileFormat;
  // There is a single value, but the field is required, so "user_intent" is still passed each
  // time.
  enum class Reason { UserIntent };
  enum class Space { Modeling, Drawing };
  static constexpr EventSchema kSchema{"resource_imported",
      Enum<FileType>("file_type", kResourceFormats),
      Enum<Reason>("reason", {"user_intent"}),
      Optional(Enum<Space>("space", {"modeling", "drawing"}))};
};
struct ShareDialogOpened {
  static constexpr EventSchema kSchema{"share_dialog_opened"};
};
// The remote id is optional: a project without one is reported by project_id alone, with no need
// for an empty string.
struct WebExportStarted {
  static constexpr EventSchema kSchema{"web_export_started",
      String("project_id"), Optional(String("remote_project_id"))};
};

}  // namespace Schema

using ExportDialogOpened = EventType<Schema::ExportDialogOpened>;
using WorkspaceExportSavingInitiated = EventType<Schema::WorkspaceExportSavingInitiated>;
using FileExported = EventType<Schema::FileExported>;
using ExportFileFailed = EventType<Schema::ExportFileFailed>;
using ThreemfOverSTLSeen = EventType<Schema::ThreemfOverSTLSeen>;
using ThreemfOverSTLOptionTapped = EventType<Schema::ThreemfOverSTLOptionTapped>;
using ExportParametersUsedStep = EventType<Schema::ExportParametersUsedStep>;
using ExportParametersUsedXT = EventType<Schema::ExportParametersUsedXT>;
using ExportParametersUsedSTL = EventType<Schema::ExportParametersUsedSTL>;
using ExportParametersUsedThreemf = EventType<Schema::ExportParametersUsedThreemf>;
using ExportParametersUsedOBJ = EventType<Schema::ExportParametersUsedOBJ>;
using ExportParametersUsedUsdz = EventType<Schema::ExportParametersUsedUsdz>;
using ExportParametersUsedGltf = EventType<Schema::ExportParametersUsedGltf>;
using ExportParametersUsedDWG = EventType<Schema::ExportParametersUsedDWG>;
using ExportParametersUsedDXF = EventType<Schema::ExportParametersUsedDXF>;
using ExportParametersUsedSVG = EventType<Schema::ExportParametersUsedSVG>;
using ImportFileImportStarted = EventType<Schema::ImportFileImportStarted>;
using ImportFailed = EventType<Schema::ImportFailed>;
using ImportCanceled = EventType<Schema::ImportCanceled>;
using ResourceImported = EventType<Schema::ResourceImported>;
using ShareDialogOpened = EventType<Schema::ShareDialogOpened>;
using WebExportStarted = EventType<Schema::WebExportStarted>;

using ImportExportEventTypes = EventList<ExportDialogOpened, WorkspaceExportSavingInitiated, FileExported,
    ExportFileFailed, ThreemfOverSTLSeen, ThreemfOverSTLOptionTapped, ExportParametersUsedStep,
    ExportParametersUsedXT, ExportParametersUsedSTL, ExportParametersUsedThreemf, ExportParametersUsedOBJ,
    ExportParametersUsedUsdz, ExportParametersUsedGltf, ExportParametersUsedDWG, ExportParametersUsedDXF,
    ExportParametersUsedSVG, ImportFileImportStarted, ImportFailed, ImportCanceled, ResourceImported,
    ShareDialogOpened, WebExportStarted>;

// Declared for the telemetry's sake; nothing in the application raises these.
inline constexpr std::string_view kDeclaredImportExportEventNames[] = {
    "export_advanced_options_opened", "export_file_partially_failed", "export_parameters_used_iges",
    "export_pbr_mesh_out_of_memory_encountered", "export_pbr_mesh_started", "export_pbr_mesh_succeeded",
    "export_save_as_name_set", "export_screenshot_opened", "export_stl_threemf_hint_tapped",
    "export_supported_formats_seen", "import_2d_auto_constraint_toggled", "import_2d_import_result_appeared",
    "import_2d_layer_include_toggled", "import_2d_support_alert_read", "import_files_opened",
    "import_photos_library_opened", "import_see_how_opened", "import_supported_formats_opened",
    "import_take_photo_imported", "import_take_photo_opened", "import_unsupported_format_chosen",
    "web_export_created", "web_export_update_failed", "web_export_updated"};

}  // namespace Korvane::Analytics
