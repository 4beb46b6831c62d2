#pragma once

#include <memory>
#include <vector>

#include "AppLogic/Dashboard/SyncResolveConflictViewModel.h"
#include "Core/Task.h"
#include "Platform.UI/Bindings.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QLineEdit;
class QPushButton;

namespace Korvane::Sync {

// Asks the name under which the local version is kept beside the remote one, then resolves.
class SyncConfirmKeepBothDialog : public UI::Controls::ContentDialogBase {
  Q_OBJECT
public:
  explicit SyncConfirmKeepBothDialog(std::shared_ptr<Dashboard::SyncResolveConflictViewModel> viewModel);

  bool IsEnteredTextValid() const;

  QLineEdit* NameTextBox;
  QPushButton* SaveButton;

protected:
  void showEvent(QShowEvent* event) override;

private:
  // The name as typed goes to the view model; the dialog hides once the decision is handed over.
  static FireAndForget Save(std::weak_ptr<SyncConfirmKeepBothDialog> weak);

  std::shared_ptr<Dashboard::SyncResolveConflictViewModel> _viewModel;
  bool _saving = false;
  std::vector<Subscription> _subscriptions;
  Platform::UI::Bindings _bindings;
};

}  // namespace Korvane::Sync
