#pragma once

#include <memory>

#include "AppLogic/Sync/JoinSyncViewModel.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QLabel;

namespace Korvane::UI::Controls {

// Explains cloud sync before sharing and offers to switch it on; the join-sync view model makes
// the decision when the dialog closes.
class EnableSyncDialog : public ContentDialogBase {
  Q_OBJECT
public:
  EnableSyncDialog();

  const std::shared_ptr<Sync::JoinSyncViewModel>& ViewModel() const { return _viewModel; }

  QLabel* SyncTitleTextBlock;
  QLabel* SyncInfoTextBlock;

private:
  std::shared_ptr<Sync::JoinSyncViewModel> _viewModel;
  std::vector<Subscription> _subscriptions;
};

}  // namespace Korvane::UI::Controls
