#include "UI.Controls/Dialogs/ImportSTLInfoDialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "AppLogic/Dialogs/HelpCenter.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/UIHelper.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::UI::Controls {

using Platform::UI::Tr;

ImportSTLInfoDialog::ImportSTLInfoDialog(std::shared_ptr<Dialogs::ImportSTLInfoDialogViewModel> viewModel)
    : _imageConfiguration("Dialogs/ImportSTL/import_stl_info_dialog_image", Foundation::EnumImageType::BaseOnly),
      _viewModel(std::move(viewModel)) {
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  ImportSTLImage = new ThemedImage(content);
  ImportSTLImage->setObjectName("ImportSTLImage");
  ImportSTLImage->setFixedSize(400, 160);
  ImportSTLImage->SetImageConfiguration(_imageConfiguration);
  layout->addWidget(ImportSTLImage, 0, Qt::AlignHCenter);
  ImportSTLInfoTitle = new QLabel(Tr("Import.STL.Info.title"), content);
  ImportSTLInfoTitle->setObjectName("ImportSTLInfoTitle");
  ImportSTLInfoTitle->setProperty("textRole", "dialogTitle");
  ImportSTLInfoTitle->setWordWrap(true);
  ImportSTLInfoTitle->setTextFormat(Qt::PlainText);
  layout->addWidget(ImportSTLInfoTitle);
  ImportSTLInfoDescription = new QLabel(content);
  ImportSTLInfoDescription->setObjectName("ImportSTLInfoDescription");
  ImportSTLInfoDescription->setWordWrap(true);
  Platform::UI::UIHelper::SetTextWithClickableLink(
      ImportSTLInfoDescription, Tr("Import.STL.Info.description"), Tr("Import.STL.Info.substitution"),
      QString::fromStdString(Dialogs::HelpCenter::ArticleUri(Dialogs::HelpCenter::kImportUnitsArticle)));
  layout->addWidget(ImportSTLInfoDescription);
  SetContent(content);
  SetPrimaryButtonText(Tr("Import.STL.Info.importButtonTitle"));
  SetSecondaryButtonText(Tr("General.cancel"));
  SetDefaultButton(App::ContentDialogResult::Primary);
  _closed = Closed.Subscribe([this](App::ContentDialogResult result) { Answer(result == App::ContentDialogResult::Primary); });
}

ImportSTLInfoDialog::~ImportSTLInfoDialog() { Answer(false); }

void ImportSTLInfoDialog::Answer(bool confirmed) {
  if (_answered) return;
  _answered = true;
  if (_viewModel && _viewModel->DoneCallback()) _viewModel->DoneCallback()(confirmed);
}

}  // namespace Korvane::UI::Controls
