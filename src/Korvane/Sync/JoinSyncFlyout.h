#pragma once

#include <memory>

#include "AppLogic/Sync/JoinSyncViewModel.h"
#include "Core/Event.h"
#include "Platform.UI/Popup.h"

class QLabel;
class QPushButton;

namespace Korvane::Sync {

// The word on what cloud sync does, with its learn-more link, as the flyout and the settings' Sync
// tab show it.
QLabel* MakeSyncInfoTextBlock(QWidget* parent);

// The invitation to switch cloud sync on, in a flyout. Each opening is a showing of the view
// model's flyout form; any close (the enable button, a click outside) ends it.
class JoinSyncFlyout : public Platform::UI::Popup {
  Q_OBJECT
public:
  explicit JoinSyncFlyout(QWidget* window);

  // None detaches it: opening, closing and the button then do nothing.
  void SetViewModel(std::shared_ptr<JoinSyncViewModel> viewModel);
  const std::shared_ptr<JoinSyncViewModel>& ViewModel() const { return _viewModel; }

  QWidget* JoinSyncControl;
  QLabel* TitleText;
  QLabel* SyncInfoTextBlock;
  QPushButton* EnableButton;
  QLabel* BackupText;

private:
  std::shared_ptr<JoinSyncViewModel> _viewModel;
  Subscription _hideRequested;
  std::vector<Subscription> _subscriptions;
};

}  // namespace Korvane::Sync
