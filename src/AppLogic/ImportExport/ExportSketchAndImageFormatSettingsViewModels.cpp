/*
 * Builds the export options of the design file, PDF and SVG, and supplies the texts and picture of
 * their pages and of the image pages. SVG alone has choices to keep: they live in one structure
 * for the process, its setters bring numbers into range before storing them, and ExportOptions
 * joins them with the design's unit preferences. The other options carry little more than their
 * format.
 */
#include "AppLogic/ImportExport/ExportSketchAndImageFormatSettingsViewModels.h"

#include <algorithm>
#include <cmath>

#include "AppLogic/Foundation/AssetsHelper.h"
#include "ModelCore/Localization.h"

namespace Korvane::ImportExport {

using ModelCore::ExportFormat;
using ModelCore::MTExportOptions;

namespace {

// SVG's choices, for the process.
struct SvgState {
  bool joinSegments = ExportSVGFormatSettingsViewModel::kDefaultJoinSegments;
  bool includeHiddenSketches = false;
  double dpi = ExportSVGFormatSettingsViewModel::kDefaultDPI;
  double resolution = ExportSVGFormatSettingsViewModel::kDefaultResolution;
  // Empty until the dialog sets it, and again after Reset, which clears it along with the user's
  // choices.
  std::optional<FormatPreferences> preferences;
} gSvg;

// A whole number within 1 to 10,000, halves to even; NaN is the default.
double WholeWithin(double value, double fallback) {
  // NaN compares false with both bounds, so clamp would let it through. Other values are rounded
  // first and limited second: 96.5 gives 96, 0.4 rounds to 0 and is raised to 1, and 20,000 comes
  // down to 10,000.
  if (std::isnan(value)) return fallback;
  return std::clamp(std::nearbyint(value), 1.0, 10000.0);
}

}  // namespace

std::shared_ptr<MTExportOptions> ExportKorvaFormatSettingsViewModel::ExportOptions() const {
  return std::make_shared<MTExportOptions>(ExportFormat::Korva, "Export");
}

// The options do not say which drawing to export. The exporter gets that from the dialog
// separately and passes both on to its drawing export.
std::shared_ptr<MTExportOptions> ExportPDFFormatSettingsViewModel::ExportOptions() const {
  return std::make_shared<MTExportOptions>(ExportFormat::PDF, "Export");
}

std::string ExportKorvaFormatSettingsViewModel::KorvaImageUri() const {
  return Foundation::AssetsHelper::ToUri("korva-page_base");
}

std::string ExportImageSettingsViewModel::GetTitleText(ImageType type) {
  switch (type) {
    case ImageType::PNG: return ModelCore::Localization::LocalizedString("Export.PNG.title");
    case ImageType::JPEG: return ModelCore::Localization::LocalizedString("Export.JPEG.title.Win");
  }
  return {};
}

std::string ExportImageSettingsViewModel::GetDescriptionText(ImageType type) {
  switch (type) {
    case ImageType::PNG: return ModelCore::Localization::LocalizedString("Export.PNG.description");
    case ImageType::JPEG: return ModelCore::Localization::LocalizedString("Export.JPEG.description.Win");
  }
  return {};
}

bool ExportSVGFormatSettingsViewModel::JoinSegments() const { return gSvg.joinSegments; }
void ExportSVGFormatSettingsViewModel::SetJoinSegments(bool value) { SetProperty(gSvg.joinSegments, value, "JoinSegments"); }
bool ExportSVGFormatSettingsViewModel::IncludeHiddenSketches() const { return gSvg.includeHiddenSketches; }
void ExportSVGFormatSettingsViewModel::SetIncludeHiddenSketches(bool value) {
  SetProperty(gSvg.includeHiddenSketches, value, "IncludeHiddenSketches");
}
double ExportSVGFormatSettingsViewModel::DPI() const { return gSvg.dpi; }
void ExportSVGFormatSettingsViewModel::SetDPI(double value) { SetProperty(gSvg.dpi, WholeWithin(value, kDefaultDPI), "DPI"); }
double ExportSVGFormatSettingsViewModel::Resolution() const { return gSvg.resolution; }
void ExportSVGFormatSettingsViewModel::SetResolution(double value) {
  SetProperty(gSvg.resolution, WholeWithin(value, kDefaultResolution), "Resolution");
}
const std::optional<FormatPreferences>& ExportSVGFormatSettingsViewModel::CurrentFormatPreferences() const {
  return gSvg.preferences;
}
// Notifies on every call without comparing old and new, unlike the setters above that go through
// SetProperty.
void ExportSVGFormatSettingsViewModel::SetCurrentFormatPreferences(std::optional<FormatPreferences> value) {
  gSvg.preferences = std::move(value);
  OnPropertyChanged("CurrentFormatPreferences");
}

std::shared_ptr<MTExportOptions> ExportSVGFormatSettingsViewModel::ExportOptions() const {
  // The dialog gives the design's preferences before the page shows; a millimetre design's
  // defaults stand in should it not have.
  const FormatPreferences preferences = gSvg.preferences.value_or(FormatPreferences{});
  ModelCore::MTSVGExportOptions svg;
  svg.ExportUnitType = preferences.CurrentUnit;
  // A preference without an imperial length format or a degree format gives none here, and the
  // structure then keeps its initial value.
  if (auto format = preferences.GetDrawingImperialLengthFormat()) svg.ImperialLengthFormat = *format;
  if (auto format = preferences.GetDrawingDegreeFormat()) svg.DegreeFormat = *format;
  svg.JoinSegments = gSvg.joinSegments;
  svg.DPI = gSvg.dpi;
  svg.Resolution = gSvg.resolution;
  auto options = std::make_shared<MTExportOptions>(ExportFormat::SVG, "Export");
  // SVG is made from sketches, so the general switch for hidden shapes carries the choice about
  // hidden sketches.
  options->IncludeHiddenShapes = gSvg.includeHiddenSketches;
  options->FormatSpecific = svg;
  return options;
}

void ExportSVGFormatSettingsViewModel::Reset() { gSvg = {}; }

}  // namespace Korvane::ImportExport
