/*
 * Runs the export dialog: lists formats per tab, builds the settings page of the chosen format and
 * hands out its options. The tab and format live in process-wide variables, while the page, the
 * design's unit formats and the callbacks belong to one dialog. Choosing a format looks up its
 * factory, passes it the current tab and gives the design's formats to the pages that draw with
 * them. The tab therefore has to be set before the format. Questions about options and drawings
 * are answered from the current page, so they have no answer until one exists.
 */
#include "AppLogic/ImportExport/ExportDialogViewModel.h"

#include <algorithm>
#include <map>

#include "AppLogic/ImportExport/ExportAutodeskFormatSettingsViewModels.h"
#include "AppLogic/ImportExport/ExportCADFormatSettingsViewModels.h"
#include "AppLogic/ImportExport/ExportMeshFormatSettingsViewModels.h"
#include "AppLogic/ImportExport/ExportSketchAndImageFormatSettingsViewModels.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "ModelCore/Localization.h"

namespace Korvane::ImportExport {

using ModelCore::ExportFormat;
using ModelCore::ExportFormatGroup;
using ModelCore::Localization;

namespace {

// Shared by successive dialogs. SetSelectedTab changes it with a notification, Reset without one.
ExportDialogTab gSelectedTab = ExportDialogViewModel::kDefaultTab;
std::shared_ptr<ExportFormatInfo> gSelectedFormatInfo;

// A function-local static is built on the first call, so RegisterFormatViewModel can be used even
// while other globals are still being initialized. Only DWG and DXF use the tab argument, since
// their pages can export either sketches or drawings.
std::map<ExportFormat, ExportDialogViewModel::FormatViewModelFactory>& Factories() {
  static std::map<ExportFormat, ExportDialogViewModel::FormatViewModelFactory> factories{
      {ExportFormat::STEP, [](ExportDialogTab) { return std::make_shared<ExportSTEPFormatSettingsViewModel>(); }},
      {ExportFormat::Parasolid, [](ExportDialogTab) { return std::make_shared<ExportParasolidFormatSettingsViewModel>(); }},
      {ExportFormat::IGES, [](ExportDialogTab) { return std::make_shared<ExportIGESFormatSettingsViewModel>(); }},
      {ExportFormat::STL, [](ExportDialogTab) { return std::make_shared<ExportSTLFormatSettingsViewModel>(); }},
      {ExportFormat::ThreeMF, [](ExportDialogTab) { return std::make_shared<ExportThreeMFFormatSettingsViewModel>(); }},
      {ExportFormat::OBJ, [](ExportDialogTab) { return std::make_shared<ExportOBJFormatSettingsViewModel>(); }},
      {ExportFormat::GLTF, [](ExportDialogTab) { return std::make_shared<ExportGLTFFormatSettingsViewModel>(); }},
      {ExportFormat::USDZ, [](ExportDialogTab) { return std::make_shared<ExportUSDZFormatSettingsViewModel>(); }},
      {ExportFormat::Korva, [](ExportDialogTab) { return std::make_shared<ExportKorvaFormatSettingsViewModel>(); }},
      {ExportFormat::DWG, [](ExportDialogTab tab) { return std::make_shared<ExportDWGFormatSettingsViewModel>(tab); }},
      {ExportFormat::DXF, [](ExportDialogTab tab) { return std::make_shared<ExportDXFFormatSettingsViewModel>(tab); }},
      {ExportFormat::SVG, [](ExportDialogTab) { return std::make_shared<ExportSVGFormatSettingsViewModel>(); }},
      {ExportFormat::PDF, [](ExportDialogTab) { return std::make_shared<ExportPDFFormatSettingsViewModel>(); }},
      {ExportFormat::PNG,
       [](ExportDialogTab) { return std::make_shared<ExportImageSettingsViewModel>(ExportImageSettingsViewModel::ImageType::PNG); }},
      {ExportFormat::JPEG,
       [](ExportDialogTab) { return std::make_shared<ExportImageSettingsViewModel>(ExportImageSettingsViewModel::ImageType::JPEG); }},
  };
  return factories;
}

constexpr const char* TitleKey(ExportDialogTab tab) {
  switch (tab) {
    case ExportDialogTab::AllFormatsTab: return "Export.AllFormats.title.Win";
    case ExportDialogTab::Model3DTab: return "Export.3DModel.title";
    case ExportDialogTab::Print3DTab: return "Export.3DPrint.title";
    case ExportDialogTab::SketchTab: return "Export.Sketch.title";
    case ExportDialogTab::DrawingTab: return "Export.Drawing.title";
    case ExportDialogTab::ARTab: return "Export.AR.title";
    case ExportDialogTab::ImageTab: return "Export.Image.title";
  }
  // Only a value outside the enum gets here; a new tab needs its own case above.
  return "";
}

// The header text is filled only for the two groups that share AllFormatsTab. Other groups stand
// alone on their tab and keep it empty, which shows no header.
ExportDialogTabGroupInfo GroupInfo(ExportFormatGroup group) {
  ExportDialogTabGroupInfo info;
  if (group == ExportFormatGroup::AllFormats_Recommended || group == ExportFormatGroup::AllFormats_EverythingElse)
    info.ExportFormatGroup = ModelCore::MTExport::GetLocalizedExportFormatGroup(group);
  const bool gltf = Preferences::UserPreferences::GltfExportEnabled();
  const bool usdz = Preferences::UserPreferences::UsdzExportEnabled();
  for (const auto& format : ModelCore::MTExport::GetExportFormatsInGroup(group)) {
    // The preferences are read on each call, so a format switched on or off shows up the next time
    // the groups are fetched. The remaining formats keep their order.
    if ((format.Format == ExportFormat::GLTF && !gltf) || (format.Format == ExportFormat::USDZ && !usdz)) continue;
    // New info objects are made each time, so two calls give different pointers for the same
    // format; compare by Format() to match them.
    info.ExportFormats.push_back(std::make_shared<ExportFormatInfo>(format));
  }
  return info;
}

}  // namespace

std::string ExportDialogMenuItem::Name() const { return Localization::LocalizedString(TitleKey(_tab)); }

ExportDialogViewModel::ExportDialogViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                                             DoneCallbackType doneCallback)
    : _modelEditor(std::move(modelEditor)), _doneCallback(std::move(doneCallback)) {
  const bool ar = Preferences::UserPreferences::GltfExportEnabled() || Preferences::UserPreferences::UsdzExportEnabled();
  // Relies on the enum running from 0 without gaps and ending at ImageTab; a tab added after it
  // would get no menu item. When both AR formats are off, ARTab is skipped and six items remain,
  // so ImageTab (6) sits at index 5. Read the tab from the item, not from its position.
  for (int tab = 0; tab <= static_cast<int>(ExportDialogTab::ImageTab); ++tab)
    if (ar || static_cast<ExportDialogTab>(tab) != ExportDialogTab::ARTab)
      _menuItems.emplace_back(static_cast<ExportDialogTab>(tab));
  // Without an editor the preferences keep their initial values. They are copied once, so a unit
  // changed in the design later does not reach this dialog.
  if (_modelEditor) {
    _currentFormatPreferences.CurrentDegreeFormat = _modelEditor->GetDegreeFormat();
    _currentFormatPreferences.CurrentImperialFormat = _modelEditor->GetImperialFormat();
    _currentFormatPreferences.CurrentUnit = _modelEditor->GetWorkspaceUnit();
  }
}

