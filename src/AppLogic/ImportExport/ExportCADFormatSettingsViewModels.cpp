/*
 * Builds the export options for STEP, Parasolid and IGES from choices that outlast the pages
 * showing them. STEP and Parasolid each bind the common template to one process-wide State,
 * holding the model switches and the file's form; IGES has no form to choose and keeps only the
 * switches. Each ExportOptions copies the switches through OptionsWithSwitches, then STEP and
 * Parasolid add their form.
 */
#include "AppLogic/ImportExport/ExportCADFormatSettingsViewModels.h"

#include "ModelCore/Localization.h"

namespace Korvane::ImportExport {

using ModelCore::MTExportOptions;
using ModelCore::STEPFileFormat;
using ModelCore::XTOutputFormat;

namespace {

// Each class's own choices, for the process.
ExportSTEPFormatSettingsViewModel::State gStep{{}, ExportSTEPFormatSettingsViewModel::kDefaultFileFormat};
// The switches start as null and are made by the first GetExport3DModelViewModel call, so readers
// should go through that getter and not the field.
ExportParasolidFormatSettingsViewModel::State gParasolid{{}, ExportParasolidFormatSettingsViewModel::kDeafultOutputFormat};
std::shared_ptr<Export3DModelViewModel> gIges;

// Takes a reference because the getters that supply the group create it when absent, so it is
// never null here.
std::shared_ptr<MTExportOptions> OptionsWithSwitches(ModelCore::ExportFormat format, const Export3DModelViewModel& group) {
  auto options = std::make_shared<MTExportOptions>(format, "Export");
  options->IncludeHiddenShapes = group.IncludeHiddenItems();
  options->EachGroupIntoSeparateFile = group.SaveEachFirstLevelItemSeparately();
  return options;
}

}  // namespace

// The template only declares ToString, so a further TFormat needs its own specialization like
// these two.
template <>
std::string OutputFormatSettingsViewModel<STEPFileFormat>::OutputFormatComboboxItem::ToString() const {
  switch (OutputFormat) {
    case STEPFileFormat::AP203: return "AP203";
    case STEPFileFormat::AP214: return "AP214";
    case STEPFileFormat::AP242: return "AP242";
  }
  return std::to_string(static_cast<int>(OutputFormat));
}

template <>
std::string OutputFormatSettingsViewModel<XTOutputFormat>::OutputFormatComboboxItem::ToString() const {
  switch (OutputFormat) {
    case XTOutputFormat::Text:
      return ModelCore::Localization::LocalizedString("ImportExport.Export.ExportOptions.ExportOutputFormat.ascii");
    case XTOutputFormat::Binary:
      return ModelCore::Localization::LocalizedString("ImportExport.Export.ExportOptions.ExportOutputFormat.binary");
  }
  return std::to_string(static_cast<int>(OutputFormat));
}

// The base keeps a reference to gStep, so two STEP pages read and write the same choices. The list
// order here is the order the items are offered in.
ExportSTEPFormatSettingsViewModel::ExportSTEPFormatSettingsViewModel()
    : OutputFormatSettingsViewModel(gStep, {{STEPFileFormat::AP203}, {STEPFileFormat::AP214}, {STEPFileFormat::AP242}}) {}
std::shared_ptr<MTExportOptions> ExportSTEPFormatSettingsViewModel::ExportOptions() const {
  auto options = OptionsWithSwitches(ModelCore::ExportFormat::STEP, *GetExport3DModelViewModel());
  options->FormatSpecific = ModelCore::MTSTEPExportOptions{_state.format};
  return options;
}
// Assigned in place, so a page still open reads AP214 at once and gets new switches on its next
// read. No property change is announced.
void ExportSTEPFormatSettingsViewModel::Reset() { gStep = {{}, kDefaultFileFormat}; }

ExportParasolidFormatSettingsViewModel::ExportParasolidFormatSettingsViewModel()
    : OutputFormatSettingsViewModel(gParasolid, {{XTOutputFormat::Text}, {XTOutputFormat::Binary}}) {}
std::shared_ptr<MTExportOptions> ExportParasolidFormatSettingsViewModel::ExportOptions() const {
  auto options = OptionsWithSwitches(ModelCore::ExportFormat::Parasolid, *GetExport3DModelViewModel());
  options->FormatSpecific = ModelCore::MTXTExportOptions{_state.format};
  return options;
}
void ExportParasolidFormatSettingsViewModel::Reset() { gParasolid = {{}, kDeafultOutputFormat}; }

std::shared_ptr<Export3DModelViewModel> ExportIGESFormatSettingsViewModel::GetExport3DModelViewModel() const {
  if (!gIges) gIges = std::make_shared<Export3DModelViewModel>();
  return gIges;
}
std::shared_ptr<MTExportOptions> ExportIGESFormatSettingsViewModel::ExportOptions() const {
  // FormatSpecific keeps its initial value, as IGES adds nothing beyond the two switches.
  return OptionsWithSwitches(ModelCore::ExportFormat::IGES, *GetExport3DModelViewModel());
}
void ExportIGESFormatSettingsViewModel::Reset() { gIges.reset(); }

}  // namespace Korvane::ImportExport
