#pragma once

#include <memory>

#include "AppLogic/Dialogs/ImportSTLInfoDialogViewModel.h"
#include "UI.Controls/Dialogs/PictureQuestionDialog.h"

namespace Korvane::UI::Controls {

// Offered the first time a user exports STL: true exports 3MF instead, anything else stays with STL.
class ThreeMFIsBetterThanSTLDialog : public PictureQuestionDialog {
  Q_OBJECT
public:
  explicit ThreeMFIsBetterThanSTLDialog(std::shared_ptr<Dialogs::ThreeMFIsBetterThanSTLDialogViewModel> viewModel);

  const Foundation::ThemedImageConfiguration& HeroImageConfiguration() const { return _heroImageConfiguration; }

private:
  Foundation::ThemedImageConfiguration _heroImageConfiguration;
  std::shared_ptr<Dialogs::ThreeMFIsBetterThanSTLDialogViewModel> _viewModel;
};

}  // namespace Korvane::UI::Controls
