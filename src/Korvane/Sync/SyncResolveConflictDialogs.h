#pragma once

#include <memory>

#include "AppLogic/Dashboard/SyncResolveConflictFlow.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

namespace Korvane::Sync {

// The conflict flow's dialogs as this application draws them, shown through the dialog manager.
class SyncResolveConflictDialogs : public Dashboard::ISyncResolveConflictDialogFactory {
public:
  std::shared_ptr<Dashboard::ISyncResolveConflictDialog> CreateSelectDialog(
      std::shared_ptr<Dashboard::SyncResolveConflictViewModel> viewModel,
      std::function<void(Strategy)> strategySelected) override;
  std::shared_ptr<Dashboard::ISyncResolveConflictDialog> CreateConfirmSelectedDialog(
      std::function<void()> keepSelected) override;
  std::shared_ptr<Dashboard::ISyncResolveConflictDialog> CreateConfirmBothDialog(
      std::shared_ptr<Dashboard::SyncResolveConflictViewModel> viewModel) override;

  // A content dialog as the flow drives it.
  static std::shared_ptr<Dashboard::ISyncResolveConflictDialog> Wrap(std::shared_ptr<UI::Controls::ContentDialogBase> dialog);
  // The confirmation of keeping the selected version.
  static std::shared_ptr<UI::Controls::ConfirmDialog> MakeConfirmSelectedDialog(std::function<void()> keepSelected);
};

// Installs the dialogs into the process's conflict flow.
void InstallSyncResolveConflictDialogs();

}  // namespace Korvane::Sync
