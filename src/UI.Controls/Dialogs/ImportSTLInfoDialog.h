#pragma once

#include <memory>

#include "AppLogic/App/ThemedImageConfiguration.h"
#include "AppLogic/Dialogs/ImportSTLInfoDialogViewModel.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QLabel;

namespace Korvane::UI::Controls {

class ThemedImage;

// Shown before an STL mesh is imported. Answers its view model exactly once: true when closed
// with the primary button, false otherwise (also when the dialog goes without ever closing).
class ImportSTLInfoDialog : public ContentDialogBase {
  Q_OBJECT
public:
  explicit ImportSTLInfoDialog(std::shared_ptr<Dialogs::ImportSTLInfoDialogViewModel> viewModel);
  ~ImportSTLInfoDialog() override;

  const App::ThemedImageConfiguration& ImportSTLImageConfiguration() const { return _imageConfiguration; }

  ThemedImage* ImportSTLImage;
  QLabel* ImportSTLInfoTitle;
  QLabel* ImportSTLInfoDescription;

private:
  void Answer(bool confirmed);

  App::ThemedImageConfiguration _imageConfiguration;
  std::shared_ptr<Dialogs::ImportSTLInfoDialogViewModel> _viewModel;
  bool _answered = false;
  Subscription _closed;
};

}  // namespace Korvane::UI::Controls
