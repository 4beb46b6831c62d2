/*
 * Covers its area with a busy panel while the bound view model is publishing, and runs the dialog
 * that offers to enable sync. Setting a data context drops the subscription and bindings of the
 * previous view model before attaching those of the next. The bound properties then drive
 * visibility and title, while the view model's dialog event can start a coroutine that waits for
 * the dialog and publishes if sync is enabled afterwards.
 */
#include "UI.Controls/SharingOverlay.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "AppLogic/App/DialogManager.h"
#include "AppLogic/Sync/SyncController.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/Dialogs/EnableSyncDialog.h"

namespace Korvane::UI::Controls {

SharingOverlay::SharingOverlay(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_StyledBackground);
  setObjectName("SharingOverlayScrim");
  auto* outer = new QVBoxLayout(this);
  sharingOverlay = new QWidget(this);
  sharingOverlay->setObjectName("sharingOverlay");
  sharingOverlay->setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QVBoxLayout(sharingOverlay);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->setSpacing(12);
  PublishingTitle = new QLabel(sharingOverlay);
  PublishingTitle->setObjectName("PublishingTitle");
  PublishingTitle->setProperty("textRole", "dialogTitle");
  PublishingTitle->setTextFormat(Qt::PlainText);
  layout->addWidget(PublishingTitle, 0, Qt::AlignHCenter);
  auto* progress = new QProgressBar(sharingOverlay);
  progress->setRange(0, 0);  // busy
  progress->setTextVisible(false);
  progress->setFixedWidth(240);
  layout->addWidget(progress, 0, Qt::AlignHCenter);
  // Equal stretches above and below keep the panel in the vertical middle.
  outer->addStretch(1);
  outer->addWidget(sharingOverlay, 0, Qt::AlignCenter);
  outer->addStretch(1);
  hide();
}

void SharingOverlay::SetDataContext(std::shared_ptr<Sharing::SharingViewModel> viewModel) {
  if (viewModel == _viewModel) return;
  // The callbacks read _viewModel, so the old ones are dropped before the pointer changes; none
  // can then run against a null or different view model.
  _dialogRequested = {};
  _bindings.Reset();
  _viewModel = std::move(viewModel);
  if (!_viewModel) {
    hide();
    return;
  }
  _dialogRequested = _viewModel->DialogRequested.Subscribe([this](bool requested) { OnDialogRequested(requested); });
  _bindings.Bind(_viewModel, "IsPublishingBlocking", [this] { setVisible(_viewModel->IsPublishingBlocking()); });
  _bindings.Bind(_viewModel, "IsPublished", [this] { PublishingTitle->setText(GetPublishingTitle(_viewModel->IsPublished())); });
}

QString SharingOverlay::GetPublishingTitle(bool isPublished) {
  return Platform::UI::Tr(isPublished ? "Overlay.ShareAlert.Publishing.title" : "Overlay.ShareAlert.Creating.title");
}

void SharingOverlay::OnDialogRequested(bool requested) {
  if (!requested) ShowSyncRequiredDialog();
}

FireAndForget SharingOverlay::ShowSyncRequiredDialog() {
  auto dialog = Platform::UI::MakeDialog<EnableSyncDialog>();
  // The view model that asked: the overlay may be gone or have moved on once the dialog closed.
  std::weak_ptr<Sharing::SharingViewModel> asking = _viewModel;
  Task<App::ContentDialogResult> shown = App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
  co_await shown;
  auto controller = Sync::SyncController::Instance();
  // After the wait only locals are used, since the overlay may no longer exist. The dialog's
  // result is not read: the state of sync itself decides, so closing the dialog with sync still
  // off publishes nothing.
  if (auto viewModel = asking.lock(); viewModel && controller && controller->IsEnabled()) viewModel->Publish();
}

}  // namespace Korvane::UI::Controls
