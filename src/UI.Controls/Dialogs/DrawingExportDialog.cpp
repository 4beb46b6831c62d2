/*
 * Builds the drawing options page and ties it to its view model in both directions: bindings copy
 * model properties into the controls, and control signals call the model's setters. A change of
 * sheet size or orientation also asks for a fitting scale, whose reply may arrive later and goes
 * through the model as well. Closing or destroying the dialog hands the model its single answer.
 */
#include "UI.Controls/Dialogs/DrawingExportDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Platform.UI/Texts.h"
#include "Platform.UI/ToggleSwitch.h"
#include "UI.Controls/Dialogs/DrawingsSheetPreferencesPanel.h"

namespace Korvane::UI::Controls {

using Platform::UI::Tr;

namespace {

QLabel* SectionTitle(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setProperty("textRole", "sectionTitle");
  // Fixes the format, because a label left to detect it could render a text that looks like
  // markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

QString DrawingExportDialog::GetBaseViewsText(ModelCore::DrawingSheetSize sheetSize) {
  // Relies on the order of the enum: each size from ISO_A4 on gets the ISO text, each one before
  // it the ANSI text.
  const bool metric = sheetSize >= ModelCore::DrawingSheetSize::ISO_A4;
  return Tr(metric ? "ImportExport.Export.ExportOptions.Drawing.IncludeBaseViewsDescription.iso"
                   : "ImportExport.Export.ExportOptions.Drawing.IncludeBaseViewsDescription.ansi");
}

DrawingExportDialog::DrawingExportDialog(std::shared_ptr<Dialogs::DrawingExportDialogViewModel> viewModel)
    : _viewModel(std::move(viewModel)) {
  SetTitle(Tr("ImportExport.Export.ExportOptions.Drawing.title"));
  MainPanel = new QWidget();
  MainPanel->setObjectName("MainPanel");
  MainPanel->setMinimumWidth(380);
  auto* column = new QVBoxLayout(MainPanel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  auto* baseViews = new QHBoxLayout();
  auto* baseViewsText = new QVBoxLayout();
  baseViewsText->addWidget(SectionTitle(Tr("ImportExport.Export.ExportOptions.Drawing.includeBaseViews"), MainPanel));
  BaseViewsDescription = new QLabel(MainPanel);
  BaseViewsDescription->setObjectName("BaseViewsDescription");
  BaseViewsDescription->setWordWrap(true);
  BaseViewsDescription->setProperty("textRole", "caption");
  baseViewsText->addWidget(BaseViewsDescription);
  baseViews->addLayout(baseViewsText, 1);
  IncludeBaseViewsToggleSwitch = new Platform::UI::ToggleSwitch(MainPanel);
  IncludeBaseViewsToggleSwitch->setObjectName("IncludeBaseViewsToggleSwitch");
  baseViews->addWidget(IncludeBaseViewsToggleSwitch, 0, Qt::AlignVCenter);
  column->addLayout(baseViews);

  column->addSpacing(6);
  column->addWidget(SectionTitle(Tr("ImportExport.Export.ExportOptions.sheet.Win"), MainPanel));
  SheetPanel = new DrawingsSheetPreferencesPanel(MainPanel);
  column->addWidget(SheetPanel);

  column->addSpacing(6);
  column->addWidget(SectionTitle(Tr("ImportExport.Export.ExportOptions.title.Win"), MainPanel));
  DrawingTitleTextBox = new QLineEdit(MainPanel);
  DrawingTitleTextBox->setObjectName("DrawingTitleTextBox");
  DrawingTitleTextBox->setPlaceholderText(Tr("ImportExport.Export.ExportOptions.placeholderTitle.Win"));
  column->addWidget(DrawingTitleTextBox);
  SetContent(MainPanel);
  SetPrimaryButtonText(Tr("General.continue"));
  SetSecondaryButtonText(Tr("General.cancel"));
  SetDefaultButton(App::ContentDialogResult::Primary);
  // Without a view model the page still shows, but nothing is bound or subscribed.
  if (!_viewModel) return;

  // The view follows the model; the user's changes go back through the model's setters.
  _bindings.Bind(_viewModel, "SheetSize", [this] {
    SheetPanel->SetSheetSize(_viewModel->SheetSize());
    BaseViewsDescription->setText(GetBaseViewsText(_viewModel->SheetSize()));
  });
  _bindings.Bind(_viewModel, "SheetOrientation", [this] { SheetPanel->SetSheetOrientation(_viewModel->SheetOrientation()); });
  _bindings.Bind(_viewModel, "SheetScale", [this] { SheetPanel->SetSheetScale(_viewModel->SheetScale()); });
  _bindings.Bind(_viewModel, "IncludeBaseViews", [this] {
    if (IncludeBaseViewsToggleSwitch->IsOn() != _viewModel->IncludeBaseViews())
      IncludeBaseViewsToggleSwitch->SetIsOn(_viewModel->IncludeBaseViews());
  });
  _bindings.Bind(_viewModel, "Title", [this] {
    const QString title = QString::fromStdString(_viewModel->Title());
    // Typing comes back here through the model. Setting the same text again would move the cursor
    // to the end and drop the undo history, so only a different title is written.
    if (DrawingTitleTextBox->text() != title) DrawingTitleTextBox->setText(title);
  });
  // A scale change is left out, so applying the optimal scale does not start another request.
  _subscriptions.push_back(_viewModel->PropertyChanged.Subscribe([this](const std::string& name) {
    if (name == "SheetSize" || name == "SheetOrientation") RequestOptimalScale();
  }));
  _subscriptions.push_back(_viewModel->SheetScaleManipulated.Subscribe([this] { _sheetScaleManipulated = true; }));
  _subscriptions.push_back(SheetPanel->SheetSizeChanged.Subscribe([this](ModelCore::DrawingSheetSize size) {
    _viewModel->SetSheetSize(size);
  }));
  _subscriptions.push_back(SheetPanel->SheetOrientationChanged.Subscribe([this](ModelCore::DrawingOrientation orientation) {
    _viewModel->SetSheetOrientation(orientation);
  }));
  _subscriptions.push_back(SheetPanel->SheetScaleChanged.Subscribe([this](ModelCore::DrawingScale scale) {
    // The user's pick has its own setter, apart from the SetSheetScale that the optimal scale
    // uses.
    _viewModel->SetSheetScaleByUser(scale);
  }));
  _subscriptions.push_back(IncludeBaseViewsToggleSwitch->Toggled.Subscribe([this](bool on) { _viewModel->SetIncludeBaseViews(on); }));
  // textChanged also fires when the binding sets the text, so a title coming from the model is
  // passed back to it unchanged.
  connect(DrawingTitleTextBox, &QLineEdit::textChanged, this,
          [this](const QString& text) { _viewModel->SetTitle(text.toStdString()); });
  // Covers the sheet the dialog starts with; later requests come from the property changes above.
  RequestOptimalScale();
  _subscriptions.push_back(Opened.Subscribe([this] { OnLoaded(); }));
  _subscriptions.push_back(Closed.Subscribe([this](App::ContentDialogResult result) {
    Answer(result == App::ContentDialogResult::Primary);
  }));
}

DrawingExportDialog::~DrawingExportDialog() {
  *_alive = false;
  // Answers for a dialog destroyed without having closed; after a close this does nothing. It must
  // run here, while the view model is still held.
  Answer(false);
}

// The scale follows the sheet until the user picks one; a sheet no scale fits marks the bodies
// as ones no drawing can be made of.
void DrawingExportDialog::RequestOptimalScale() {
  if (_sheetScaleManipulated || !_viewModel || !_viewModel->OptimalSheetScaleRequester()) return;
  // The dialog holds the only strong reference, so once it is gone the lock fails and a late reply
  // returns before touching any member.
  std::weak_ptr<bool> alive = _alive;
  _viewModel->OptimalSheetScaleRequester()->GetOptimalSheetScale(
      _viewModel->SheetSize(), _viewModel->SheetOrientation(), [this, alive](std::optional<ModelCore::DrawingScale> scale) {
        if (!alive.lock()) return;
        if (!scale) return _viewModel->SetHasInvalidBodies(true);
        // Checked again because the user may have picked a scale while the request was under way.
        if (!_sheetScaleManipulated) _viewModel->SetSheetScale(*scale);
      });
}

void DrawingExportDialog::OnLoaded() {
  DrawingTitleTextBox->setFocus();
  // Selects the whole title so that typing replaces it, but only if the field really took the
  // focus.
  if (DrawingTitleTextBox->hasFocus()) DrawingTitleTextBox->selectAll();
}

void DrawingExportDialog::Answer(bool confirmed) {
  // The flag is set before Done is called, so a close or destruction that Done sets off cannot
  // answer a second time.
  if (std::exchange(_answered, true) || !_viewModel) return;
  // The options are read only at this moment and only when confirmed, so they hold the last edits.
  _viewModel->Done(confirmed ? std::optional(_viewModel->ExportOptions()) : std::nullopt);
}

}  // namespace Korvane::UI::Controls
