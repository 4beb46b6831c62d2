#pragma once

#include <memory>

#include "AppLogic/Dialogs/ImportSTLInfoDialogViewModel.h"
#include "UI.Controls/Dialogs/PictureQuestionDialog.h"

namespace Korvane::UI::Controls {

// Shown before an STL mesh is imported; true goes on with the import.
class ImportSTLInfoDialog : public PictureQuestionDialog {
  Q_OBJECT
public:
  explicit ImportSTLInfoDialog(std::shared_ptr<Dialogs::ImportSTLInfoDialogViewModel> viewModel);

  const Foundation::ThemedImageConfiguration& ImportSTLImageConfiguration() const { return _imageConfiguration; }

  ThemedImage* ImportSTLImage;
  QLabel* ImportSTLInfoTitle;
  QLabel* ImportSTLInfoDescription;

private:
  Foundation::ThemedImageConfiguration _imageConfiguration;
  std::shared_ptr<Dialogs::ImportSTLInfoDialogViewModel> _viewModel;
};

}  // namespace Korvane::UI::Controls
