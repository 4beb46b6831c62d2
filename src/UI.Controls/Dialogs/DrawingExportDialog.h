#pragma once

#include <memory>
#include <vector>

#include "AppLogic/Dialogs/DrawingExportDialogViewModel.h"
#include "Platform.UI/Bindings.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QLabel;
class QLineEdit;

namespace Korvane::Platform::UI {
class ToggleSwitch;
}

namespace Korvane::UI::Controls {

class DrawingsSheetPreferencesPanel;

// The options of a new drawing: title, sheet and base views. Until the user picks a scale, the
// scale follows the optimal one of each sheet; once picked it stays. Answers its view model once,
// as it closes: the options with Continue, none otherwise.
class DrawingExportDialog : public ContentDialogBase {
  Q_OBJECT
public:
  explicit DrawingExportDialog(std::shared_ptr<Dialogs::DrawingExportDialogViewModel> viewModel);
  ~DrawingExportDialog() override;

  const std::shared_ptr<Dialogs::DrawingExportDialogViewModel>& ViewModel() const { return _viewModel; }
  static QString GetBaseViewsText(ModelCore::DrawingSheetSize sheetSize);

  QWidget* MainPanel;
  Platform::UI::ToggleSwitch* IncludeBaseViewsToggleSwitch;
  QLabel* BaseViewsDescription;
  DrawingsSheetPreferencesPanel* SheetPanel;
  QLineEdit* DrawingTitleTextBox;

private:
  void RequestOptimalScale();
  void OnLoaded();
  void Answer(bool confirmed);

  std::shared_ptr<Dialogs::DrawingExportDialogViewModel> _viewModel;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  bool _sheetScaleManipulated = false;
  bool _answered = false;
  std::vector<Subscription> _subscriptions;
  Platform::UI::Bindings _bindings;
};

}  // namespace Korvane::UI::Controls
