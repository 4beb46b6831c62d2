#pragma once

#include <memory>
#include <vector>

#include "AppLogic/Overlay/CommandSearch/SingleKeyActionDialogViewModel.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QLabel;
class QRadioButton;

namespace Korvane::Overlay::CommandSearch {

// Lets the user choose what a single key press does: open the command search or start the command
// whose hotkey it is. Confirm applies the choice; Cancel leaves the setting as it was.
class SingleKeyActionDialog : public UI::Controls::ContentDialogBase {
  Q_OBJECT
public:
  explicit SingleKeyActionDialog(std::shared_ptr<SingleKeyActionDialogViewModel> viewModel);

  const std::shared_ptr<SingleKeyActionDialogViewModel>& ViewModel() const { return _viewModel; }
  void ConfirmClicked();

  QRadioButton* CommandSearchRadio;
  QRadioButton* HotkeysRadio;
  QLabel* SeeHotkeyListLink;

private:
  std::shared_ptr<SingleKeyActionDialogViewModel> _viewModel;
  std::vector<Subscription> _subscriptions;
};

}  // namespace Korvane::Overlay::CommandSearch
