#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "AppLogic/ImportExport/ExportDialogViewModel.h"
#include "Platform.UI/Bindings.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QLabel;
class QListWidget;
class QTabBar;
class QVBoxLayout;

namespace Korvane::UI::Controls {

// The export dialog: a tab per kind of export, the formats of the tab under their group headers,
// the chosen format's settings beside them, Cancel and Export. Closing answers the view model's
// done callback once, with whether to export.
class ExportDialog : public ContentDialogBase {
  Q_OBJECT
public:
  explicit ExportDialog(std::shared_ptr<ImportExport::ExportDialogViewModel> viewModel);
  ~ExportDialog() override;

  QTabBar* TabStrip;
  QListWidget* FormatList;
  QWidget* SettingsFrame;

private:
  void ShowTab(ImportExport::ExportDialogTab tab);
  void SelectFormatAt(int row);
  // Selects `format` in the list, or alone when the tab does not list it.
  void SelectFormat(ModelCore::ExportFormat format);
  void ShowSettings();
  // DWG, DXF and PDF: the design's drawings, fetched once per dialog, go to the format's chooser.
  void GiveDrawings(const std::shared_ptr<ImportExport::IExportFormatViewModel>& format);
  void CreateDrawing();
  void Answer(bool shouldExport);

  std::shared_ptr<ImportExport::ExportDialogViewModel> _viewModel;
  std::vector<std::shared_ptr<ImportExport::ExportFormatInfo>> _rows;  // one per list row; none for headers
  QVBoxLayout* _settingsLayout = nullptr;
  QWidget* _settingsPage = nullptr;
  bool _answered = false;
  std::optional<ModelCore::IMTDrawingItemsHandler::DrawingItems> _drawings;
  bool _fetchingDrawings = false;
  Subscription _closed;
  Subscription _createDrawing;
  Platform::UI::Bindings _bindings;
};

}  // namespace Korvane::UI::Controls
