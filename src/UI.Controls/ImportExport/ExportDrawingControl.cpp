/*
 * Fills the drawing chooser from a view model and writes the user's choice back to it.
 * SetDrawingViewModel does the switching: it drops the old bindings, refills the combo box, picks
 * which widgets show and then follows SelectedDrawing. Both directions meet in the combo box, so
 * the changes made here are made with its signals blocked.
 */
#include "UI.Controls/ImportExport/ExportDrawingControl.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Platform.UI/Texts.h"

namespace Korvane::UI::Controls {

using Platform::UI::Tr;

ExportDrawingControl::ExportDrawingControl(QWidget* parent) : QWidget(parent) {
  setObjectName("ExportDrawingControl");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* header = new QLabel(Tr("Export.Drawings.SheetsInWorkspace.Combobox.Title.Win"), this);
  header->setObjectName("DrawingsHeader");
  header->setWordWrap(true);
  header->setTextFormat(Qt::PlainText);
  layout->addWidget(header);
  Drawings = new QComboBox(this);
  Drawings->setObjectName("Drawings");
  layout->addWidget(Drawings);
  NoDrawing = new QLabel(Tr("Export.Drawings.NoDrawing.TextBlock.Win"), this);
  NoDrawing->setObjectName("NoDrawing");
  NoDrawing->setWordWrap(true);
  NoDrawing->setTextFormat(Qt::PlainText);
  layout->addWidget(NoDrawing);
  CreateDrawingButton = new QPushButton(Tr("Export.Drawings.CreateDrawing.Button.Win"), this);
  CreateDrawingButton->setObjectName("ExportSetting_CreateDrawingButton");
  CreateDrawingButton->setAccessibleName("ExportSetting_CreateDrawingButton");
  layout->addWidget(CreateDrawingButton, 0, Qt::AlignLeft);
  connect(CreateDrawingButton, &QPushButton::clicked, this, [this] { OnCreateDrawingClick(); });
  connect(Drawings, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!_drawingViewModel) return;
    const auto& items = _drawingViewModel->DrawingComboBoxItems();
    if (index >= 0 && index < static_cast<int>(items.size())) _drawingViewModel->SetSelectedDrawing(items[index]);
  });
  SetDrawingViewModel(nullptr);
}

void ExportDrawingControl::SetDrawingViewModel(std::shared_ptr<ImportExport::ExportDrawingViewModel> viewModel) {
  // Goes first, as the old binding's lambda reads _drawingViewModel, which is about to change.
  _bindings.Reset();
  _drawingViewModel = std::move(viewModel);
  {
    // Adding the first item to an empty combo box selects it, and the handler would store that
    // drawing as the user's choice.
    QSignalBlocker quiet(Drawings);
    Drawings->clear();
    if (_drawingViewModel)
      for (const auto& item : _drawingViewModel->DrawingComboBoxItems()) Drawings->addItem(QString::fromStdString(item.ToString()));
  }
  const bool known = _drawingViewModel != nullptr;
  // Three states: no view model hides all three widgets, one with drawings shows the list, one
  // without shows the message and the button.
  const bool has = known && _drawingViewModel->HasDrawingCreated();
  Platform::UI::ShowIf(Drawings, has);
  Platform::UI::ShowIf(NoDrawing, known && !has);
  Platform::UI::ShowIf(CreateDrawingButton, known && !has);
  if (!_drawingViewModel) return;
  _bindings.Bind(_drawingViewModel, "SelectedDrawing", [this] {
    const auto& items = _drawingViewModel->DrawingComboBoxItems();
    const auto selected = _drawingViewModel->SelectedDrawing();
    // The second of three drawings gives row 1; no selection gives -1, which leaves the box
    // without a current entry.
    const int row = selected ? static_cast<int>(std::find(items.begin(), items.end(), *selected) - items.begin()) : -1;
    QSignalBlocker quiet(Drawings);
    Drawings->setCurrentIndex(row);
  });
}

void ExportDrawingControl::OnCreateDrawingClick() {
  if (_drawingViewModel) _drawingViewModel->OnCreateDrawingClicked();
}

}  // namespace Korvane::UI::Controls
