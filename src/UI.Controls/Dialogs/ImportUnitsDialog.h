#pragma once

#include <memory>

#include "AppLogic/Dialogs/UnitSelectionDialogViewModel.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace Korvane::UI::Controls {

// Asks for the length unit of an imported mesh or drawing. Answers its view model exactly once:
// the chosen unit when closed with the primary button, none otherwise (also when the dialog goes
// without ever closing, so an import never waits for ever).
class ImportUnitsDialog : public ContentDialogBase {
  Q_OBJECT
public:
  explicit ImportUnitsDialog(std::shared_ptr<Dialogs::UnitSelectionDialogViewModel> viewModel);
  ~ImportUnitsDialog() override;

  const std::shared_ptr<Dialogs::UnitSelectionDialogViewModel>& ViewModel() const { return _viewModel; }

  QWidget* UnitsList;
  QWidget* UnitList;
  QRadioButton* MillimeterButton;
  QRadioButton* CentimeterButton;
  QRadioButton* MeterButton;
  QRadioButton* InchButton;
  QRadioButton* FootButton;
  QLabel* ImportUnitsHintText;

private:
  void OnLoaded();
  void Answer(std::optional<ModelCore::Unit> unit);

  std::shared_ptr<Dialogs::UnitSelectionDialogViewModel> _viewModel;
  QButtonGroup* _entries;
  bool _loaded = false;
  bool _answered = false;
  std::vector<Subscription> _subscriptions;
};

}  // namespace Korvane::UI::Controls
