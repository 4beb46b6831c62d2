/*
 * Sets up a picture question dialog for STL import: the base class receives the callback, picture
 * and title, and the constructor then names the widgets, fills in the linked description and
 * labels the buttons.
 */
#include "UI.Controls/Dialogs/ImportSTLInfoDialog.h"

#include <QLabel>

#include "AppLogic/Dialogs/HelpCenter.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/UIHelper.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::UI::Controls {

using Platform::UI::Tr;

namespace {
Foundation::ThemedImageConfiguration StlPicture() {
  return {"Dialogs/ImportSTL/import_stl_info_dialog_image", Foundation::EnumImageType::BaseOnly};
}
}  // namespace

// The base is constructed before the members, so DoneCallback() is read while the parameter still
// holds the view model; the move into _viewModel comes last. A null view model passes a null
// callback. The three widget members point at the base's own picture, heading and text, so the
// calls below change those widgets.
ImportSTLInfoDialog::ImportSTLInfoDialog(std::shared_ptr<Dialogs::ImportSTLInfoDialogViewModel> viewModel)
    : PictureQuestionDialog(viewModel ? viewModel->DoneCallback() : nullptr, StlPicture(), Tr("Import.STL.Info.title")),
      ImportSTLImage(Picture),
      ImportSTLInfoTitle(Heading),
      ImportSTLInfoDescription(Text),
      _imageConfiguration(StlPicture()),
      _viewModel(std::move(viewModel)) {
  ImportSTLImage->setObjectName("ImportSTLImage");
  ImportSTLInfoTitle->setObjectName("ImportSTLInfoTitle");
  ImportSTLInfoDescription->setObjectName("ImportSTLInfoDescription");
  Platform::UI::UIHelper::SetTextWithClickableLink(
      ImportSTLInfoDescription, Tr("Import.STL.Info.description"), Tr("Import.STL.Info.substitution"),
      QString::fromStdString(Dialogs::HelpCenter::ArticleUri(Dialogs::HelpCenter::kImportUnitsArticle)));
  SetPrimaryButtonText(Tr("Import.STL.Info.importButtonTitle"));
  SetSecondaryButtonText(Tr("General.cancel"));
}

}  // namespace Korvane::UI::Controls
