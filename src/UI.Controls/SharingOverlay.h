#pragma once

#include <memory>

#include <QWidget>

#include "AppLogic/Sharing/SharingViewModel.h"
#include "Core/Task.h"
#include "Platform.UI/Bindings.h"

class QLabel;

namespace Korvane::UI::Controls {

// Blocks the design while its view link is being published, and asks to switch cloud sync on
// when publishing needs it. Hidden without a data context.
class SharingOverlay : public QWidget {
  Q_OBJECT
public:
  explicit SharingOverlay(QWidget* parent = nullptr);

  const std::shared_ptr<Sharing::SharingViewModel>& ViewModel() const { return _viewModel; }
  void SetDataContext(std::shared_ptr<Sharing::SharingViewModel> viewModel);

  static QString GetPublishingTitle(bool isPublished);

  QWidget* sharingOverlay;
  QLabel* PublishingTitle;

private:
  void OnDialogRequested(bool requested);
  FireAndForget ShowSyncRequiredDialog();

  std::shared_ptr<Sharing::SharingViewModel> _viewModel;
  Subscription _dialogRequested;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane::UI::Controls
