/*
 * Builds the question dialog that offers 3MF in place of STL. The view model's callback, the hero
 * picture and the title go to the PictureQuestionDialog base, and the constructor body fills in
 * the text and the two button captions.
 */
#include "UI.Controls/ImportExport/ThreeMFIsBetterThanSTLDialog.h"

#include <QLabel>

#include "Platform.UI/Texts.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::UI::Controls {

using Platform::UI::Tr;

namespace {
Foundation::ThemedImageConfiguration HeroPicture() {
  return {"Promos/export_stl_3MFIsBetter", Foundation::EnumImageType::DarkLight};
}
}  // namespace

// The base is initialised before the members, so the callback is read from viewModel before
// std::move empties it. A null view model gives the base a null callback.
ThreeMFIsBetterThanSTLDialog::ThreeMFIsBetterThanSTLDialog(
    std::shared_ptr<Dialogs::ThreeMFIsBetterThanSTLDialogViewModel> viewModel)
    : PictureQuestionDialog(viewModel ? viewModel->DoneCallback() : nullptr, HeroPicture(),
                            Tr("Export.Stl.ThreeMFBetterThanSTLDialog.title")),
      _heroImageConfiguration(HeroPicture()),
      _viewModel(std::move(viewModel)) {
  setObjectName("ThreeMFIsBetterThanSTLDialog");
  Text->setText(Tr("Export.Stl.ThreeMFBetterThanSTLDialog.text"));
  SetPrimaryButtonText(Tr("Export.Stl.ThreeMFBetterThanSTLDialog.threeMFButton"));
  SetSecondaryButtonText(Tr("Export.Stl.ThreeMFBetterThanSTLDialog.stlButton"));
}

}  // namespace Korvane::UI::Controls