std::vector<ExportDialogTabGroupInfo> ExportDialogViewModel::GetExportDialogTabGroups(ExportDialogTab tab) {
  switch (tab) {
    case ExportDialogTab::AllFormatsTab:
      return {GroupInfo(ExportFormatGroup::AllFormats_Recommended), GroupInfo(ExportFormatGroup::AllFormats_EverythingElse)};
    case ExportDialogTab::Model3DTab: return {GroupInfo(ExportFormatGroup::Model3D)};
    case ExportDialogTab::Print3DTab: return {GroupInfo(ExportFormatGroup::Print3D)};
    case ExportDialogTab::SketchTab: return {GroupInfo(ExportFormatGroup::Sketch)};
    case ExportDialogTab::DrawingTab: return {GroupInfo(ExportFormatGroup::Drawing)};
    case ExportDialogTab::ARTab: return {GroupInfo(ExportFormatGroup::AR)};
    case ExportDialogTab::ImageTab: return {GroupInfo(ExportFormatGroup::Images)};
  }
  return {};
}

ExportDialogTab ExportDialogViewModel::SelectedTab() const { return gSelectedTab; }
// Only stores and announces the tab. The current page stays as it was built until
// SetSelectedFormat runs again.
void ExportDialogViewModel::SetSelectedTab(ExportDialogTab tab) { SetProperty(gSelectedTab, tab, "SelectedTab"); }
std::shared_ptr<ExportFormatInfo> ExportDialogViewModel::SelectedFormatInfo() const { return gSelectedFormatInfo; }

// Builds a new page on every call with a non-null info, even for the format already chosen. A
// format without a factory leaves no page, and ExportOptions then returns null.
void ExportDialogViewModel::SetSelectedFormat(std::shared_ptr<ExportFormatInfo> info) {
  if (!info) return;
  // Announced before the page is replaced, so a listener that reads SelectedFormatViewModel at
  // this moment still gets the previous page.
  SetProperty(gSelectedFormatInfo, info, "SelectedFormatInfo");
  // The old page may still be held elsewhere. For DWG and DXF, Dispose cuts its subscription to
  // the shared settings, so it stops reacting to changes made through the new page.
  if (_selectedFormatViewModel) _selectedFormatViewModel->Dispose();
  const auto& factories = Factories();
  const auto found = factories.find(info->Format());
  auto viewModel = found == factories.end() ? std::shared_ptr<IExportFormatViewModel>() : found->second(gSelectedTab);
  // SVG, DWG and DXF draw in the design's unit and number formats.
  if (auto svg = std::dynamic_pointer_cast<ExportSVGFormatSettingsViewModel>(viewModel))
    svg->SetCurrentFormatPreferences(_currentFormatPreferences);
  // The cast to the common base catches DWG and DXF alike. The preferences go into the format's
  // shared settings, replacing those left by an earlier dialog.
  if (auto autodesk = std::dynamic_pointer_cast<ExportAutodeskFormatViewModelBase>(viewModel))
    autodesk->AutodeskViewModel()->SetCurrentFormatPreferences(_currentFormatPreferences);
  // Set last, so listeners find a page that already has its unit and number formats.
  SetProperty(_selectedFormatViewModel, std::move(viewModel), "SelectedFormatViewModel");
}

