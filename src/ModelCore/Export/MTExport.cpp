/*
 * Answers what the export dialog lists: which formats a group holds, in what order, and their
 * names, file patterns and icons. FormatsOf gives a group's formats in display order, and
 * GetExportFormatsInGroup joins that list with the kFormats rows, localizing names on each call,
 * so a language change shows at the next call. Nothing is cached or shared besides the constant
 * table.
 */
#include "ModelCore/Export/MTExport.h"

#include <vector>
#include <string_view>

#include "ModelCore/Localization.h"

namespace ModelCore {

namespace {

struct FormatRow {
  ExportFormat format;
  std::string_view nameKey;
  std::string_view extension;
  std::string_view icon;
};

// One row per format; a second row for the same format would list it twice. The order here does
// not reach the dialog.
constexpr FormatRow kFormats[] = {
    {ExportFormat::Korva, "Export.Format.Korva.name", "*.korva", "ExportFormats/korva"},
    {ExportFormat::STEP, "Export.Format.STEP.name", "*.step, *.stp", "ExportFormats/step"},
    {ExportFormat::Parasolid, "Export.Format.Parasolid.name", "*.x_t, *.x_b", "ExportFormats/parasolid"},
    {ExportFormat::IGES, "Export.Format.IGES.name", "*.iges, *.igs", "ExportFormats/iges"},
    {ExportFormat::STL, "Export.Format.STL.name", "*.stl", "ExportFormats/stl"},
    {ExportFormat::ThreeMF, "Export.Format.ThreeMF.name", "*.3mf", "ExportFormats/3mf"},
    {ExportFormat::OBJ, "Export.Format.OBJ.name", "*.obj", "ExportFormats/obj"},
    {ExportFormat::DWG, "Export.Format.DWG.name", "*.dwg", "ExportFormats/dwg"},
    {ExportFormat::DXF, "Export.Format.DXF.name", "*.dxf", "ExportFormats/dxf"},
    {ExportFormat::SVG, "Export.Format.SVG.name", "*.svg", "ExportFormats/svg"},
    {ExportFormat::PDF, "Export.Format.PDF.name", "*.pdf", "ExportFormats/pdf"},
    {ExportFormat::PNG, "Export.Format.PNG.name", "*.png", "ExportFormats/png"},
    {ExportFormat::JPEG, "Export.Format.JPEG.name", "*.jpeg, *.jpg", "ExportFormats/jpeg"},
    {ExportFormat::USDZ, "Export.Format.USDZ.name", "*.usdz", "ExportFormats/usdz"},
    {ExportFormat::GLTF, "Export.Format.GLTF.name", "*.glb", "ExportFormats/gltf"},
};

// The first two groups split the fifteen formats into 4 and 11 without overlap, so a new format
// belongs in one of them. The other groups may share formats: DWG is in both Sketch and Drawing.
std::vector<ExportFormat> FormatsOf(ExportFormatGroup group) {
  using F = ExportFormat;
  switch (group) {
    case ExportFormatGroup::AllFormats_Recommended: return {F::Korva, F::STEP, F::STL, F::ThreeMF};
    case ExportFormatGroup::AllFormats_EverythingElse:
      return {F::Parasolid, F::IGES, F::OBJ, F::DWG, F::DXF, F::SVG, F::PDF, F::USDZ, F::GLTF, F::PNG, F::JPEG};
    case ExportFormatGroup::Model3D: return {F::Korva, F::STEP, F::Parasolid, F::IGES};
    case ExportFormatGroup::Print3D: return {F::ThreeMF, F::STL, F::OBJ};
    case ExportFormatGroup::Sketch: return {F::DXF, F::DWG, F::SVG};
    case ExportFormatGroup::Drawing: return {F::PDF, F::DWG, F::DXF};
    case ExportFormatGroup::AR: return {F::USDZ, F::GLTF};
    case ExportFormatGroup::Images: return {F::PNG, F::JPEG};
  }
  // Reached for a number outside the enum; the group is then empty.
  return {};
}

}  // namespace

std::vector<MTExportFormatInfo> MTExport::GetExportFormatsInGroup(ExportFormatGroup group) {
  std::vector<MTExportFormatInfo> infos;
  // The outer loop runs over the group, so its order wins: Print3D gives 3MF, STL, OBJ although
  // the table has STL first. A format without a row is left out silently.
  for (ExportFormat format : FormatsOf(group))
    for (const FormatRow& row : kFormats)
      if (row.format == format)
        infos.push_back({row.format, Localization::LocalizedString(row.nameKey), std::string(row.extension),
                         MTTintedIcon{std::string(row.icon), IconStyle::BaseOnly, std::nullopt, {}}});
  return infos;
}

std::string MTExport::GetLocalizedExportFormatGroup(ExportFormatGroup group) {
  switch (group) {
    case ExportFormatGroup::AllFormats_Recommended: return Localization::LocalizedString("Export.Group.recommended");
    case ExportFormatGroup::AllFormats_EverythingElse: return Localization::LocalizedString("Export.Group.everythingElse");
    case ExportFormatGroup::Model3D: return Localization::LocalizedString("Export.Group.model3D");
    case ExportFormatGroup::Print3D: return Localization::LocalizedString("Export.Group.print3D");
    case ExportFormatGroup::Sketch: return Localization::LocalizedString("Export.Group.sketch");
    case ExportFormatGroup::Drawing: return Localization::LocalizedString("Export.Group.drawing");
    case ExportFormatGroup::AR: return Localization::LocalizedString("Export.Group.ar");
    case ExportFormatGroup::Images: return Localization::LocalizedString("Export.Group.images");
  }
  // A number outside the enum gets an empty title.
  return {};
}

}  // namespace ModelCore
