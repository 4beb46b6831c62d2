/*
 * Turns the choices made on the DWG and DXF export pages into an MTExportOptions. A page lives for
 * one visit, while the settings behind it sit in a process-wide pointer per format, filled on
 * first use and emptied by Reset. Building a page writes its tab into those settings, and the tab
 * together with the object type decides whether sketches or a drawing are exported. ExportOptions
 * then joins two halves: SketchOptions fills the format-specific part, and OptionsWith wraps it
 * with the general switches.
 */
#include "AppLogic/ImportExport/ExportAutodeskFormatSettingsViewModels.h"

#include "ModelCore/Localization.h"

namespace Korvane::ImportExport {

using ModelCore::DXFOutputFormat;
using ModelCore::ExportFormat;
using ModelCore::MTExportOptions;

namespace {

// Each format's shared options and DXF's output form, for the process.
std::shared_ptr<ExportAutodeskFormatSettingsViewModel> gDwg;
// Pages hold a reference to this pointer rather than a copy, so emptying it also reaches a page
// that is still open: its next read makes fresh settings.
std::shared_ptr<ExportAutodeskFormatSettingsViewModel> gDxf;
// Kept apart from gDxf, whose class also serves DWG and has no field for it, so Reset has to
// restore both.
DXFOutputFormat gDxfOutputFormat = ExportDXFFormatSettingsViewModel::kDefaultOutputFormat;

std::string Localized(const char* key) { return ModelCore::Localization::LocalizedString(key); }

}  // namespace

std::string ExportAutodeskFormatSettingsViewModel::ObjectTypeListBoxItem::ToString() const {
  switch (Type) {
    case ObjectType::Sketches: return Localized("Export.AllFormats.AutodeskFormats.TypeCombobox.Sketches.Win");
    case ObjectType::Drawings: return Localized("Export.AllFormats.AutodeskFormats.TypeCombobox.Drawings.Win");
  }
  // Reached only by a value outside the enum, which is shown as its number: 5 gives "5".
  return std::to_string(static_cast<int>(Type));
}

ExportAutodeskFormatSettingsViewModel::ExportAutodeskFormatSettingsViewModel()
    : _typeListBoxItems{{ObjectType::Sketches}, {ObjectType::Drawings}} {}

// Listeners are told on each call, without comparing the old and new preferences.
void ExportAutodeskFormatSettingsViewModel::SetCurrentFormatPreferences(FormatPreferences preferences) {
  _formatPreferences = preferences;
  OnPropertyChanged("CurrentFormatPreferences");
}

void ExportAutodeskFormatSettingsViewModel::SetSelectedObjectType(ObjectTypeListBoxItem item) {
  // Picking the current type again ends here, so nothing is announced without a change.
  if (!SetProperty(_selectedObjectType, item.Type, "SelectedObjectType")) return;
  OnPropertyChanged("IsSketchExportSelected");
  OnPropertyChanged("IsDrawingExportSelected");
  // Raised after the new type is stored, because the pages answer it by announcing
  // IsExportEnabled, whose value is worked out from that type.
  OnIsDrawingExportSelectedChanged();
}

// The object type counts only on AllFormatsTab. On SketchTab this is true even if Drawings was
// picked earlier, and on a tab such as Model3DTab both this and IsDrawingExportSelected are false.
bool ExportAutodeskFormatSettingsViewModel::IsSketchExportSelected() const {
  return _selectedExportDialogTab == ExportDialogTab::SketchTab ||
         (_selectedExportDialogTab == ExportDialogTab::AllFormatsTab && _selectedObjectType == ObjectType::Sketches);
}

bool ExportAutodeskFormatSettingsViewModel::IsDrawingExportSelected() const {
  return _selectedExportDialogTab == ExportDialogTab::DrawingTab ||
         (_selectedExportDialogTab == ExportDialogTab::AllFormatsTab && _selectedObjectType == ObjectType::Drawings);
}

ExportAutodeskFormatViewModelBase::ExportAutodeskFormatViewModelBase(
    ExportFormat format, std::shared_ptr<ExportAutodeskFormatSettingsViewModel>& shared, ExportDialogTab tab)
    : _format(format), _shared(shared) {
  // The settings outlive the page, so the tab left by the previous page has to be overwritten.
  // Otherwise a page opened from SketchTab could still act as if it were on DrawingTab.
  AutodeskViewModel()->SetSelectedExportDialogTab(tab);
  // The lambda captures this page, while the event belongs to settings that live longer; Dispose
  // ends the subscription.
  _drawingExportChanged = AutodeskViewModel()->OnIsDrawingExportSelectedChanged.Subscribe([this] {
    OnPropertyChanged("IsExportEnabled");
  });
}

std::shared_ptr<ExportAutodeskFormatSettingsViewModel> ExportAutodeskFormatViewModelBase::AutodeskViewModel() const {
  // Allowed in a const method because _shared is a reference: the pointer it names is not part of
  // the page's own const state.
  if (!_shared) _shared = std::make_shared<ExportAutodeskFormatSettingsViewModel>();
  return _shared;
}

// Sketches never hold export back. A drawing needs both a chooser, which may arrive after the page
// is built, and at least one drawing to choose.
bool ExportAutodeskFormatViewModelBase::IsExportEnabled() const {
  if (!AutodeskViewModel()->IsDrawingExportSelected()) return true;
  return _drawingViewModel && _drawingViewModel->HasDrawingCreated();
}

void ExportAutodeskFormatViewModelBase::SetDrawingViewModel(std::shared_ptr<ExportDrawingViewModel> value) {
  // The Export button follows the drawings as they arrive.
  if (SetProperty(_drawingViewModel, std::move(value), "DrawingViewModel")) OnPropertyChanged("IsExportEnabled");
}

std::string ExportAutodeskFormatViewModelBase::DescriptionText() const {
  const bool dwg = _format == ExportFormat::DWG;
  switch (AutodeskViewModel()->SelectedExportDialogTab()) {
    case ExportDialogTab::AllFormatsTab:
      return Localized(dwg ? "Export.Dwg.Description.AllFormatsTab.Win" : "Export.Dxf.Description.AllFormatsTab.Win");
    case ExportDialogTab::SketchTab:
      return Localized(dwg ? "Export.Dwg.Description.SketchTab.Win" : "Export.Dxf.Description.SketchTab.Win");
    case ExportDialogTab::DrawingTab:
      return Localized(dwg ? "Export.Dwg.Description.DrawingTab.Win" : "Export.Dxf.Description.DrawingTab.Win");
    default: return {};
  }
}

// The body sits in this source file, so only the two ExportOptions methods below can instantiate
// it. Options must have the four fields assigned here.
template <typename Options>
Options ExportAutodeskFormatViewModelBase::SketchOptions() const {
  const auto shared = AutodeskViewModel();
  const FormatPreferences& preferences = shared->CurrentFormatPreferences();
  Options options;
  options.ExportUnitType = preferences.CurrentUnit;
  // An empty optional leaves the value that Options was constructed with; the same goes for the
  // degree format.
  if (auto format = preferences.GetDrawingImperialLengthFormat()) options.ImperialLengthFormat = *format;
  if (auto format = preferences.GetDrawingDegreeFormat()) options.DegreeFormat = *format;
  options.IncludeAnnotations = shared->IncludeDimensions();
  return options;
}

std::shared_ptr<MTExportOptions> ExportAutodeskFormatViewModelBase::OptionsWith(ModelCore::MTFormatSpecificExportOptions specific) const {
  const auto shared = AutodeskViewModel();
  auto options = std::make_shared<MTExportOptions>(_format, "Export");
  options->IncludeHiddenShapes = shared->IncludeHiddenSketches();
  options->EachGroupIntoSeparateFile = shared->SaveEachSketchPlaneSeparately();
  options->FormatSpecific = std::move(specific);
  return options;
}

ExportDWGFormatSettingsViewModel::ExportDWGFormatSettingsViewModel(ExportDialogTab tab)
    : ExportAutodeskFormatViewModelBase(ExportFormat::DWG, gDwg, tab) {}

std::shared_ptr<MTExportOptions> ExportDWGFormatSettingsViewModel::ExportOptions() const {
  return OptionsWith(SketchOptions<ModelCore::MTDWGExportOptions>());
}

void ExportDWGFormatSettingsViewModel::Reset() { gDwg.reset(); }

std::string ExportDXFFormatSettingsViewModel::OutputFormatComboboxItem::ToString() const {
  switch (OutputFormat) {
    case DXFOutputFormat::Binary: return Localized("ImportExport.Export.ExportOptions.ExportOutputFormat.binary");
    case DXFOutputFormat::Text: return Localized("ImportExport.Export.ExportOptions.ExportOutputFormat.ascii");
  }
  return std::to_string(static_cast<int>(OutputFormat));
}

ExportDXFFormatSettingsViewModel::ExportDXFFormatSettingsViewModel(ExportDialogTab tab)
    : ExportAutodeskFormatViewModelBase(ExportFormat::DXF, gDxf, tab),
      _outputFormats{{DXFOutputFormat::Binary}, {DXFOutputFormat::Text}} {}

ExportDXFFormatSettingsViewModel::OutputFormatComboboxItem ExportDXFFormatSettingsViewModel::SelectedOutputFormat() const {
  return {gDxfOutputFormat};
}

void ExportDXFFormatSettingsViewModel::SetSelectedOutputFormat(OutputFormatComboboxItem item) {
  // Writes the process-wide value, so the next DXF page starts from it, but only this page's
  // listeners are told.
  SetProperty(gDxfOutputFormat, item.OutputFormat, "SelectedOutputFormat");
}

std::shared_ptr<MTExportOptions> ExportDXFFormatSettingsViewModel::ExportOptions() const {
  auto dxf = SketchOptions<ModelCore::MTDXFExportOptions>();
  // The one DXF choice that SketchOptions does not fill in.
  dxf.OutputFormat = gDxfOutputFormat;
  return OptionsWith(dxf);
}

void ExportDXFFormatSettingsViewModel::Reset() {
  gDxf.reset();
  gDxfOutputFormat = kDefaultOutputFormat;
}

}  // namespace Korvane::ImportExport
