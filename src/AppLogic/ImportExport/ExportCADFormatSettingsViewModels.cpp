#include "AppLogic/ImportExport/ExportCADFormatSettingsViewModels.h"

#include "ModelCore/Localization.h"

namespace Korvane::ImportExport {

using ModelCore::MTExportOptions;
using ModelCore::STEPFileFormat;
using ModelCore::XTOutputFormat;

namespace {

// Each class's own choices, for the process.
struct STEPState {
  std::shared_ptr<Export3DModelViewModel> group;
  STEPFileFormat format = ExportSTEPFormatSettingsViewModel::kDefaultFileFormat;
} gStep;
struct ParasolidState {
  std::shared_ptr<Export3DModelViewModel> group;
  XTOutputFormat format = ExportParasolidFormatSettingsViewModel::kDeafultOutputFormat;
} gParasolid;
std::shared_ptr<Export3DModelViewModel> gIges;

std::shared_ptr<Export3DModelViewModel> GroupOf(std::shared_ptr<Export3DModelViewModel>& group) {
  if (!group) group = std::make_shared<Export3DModelViewModel>();
  return group;
}

std::shared_ptr<MTExportOptions> OptionsWithSwitches(ModelCore::ExportFormat format, const Export3DModelViewModel& group) {
  auto options = std::make_shared<MTExportOptions>(format, "Export");
  options->IncludeHiddenShapes = group.IncludeHiddenItems();
  options->EachGroupIntoSeparateFile = group.SaveEachFirstLevelItemSeparately();
  return options;
}

}  // namespace

std::string ExportSTEPFormatSettingsViewModel::OutputFormatComboboxItem::ToString() const {
  switch (OutputFormat) {
    case STEPFileFormat::AP203: return "AP203";
    case STEPFileFormat::AP214: return "AP214";
    case STEPFileFormat::AP242: return "AP242";
  }
  return std::to_string(static_cast<int>(OutputFormat));
}

ExportSTEPFormatSettingsViewModel::ExportSTEPFormatSettingsViewModel()
    : _items{{STEPFileFormat::AP203}, {STEPFileFormat::AP214}, {STEPFileFormat::AP242}} {}
std::shared_ptr<Export3DModelViewModel> ExportSTEPFormatSettingsViewModel::GetExport3DModelViewModel() const {
  return GroupOf(gStep.group);
}
ExportSTEPFormatSettingsViewModel::OutputFormatComboboxItem ExportSTEPFormatSettingsViewModel::SelectedOutputFormat() const {
  return {gStep.format};
}
void ExportSTEPFormatSettingsViewModel::SetSelectedOutputFormat(OutputFormatComboboxItem item) {
  SetProperty(gStep.format, item.OutputFormat, "SelectedOutputFormat");
}
std::shared_ptr<MTExportOptions> ExportSTEPFormatSettingsViewModel::ExportOptions() const {
  auto options = OptionsWithSwitches(ModelCore::ExportFormat::STEP, *GetExport3DModelViewModel());
  options->FormatSpecific = ModelCore::MTSTEPExportOptions{gStep.format};
  return options;
}
void ExportSTEPFormatSettingsViewModel::Reset() { gStep = {}; }

std::string ExportParasolidFormatSettingsViewModel::OutputFormatComboboxItem::ToString() const {
  switch (OutputFormat) {
    case XTOutputFormat::Text:
      return ModelCore::Localization::LocalizedString("ImportExport.Export.ExportOptions.ExportOutputFormat.ascii");
    case XTOutputFormat::Binary:
      return ModelCore::Localization::LocalizedString("ImportExport.Export.ExportOptions.ExportOutputFormat.binary");
  }
  return std::to_string(static_cast<int>(OutputFormat));
}

ExportParasolidFormatSettingsViewModel::ExportParasolidFormatSettingsViewModel()
    : _items{{XTOutputFormat::Text}, {XTOutputFormat::Binary}} {}
std::shared_ptr<Export3DModelViewModel> ExportParasolidFormatSettingsViewModel::GetExport3DModelViewModel() const {
  return GroupOf(gParasolid.group);
}
ExportParasolidFormatSettingsViewModel::OutputFormatComboboxItem
ExportParasolidFormatSettingsViewModel::SelectedOutputFormat() const {
  return {gParasolid.format};
}
void ExportParasolidFormatSettingsViewModel::SetSelectedOutputFormat(OutputFormatComboboxItem item) {
  SetProperty(gParasolid.format, item.OutputFormat, "SelectedOutputFormat");
}
std::shared_ptr<MTExportOptions> ExportParasolidFormatSettingsViewModel::ExportOptions() const {
  auto options = OptionsWithSwitches(ModelCore::ExportFormat::Parasolid, *GetExport3DModelViewModel());
  options->FormatSpecific = ModelCore::MTXTExportOptions{gParasolid.format};
  return options;
}
void ExportParasolidFormatSettingsViewModel::Reset() { gParasolid = {}; }

std::shared_ptr<Export3DModelViewModel> ExportIGESFormatSettingsViewModel::GetExport3DModelViewModel() const {
  return GroupOf(gIges);
}
std::shared_ptr<MTExportOptions> ExportIGESFormatSettingsViewModel::ExportOptions() const {
  return OptionsWithSwitches(ModelCore::ExportFormat::IGES, *GetExport3DModelViewModel());
}
void ExportIGESFormatSettingsViewModel::Reset() { gIges.reset(); }

}  // namespace Korvane::ImportExport