std::shared_ptr<ModelCore::MTExportOptions> ExportDialogViewModel::ExportOptions() const {
  return _selectedFormatViewModel ? _selectedFormatViewModel->ExportOptions() : nullptr;
}

// Builds the full options just to read their file type, so it follows the same state as the export
// itself. DWG and DXF depend on tab and object type; PDF is always a drawing.
bool ExportDialogViewModel::IsDrawingExportSelected() const {
  const auto options = ExportOptions();
  if (!options) return false;
  switch (options->FileType) {
    case ExportFormat::DWG:
    case ExportFormat::DXF: {
      auto autodesk = std::dynamic_pointer_cast<ExportAutodeskFormatViewModelBase>(_selectedFormatViewModel);
      return autodesk && autodesk->AutodeskViewModel()->IsDrawingExportSelected();
    }
    case ExportFormat::PDF: return true;
    default: return false;
  }
}

// Returns the chooser's selection without checking that a drawing is to be exported: a DWG page
// set to sketches can still return one. Ask IsDrawingExportSelected first. Null comes back when
// there is no page, no chooser or no selection.
std::shared_ptr<ModelCore::MTDrawingItem> ExportDialogViewModel::GetDrawingItem() const {
  const auto options = ExportOptions();
  if (!options) return nullptr;
  std::shared_ptr<ExportDrawingViewModel> drawings;
  if (auto autodesk = std::dynamic_pointer_cast<ExportAutodeskFormatViewModelBase>(_selectedFormatViewModel))
    drawings = autodesk->DrawingViewModel();
  else if (auto pdf = std::dynamic_pointer_cast<ExportPDFFormatSettingsViewModel>(_selectedFormatViewModel))
    drawings = pdf->DrawingViewModel();
  // DWG and DXF pages have no chooser until SetDrawingViewModel is called, and other kinds of page
  // have none at all.
  if (!drawings) return nullptr;
  const auto selected = drawings->SelectedDrawing();
  return selected ? selected->Drawing : nullptr;
}

void ExportDialogViewModel::GetDrawingItems(GetDrawingItemsCallback callback) {
  if (!callback) return;
  auto handler = _modelEditor ? _modelEditor->GetDrawingItemsHandler() : nullptr;
  if (!handler) {
    // Without an editor or handler the callback runs before this method returns, with an empty
    // list, so callers must be ready for an immediate answer.
    callback({});
    return;
  }
  handler->GetDrawingItems(std::move(callback));
}

void ExportDialogViewModel::CreateDrawing() {
  if (_navigateToDrawings) _navigateToDrawings();
}

std::string ExportDialogViewModel::Title() const {
  std::string title = Localization::LocalizedString("ImportExport.Export.title") + " ";
  // With no current project title, only the localized text and its space remain.
  if (auto design = Workspace::WorkspaceStorage::CurrentProjectTitle()) title += *design;
  return title;
}

void ExportDialogViewModel::RegisterFormatViewModel(ExportFormat format, FormatViewModelFactory factory) {
  // Replaces an existing factory for the format; a page already open is not rebuilt. The factory
  // must be callable, since SetSelectedFormat invokes it unchecked and an empty std::function
  // throws.
  Factories()[format] = std::move(factory);
}

// Static, so it needs no dialog and announces nothing; an open dialog keeps its current page.
// Registered factories stay. A format that keeps choices for the process has to be reset here by
// name, or they carry over.
void ExportDialogViewModel::Reset() {
  gSelectedTab = kDefaultTab;
  gSelectedFormatInfo.reset();
  ExportDrawingViewModel::Reset();
  ExportIGESFormatSettingsViewModel::Reset();
  ExportParasolidFormatSettingsViewModel::Reset();
  ExportSTEPFormatSettingsViewModel::Reset();
  ExportSTLFormatSettingsViewModel::Reset();
  ExportThreeMFFormatSettingsViewModel::Reset();
  ExportOBJFormatSettingsViewModel::Reset();
  ExportGLTFFormatSettingsViewModel::Reset();
  ExportUSDZFormatSettingsViewModel::Reset();
  ExportSVGFormatSettingsViewModel::Reset();
  ExportDWGFormatSettingsViewModel::Reset();
  ExportDXFFormatSettingsViewModel::Reset();
}

}  // namespace Korvane::ImportExport
