/*
 * Holds the choices of the mesh formats in variables of the process and turns them into the
 * options object that an export takes. A group of common switches is made on first request and
 * then handed to every view model of its format, so the page that edits it and the later
 * ExportOptions call work on the same object. STL, 3MF and OBJ add a structure of their own as
 * FormatSpecific, while glTF and USDZ need only the common switches. Reset drops the stored group,
 * so a page that lives across a Reset has to fetch its group again.
 */
#include "AppLogic/ImportExport/ExportMeshFormatSettingsViewModels.h"

#include <cmath>

#include "ModelCore/Localization.h"

namespace Korvane::ImportExport {

using ModelCore::ExportFormat;
using ModelCore::MTExportOptions;
using ModelCore::OBJColorExportMode;
using ModelCore::STLOutputFormat;
using ModelCore::Unit;

namespace {

// Five decimals, halves to even (the default rounding mode).
double FiveDecimals(double value) { return std::nearbyint(value * 100000.0) / 100000.0; }

// Each class's own choices, for the process.
struct StlState {
  std::shared_ptr<Export3DPrintViewModel> group;
  Unit unit = ExportSTLFormatSettingsViewModel::kDefaultUnit;
  STLOutputFormat format = ExportSTLFormatSettingsViewModel::kDefaultFileFormat;
} gStl;
std::shared_ptr<Export3DPrintViewModel> gThreeMF;
struct ObjState {
  std::shared_ptr<Export3DModelViewModel> group;
  bool includeMeshBodies = ExportOBJFormatSettingsViewModel::kIncludeMeshBodies;
  OBJColorExportMode colors = ExportOBJFormatSettingsViewModel::kDefaultColorExportMode;
} gObj;
std::shared_ptr<ExportARViewModel> gGltf;
std::shared_ptr<ExportARViewModel> gUsdz;

// Takes the pointer by reference because the new group must land in the process's variable. With a
// copy, each call would make another group, and what the page sets would never reach
// ExportOptions.
template <typename Group>
std::shared_ptr<Group> Made(std::shared_ptr<Group>& group) {
  if (!group) group = std::make_shared<Group>();
  return group;
}

// Builds the part that STL and 3MF have in common. FormatSpecific is left to the caller, which
// attaches its own structure afterwards.
std::shared_ptr<MTExportOptions> PrintOptions(ExportFormat format, const Export3DPrintViewModel& group) {
  auto options = std::make_shared<MTExportOptions>(format, "Export");
  options->IncludeHiddenShapes = group.IncludeHiddenItems();
  options->IncludeMeshBodies = group.IncludeMeshBodies();
  options->EachGroupIntoSeparateFile = group.SaveEachFirstLevelItemSeparately();
  return options;
}

}  // namespace

// The second notification does not depend on whether the number changed, so listeners of
// IsCustomResolution are told on every call.
void Export3DPrintViewModel::SetResolution(std::int32_t value) {
  SetProperty(_resolution, value, "Resolution");
  OnPropertyChanged("IsCustomResolution");
}

// NaN is replaced before rounding, since rounding would pass it on unchanged. Other values keep
// five decimals: 0.123456 becomes 12345.6, rounds to 12346 and is stored as 0.12346.
void Export3DPrintViewModel::SetDeviationTolerance(double value) {
  SetProperty(_deviationTolerance, std::isnan(value) ? kDefaultDeviationTolerance : FiveDecimals(value),
              "DeviationTolerance");
}

void Export3DPrintViewModel::SetAngleTolerance(double value) {
  SetProperty(_angleTolerance, std::isnan(value) ? kDefaultAngleTolerance : FiveDecimals(value), "AngleTolerance");
}

// The resolution is held as a plain number, so it may match none of the presets. The result is
// then empty, and the callers keep the tessellation their options structure starts with. The two
// tolerances are passed on for Custom alone; Low and High carry zeros in their place.
std::optional<ModelCore::ExportTessellationResolution> Export3DPrintViewModel::TessellationResolution() const {
  using Preset = ModelCore::ExportTessellationResolutionPresetType;
  switch (static_cast<ResolutionPreset>(_resolution)) {
    case ResolutionPreset::Low: return ModelCore::ExportTessellationResolution{Preset::Low, 0, 0};
    case ResolutionPreset::High: return ModelCore::ExportTessellationResolution{Preset::High, 0, 0};
    case ResolutionPreset::Custom:
      return ModelCore::ExportTessellationResolution{Preset::Custom, _deviationTolerance, _angleTolerance};
  }
  return std::nullopt;
}

std::string ExportSTLFormatSettingsViewModel::UnitComboboxItem::ToString() const {
  switch (Unit) {
    case Unit::Millimeter: return ModelCore::Localization::LocalizedString("Overlay.OrientationCubeMenu.UnitsMenu.Units.millimeter");
    case Unit::Centimeter: return ModelCore::Localization::LocalizedString("Overlay.OrientationCubeMenu.UnitsMenu.Units.centimeter");
    case Unit::Meter: return ModelCore::Localization::LocalizedString("Overlay.OrientationCubeMenu.UnitsMenu.Units.meter");
    case Unit::Inch: return ModelCore::Localization::LocalizedString("Overlay.OrientationCubeMenu.UnitsMenu.Units.inch");
    case Unit::Foot: return ModelCore::Localization::LocalizedString("Overlay.OrientationCubeMenu.UnitsMenu.Units.foot");
  }
  // Reached only by a value outside the cases above, which then shows as its number instead of a
  // blank entry.
  return std::to_string(static_cast<int>(Unit));
}

std::string ExportSTLFormatSettingsViewModel::OutputFormatComboboxItem::ToString() const {
  switch (OutputFormat) {
    case STLOutputFormat::ASCII:
      return ModelCore::Localization::LocalizedString("ImportExport.Export.ExportOptions.ExportOutputFormat.ascii");
    case STLOutputFormat::Binary:
      return ModelCore::Localization::LocalizedString("ImportExport.Export.ExportOptions.ExportOutputFormat.binary");
  }
  return std::to_string(static_cast<int>(OutputFormat));
}

// The selection is matched by value and not by position, so these lists can be reordered without
// changing what is selected or exported.
ExportSTLFormatSettingsViewModel::ExportSTLFormatSettingsViewModel()
    : _units{{Unit::Millimeter}, {Unit::Centimeter}, {Unit::Meter}, {Unit::Inch}, {Unit::Foot}},
      _outputFormats{{STLOutputFormat::Binary}, {STLOutputFormat::ASCII}} {}

std::shared_ptr<Export3DPrintViewModel> ExportSTLFormatSettingsViewModel::GetExport3DPrintViewModel() const {
  return Made(gStl.group);
}

ExportSTLFormatSettingsViewModel::UnitComboboxItem ExportSTLFormatSettingsViewModel::SelectedUnit() const {
  return {gStl.unit};
}

// The value lives in the process's state, but the notification comes from this instance. Another
// open instance returns the new unit when asked, yet is not told of the change.
void ExportSTLFormatSettingsViewModel::SetSelectedUnit(UnitComboboxItem item) {
  SetProperty(gStl.unit, item.Unit, "SelectedUnit");
}

ExportSTLFormatSettingsViewModel::OutputFormatComboboxItem ExportSTLFormatSettingsViewModel::SelectedOutputFormat() const {
  return {gStl.format};
}

void ExportSTLFormatSettingsViewModel::SetSelectedOutputFormat(OutputFormatComboboxItem item) {
  SetProperty(gStl.format, item.OutputFormat, "SelectedOutputFormat");
}

// Makes a new object on each call. The exporter relies on this: it may turn the STL options into
// 3MF ones in place, and the choices kept here must not follow.
std::shared_ptr<MTExportOptions> ExportSTLFormatSettingsViewModel::ExportOptions() const {
  const auto group = GetExport3DPrintViewModel();
  ModelCore::MTSTLExportOptions stl;
  if (auto resolution = group->TessellationResolution()) stl.TessellationResolution = *resolution;
  stl.ExportUnitType = gStl.unit;
  stl.OutputFormat = gStl.format;
  auto options = PrintOptions(ExportFormat::STL, *group);
  options->FormatSpecific = stl;
  return options;
}

// Assigning an empty value runs the member initializers again: millimetres, binary and no group,
// which the next GetExport3DPrintViewModel call makes anew.
void ExportSTLFormatSettingsViewModel::Reset() { gStl = {}; }

std::shared_ptr<Export3DPrintViewModel> ExportThreeMFFormatSettingsViewModel::GetExport3DPrintViewModel() const {
  return Made(gThreeMF);
}

// Same path as STL with a group of its own, so a resolution set for one format does not show up in
// the other. There is no unit or output form to pass on here.
std::shared_ptr<MTExportOptions> ExportThreeMFFormatSettingsViewModel::ExportOptions() const {
  const auto group = GetExport3DPrintViewModel();
  ModelCore::MTThreeMFExportOptions threeMF;
  if (auto resolution = group->TessellationResolution()) threeMF.TessellationResolution = *resolution;
  auto options = PrintOptions(ExportFormat::ThreeMF, *group);
  options->FormatSpecific = threeMF;
  return options;
}

void ExportThreeMFFormatSettingsViewModel::Reset() { gThreeMF.reset(); }

std::shared_ptr<Export3DModelViewModel> ExportOBJFormatSettingsViewModel::GetExport3DModelViewModel() const {
  return Made(gObj.group);
}
bool ExportOBJFormatSettingsViewModel::IncludeMeshBodies() const { return gObj.includeMeshBodies; }
void ExportOBJFormatSettingsViewModel::SetIncludeMeshBodies(bool value) {
  SetProperty(gObj.includeMeshBodies, value, "IncludeMeshBodies");
}
// A yes-or-no view of a mode with more than two values: anything but colours per vertex reads as
// off.
bool ExportOBJFormatSettingsViewModel::IncludeVertexColors() const {
  return gObj.colors == OBJColorExportMode::AsPerVertexColors;
}
void ExportOBJFormatSettingsViewModel::SetIncludeVertexColors(bool value) {
  SetProperty(gObj.colors, value ? OBJColorExportMode::AsPerVertexColors : OBJColorExportMode::None,
              "IncludeVertexColors");
}

std::shared_ptr<MTExportOptions> ExportOBJFormatSettingsViewModel::ExportOptions() const {
  const auto group = GetExport3DModelViewModel();
  auto options = std::make_shared<MTExportOptions>(ExportFormat::OBJ, "Export");
  options->IncludeHiddenShapes = group->IncludeHiddenItems();
  // OBJ keeps this switch in its own state, whereas the printing and augmented reality formats
  // read it from their group.
  options->IncludeMeshBodies = gObj.includeMeshBodies;
  options->EachGroupIntoSeparateFile = group->SaveEachFirstLevelItemSeparately();
  options->FormatSpecific = ModelCore::MTOBJExportOptions{gObj.colors};
  return options;
}

void ExportOBJFormatSettingsViewModel::Reset() { gObj = {}; }

// _group refers to the variable that the derived class passed in, so a group made here is found by
// every instance of that format, and a Reset of that variable is noticed on the next call.
std::shared_ptr<ExportARViewModel> ExportARFormatSettingsViewModel::GetExportARViewModel() const { return Made(_group); }

// Serves both formats: only _format and the group differ between them, and FormatSpecific stays as
// constructed.
std::shared_ptr<MTExportOptions> ExportARFormatSettingsViewModel::ExportOptions() const {
  const auto group = GetExportARViewModel();
  auto options = std::make_shared<MTExportOptions>(_format, "Export");
  options->IncludeHiddenShapes = group->IncludeHiddenItems();
  options->IncludeMeshBodies = group->IncludeMeshBodies();
  options->IncludeVisualizationMaterials = group->IncludeVisualizationMaterials();
  options->EachGroupIntoSeparateFile = group->SaveEachFirstLevelItemSeparately();
  return options;
}

// The base keeps a reference and not a copy, so what is passed must outlive the view model. A
// variable of the process does; a local pointer would not.
ExportGLTFFormatSettingsViewModel::ExportGLTFFormatSettingsViewModel()
    : ExportARFormatSettingsViewModel(ExportFormat::GLTF, gGltf) {}
void ExportGLTFFormatSettingsViewModel::Reset() { gGltf.reset(); }

// A variable separate from glTF's, so a switch changed on one page leaves the other format as it
// was.
ExportUSDZFormatSettingsViewModel::ExportUSDZFormatSettingsViewModel()
    : ExportARFormatSettingsViewModel(ExportFormat::USDZ, gUsdz) {}
void ExportUSDZFormatSettingsViewModel::Reset() { gUsdz.reset(); }

}  // namespace Korvane::ImportExport
