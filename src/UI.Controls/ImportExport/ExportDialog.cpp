/*
 * Builds the export dialog and keeps it in step with its view model. Choosing a tab refills the
 * format list, choosing a row hands that format to the view model, and the new
 * SelectedFormatViewModel brings in a matching settings page through a binding. _rows mirrors the
 * list row by row, with null for headers, so a row number finds its format. Formats that need
 * drawings share one fetched result. However the dialog ends, Answer lets the done callback run at
 * most once.
 */
#include "UI.Controls/ImportExport/ExportDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTabBar>
#include <QVBoxLayout>

#include "Platform.UI/Texts.h"
#include "UI.Controls/ImportExport/ExportFormatSettings.h"

namespace Korvane::UI::Controls {

using ImportExport::ExportDialogTab;
using Platform::UI::Tr;

namespace {

const char* TabAutomationId(ExportDialogTab tab) {
  switch (tab) {
    case ExportDialogTab::AllFormatsTab: return "Export_AllFormatsTab";
    case ExportDialogTab::Model3DTab: return "Export_Model3DTab";
    case ExportDialogTab::Print3DTab: return "Export_Print3DTab";
    case ExportDialogTab::SketchTab: return "Export_SketchTab";
    case ExportDialogTab::DrawingTab: return "Export_DrawingTab";
    case ExportDialogTab::ARTab: return "Export_ARTab";
    case ExportDialogTab::ImageTab: return "Export_ImageTab";
  }
  return "";
}

// The settings page of a format view model; none for a format without one.
QWidget* PageFor(const std::shared_ptr<ImportExport::IExportFormatViewModel>& viewModel) {
  // The first cast that matches decides the page. Pages are made without a parent and get
  // SettingsFrame as theirs when ShowSettings adds them to the layout.
  if (auto step = std::dynamic_pointer_cast<ImportExport::ExportSTEPFormatSettingsViewModel>(viewModel))
    return new ExportStepFormatSettings(step);
  if (auto xt = std::dynamic_pointer_cast<ImportExport::ExportParasolidFormatSettingsViewModel>(viewModel))
    return new ExportParasolidFormatSettings(xt);
  if (auto iges = std::dynamic_pointer_cast<ImportExport::ExportIGESFormatSettingsViewModel>(viewModel))
    return new ExportIgesFormatSettings(iges);
  if (auto stl = std::dynamic_pointer_cast<ImportExport::ExportSTLFormatSettingsViewModel>(viewModel))
    return new ExportStlFormatSettings(stl);
  if (auto threeMF = std::dynamic_pointer_cast<ImportExport::ExportThreeMFFormatSettingsViewModel>(viewModel))
    return new ExportThreeMFFormatSettings(threeMF);
  if (auto obj = std::dynamic_pointer_cast<ImportExport::ExportOBJFormatSettingsViewModel>(viewModel))
    return new ExportObjFormatSettings(obj);
  if (auto gltf = std::dynamic_pointer_cast<ImportExport::ExportGLTFFormatSettingsViewModel>(viewModel))
    return new ExportGltfFormatSettings(gltf);
  if (auto usdz = std::dynamic_pointer_cast<ImportExport::ExportUSDZFormatSettingsViewModel>(viewModel))
    return new ExportUsdzFormatSettings(usdz);
  if (auto dwg = std::dynamic_pointer_cast<ImportExport::ExportDWGFormatSettingsViewModel>(viewModel))
    return new ExportDwgFormatSettings(dwg);
  if (auto dxf = std::dynamic_pointer_cast<ImportExport::ExportDXFFormatSettingsViewModel>(viewModel))
    return new ExportDxfFormatSettings(dxf);
  if (auto korva = std::dynamic_pointer_cast<ImportExport::ExportKorvaFormatSettingsViewModel>(viewModel))
    return new ExportKorvaFormatSettings(korva);
  if (auto image = std::dynamic_pointer_cast<ImportExport::ExportImageSettingsViewModel>(viewModel))
    return new ExportImageFormatSettings(image);
  if (auto svg = std::dynamic_pointer_cast<ImportExport::ExportSVGFormatSettingsViewModel>(viewModel))
    return new ExportSvgFormatSettings(svg);
  if (auto pdf = std::dynamic_pointer_cast<ImportExport::ExportPDFFormatSettingsViewModel>(viewModel))
    return new ExportPdfFormatSettings(pdf);
  return nullptr;
}

}  // namespace

ExportDialog::ExportDialog(std::shared_ptr<ImportExport::ExportDialogViewModel> viewModel)
    : _viewModel(std::move(viewModel)) {
  setObjectName("ExportDialog");
  SetTitle(QString::fromStdString(_viewModel->Title()));
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  TabStrip = new QTabBar(content);
  TabStrip->setObjectName("TabStrip");
  TabStrip->setExpanding(false);
  for (const auto& item : _viewModel->ExportDialogMenuItems()) {
    const int index = TabStrip->addTab(QString::fromStdString(item.Name()));
    // The tab value travels as tab data, so the signal handler and the start search below read it
    // back instead of relying on the tab's position.
    TabStrip->setTabData(index, static_cast<int>(item.GetExportDialogTab()));
    TabStrip->setTabToolTip(index, TabAutomationId(item.GetExportDialogTab()));
  }
  layout->addWidget(TabStrip);
  auto* body = new QHBoxLayout();
  FormatList = new QListWidget(content);
  FormatList->setObjectName("FormatList");
  FormatList->setFixedWidth(220);
  body->addWidget(FormatList);
  SettingsFrame = new QWidget(content);
  SettingsFrame->setObjectName("SettingsFrame");
  SettingsFrame->setMinimumSize(360, 260);
  _settingsLayout = new QVBoxLayout(SettingsFrame);
  _settingsLayout->setContentsMargins(12, 0, 0, 0);
  body->addWidget(SettingsFrame, 1);
  layout->addLayout(body);
  SetContent(content);
  SetPrimaryButtonText(Tr("ImportExport.Export.title"));
  SetSecondaryButtonText(Tr("General.cancel"));
  SetDefaultButton(App::ContentDialogResult::Primary);

  // Connected once the tabs exist: adding the first tab makes it current and emits currentChanged,
  // which would have asked ShowTab to fill a FormatList not yet created.
  connect(TabStrip, &QTabBar::currentChanged, this, [this](int index) {
    if (index >= 0) ShowTab(static_cast<ExportDialogTab>(TabStrip->tabData(index).toInt()));
  });
  connect(FormatList, &QListWidget::currentRowChanged, this, [this](int row) { SelectFormatAt(row); });
  _bindings.Bind(_viewModel, "SelectedFormatViewModel", [this] { ShowSettings(); });
  // The Export button follows the selected format's own IsExportEnabled; the test on `format`
  // turns it off when there is none.
  _bindings.Follow(
      _viewModel, "SelectedFormatViewModel", [vm = _viewModel] { return vm->SelectedFormatViewModel(); },
      "IsExportEnabled", [this](const auto& format) { SetIsPrimaryButtonEnabled(format && format->IsExportEnabled()); });

  // Opens on the tab chosen last; the tab's list then selects the format chosen last, if it lists it.
  int start = 0;
  for (int i = 0; i < TabStrip->count(); ++i)
    if (TabStrip->tabData(i).toInt() == static_cast<int>(_viewModel->SelectedTab())) start = i;
  // The first tab is already current, so setCurrentIndex(0) would emit nothing and leave the list
  // empty; ShowTab is called directly. A remembered tab at index 2 goes through setCurrentIndex,
  // and the signal calls ShowTab.
  if (start == TabStrip->currentIndex())
    ShowTab(static_cast<ExportDialogTab>(TabStrip->tabData(start).toInt()));
  else
    TabStrip->setCurrentIndex(start);
  _closed = Closed.Subscribe([this](App::ContentDialogResult result) { Answer(result == App::ContentDialogResult::Primary); });
}

// Covers a dialog destroyed without having raised Closed; after an earlier answer this does
// nothing.
ExportDialog::~ExportDialog() { Answer(false); }

void ExportDialog::ShowTab(ExportDialogTab tab) {
  _viewModel->SetSelectedTab(tab);
  const auto remembered = _viewModel->SelectedFormatInfo();
  // Clearing and refilling would emit currentRowChanged while _rows is out of step with the list,
  // so the signal is held back and SelectFormatAt is called by hand at the end.
  QSignalBlocker quiet(FormatList);
  FormatList->clear();
  _rows.clear();
  int select = -1;
  for (const auto& group : ImportExport::ExportDialogViewModel::GetExportDialogTabGroups(tab)) {
    if (!group.ExportFormatGroup.empty()) {
      auto* header = new QListWidgetItem(QString::fromStdString(group.ExportFormatGroup), FormatList);
      header->setFlags(Qt::NoItemFlags);
      QFont font = header->font();
      font.setBold(true);
      header->setFont(font);
      // A null entry keeps _rows aligned with the list: with a header in row 0, the first format
      // sits at index 1 in both.
      _rows.push_back(nullptr);
    }
    for (const auto& format : group.ExportFormats) {
      auto* item = new QListWidgetItem(QString::fromStdString(format->FormatName()), FormatList);
      item->setData(Qt::AccessibleTextRole, QString::fromStdString(format->FormatName()));
      // _rows has not grown yet, so its size is the row of the item just added. The first match is
      // kept if the tab lists a format twice.
      if (select < 0 && remembered && remembered->Format() == format->Format()) select = static_cast<int>(_rows.size());
      _rows.push_back(format);
    }
  }
  // The remembered format is not on this tab, or there is none: take the first row that is no
  // header. A tab without formats leaves -1, and SelectFormatAt then changes nothing.
  if (select < 0)
    for (std::size_t i = 0; i < _rows.size() && select < 0; ++i)
      if (_rows[i]) select = static_cast<int>(i);
  FormatList->setCurrentRow(select);
  SelectFormatAt(select);
}

void ExportDialog::SelectFormatAt(int row) {
  if (row < 0 || row >= static_cast<int>(_rows.size()) || !_rows[row]) return;
  _viewModel->SetSelectedFormat(_rows[row]);
}

void ExportDialog::ShowSettings() {
  if (_settingsPage) {
    _settingsLayout->removeWidget(_settingsPage);
    _settingsPage->hide();  // gone at once, not only once deleted
    // Deleted later because the call can come from the page itself: the STL hint's link ends here
    // while its label is still emitting linkActivated.
    _settingsPage->deleteLater();
    _settingsPage = nullptr;
  }
  // The old page's chooser must no longer reach CreateDrawing; GiveDrawings subscribes anew if the
  // next format needs it.
  _createDrawing.Reset();
  _settingsPage = PageFor(_viewModel->SelectedFormatViewModel());
  if (_settingsPage) _settingsLayout->addWidget(_settingsPage);
  GiveDrawings(_viewModel->SelectedFormatViewModel());
  if (auto* stl = qobject_cast<ExportStlFormatSettings*>(_settingsPage)) {
    // The unit list opens on the design's unit each time; the hint's link moves on to 3MF.
    if (auto vm = std::dynamic_pointer_cast<ImportExport::ExportSTLFormatSettingsViewModel>(_viewModel->SelectedFormatViewModel()))
      vm->SetInitialSelectedUnit(_viewModel->CurrentFormatPreferences().CurrentUnit);
    stl->ThreeMFLinkClicked = [this] { SelectFormat(ModelCore::ExportFormat::ThreeMF); };
  }
}

void ExportDialog::GiveDrawings(const std::shared_ptr<ImportExport::IExportFormatViewModel>& format) {
  auto autodesk = std::dynamic_pointer_cast<ImportExport::ExportAutodeskFormatViewModelBase>(format);
  auto pdf = std::dynamic_pointer_cast<ImportExport::ExportPDFFormatSettingsViewModel>(format);
  if (!autodesk && !pdf) return;
  if (!_drawings) {
    if (_fetchingDrawings) return;  // the answer goes to the format then selected
    // Set before the request, so an answer that comes at once can clear it again.
    _fetchingDrawings = true;
    // The answer may come after the dialog is gone; the QPointer is null then and the result is
    // dropped.
    QPointer<ExportDialog> self(this);
    _viewModel->GetDrawingItems([self](ModelCore::IMTDrawingItemsHandler::DrawingItems items) {
      if (!self) return;
      self->_fetchingDrawings = false;
      self->_drawings = std::move(items);
      self->GiveDrawings(self->_viewModel->SelectedFormatViewModel());
    });
    return;
  }
  auto drawings = std::make_shared<ImportExport::ExportDrawingViewModel>(*_drawings);
  // Subscribed before the move below leaves `drawings` empty.
  _createDrawing = drawings->CreateDrawingClicked.Subscribe([this] { CreateDrawing(); });
  if (autodesk) autodesk->SetDrawingViewModel(std::move(drawings));
  else pdf->SetDrawingViewModel(std::move(drawings));
}

void ExportDialog::CreateDrawing() {
  // Nothing is exported: the dialog goes, and the drawings space opens on a new drawing.
  auto viewModel = _viewModel;
  // Answered before Close, so the Closed handler finds _answered set. The local copy of the view
  // model is used afterwards because closing may delete the dialog.
  Answer(false);
  Close(App::ContentDialogResult::None);
  if (viewModel) viewModel->CreateDrawing();
}

void ExportDialog::SelectFormat(ModelCore::ExportFormat format) {
  for (std::size_t row = 0; row < _rows.size(); ++row)
    if (_rows[row] && _rows[row]->Format() == format) {
      FormatList->setCurrentRow(static_cast<int>(row));  // selects it through the list's signal
      return;
    }
  // A tab that does not list it: the format alone, as the print tab would show it.
  for (const auto& group : ImportExport::ExportDialogViewModel::GetExportDialogTabGroups(ExportDialogTab::Print3DTab))
    for (const auto& info : group.ExportFormats)
      if (info->Format() == format) _viewModel->SetSelectedFormat(info);
}

void ExportDialog::Answer(bool shouldExport) {
  if (_answered) return;
  // Set before the callback runs, so closing from inside the callback cannot answer twice.
  _answered = true;
  auto viewModel = _viewModel;
  if (!viewModel || !viewModel->DoneCallback()) return;
  // The lambda captures nothing: a coroutine keeps its by-value parameters in its frame, so the
  // view model and the answer last across co_await even if the dialog goes, while captures would
  // die with the temporary lambda.
  [](std::shared_ptr<ImportExport::ExportDialogViewModel> vm, bool go) -> FireAndForget {
    co_await vm->DoneCallback()(go, vm);
  }(viewModel, shouldExport);
}

}  // namespace Korvane::UI::Controls
