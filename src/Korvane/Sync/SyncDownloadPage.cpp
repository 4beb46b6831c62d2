/*
 * Shows the progress of fetching one design and moves on when the fetch ends. Navigation hands
 * over a project id, which picks the backdrop picture and starts the view model; bound properties
 * then drive the overlay's texts, progress and retry button. The result comes back as an event and
 * is turned into a navigation on the page's frame. Event subscriptions last for one visit and are
 * dropped before the view model is shut down, while the property bindings last as long as the
 * page.
 */
#include "Korvane/Sync/SyncDownloadPage.h"

#include <QVBoxLayout>

#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/Sync/MTSyncStub.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "Korvane/Shell/SyncControllerService.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/LoadingOverlayControl.h"

namespace Korvane::Sync {

using App::NavigationHelper;
using Result = SyncDownloadPageViewModel::Result;

SyncDownloadPage::SyncDownloadPage(QWidget* parent) : Page(parent) {
  setObjectName("SyncDownloadPage");
  auto sync = ModelCore::MTSync::Instance();
  // Without a sync instance a stub takes its place, so the view model is still handed a non-null
  // sync object.
  if (!sync) sync = std::make_shared<MTSyncStub>();
  _vm = std::make_shared<SyncDownloadPageViewModel>(ModelCore::MTProjectStorage::Instance(), std::move(sync),
                                                    Shell::SyncControllerService::OpenDesign(),
                                                    Workspace::WorkspaceKernelInterop::ProjectMode());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  loadingOverlay = new UI::Controls::LoadingOverlayControl(this);
  loadingOverlay->setObjectName("loadingOverlay");
  loadingOverlay->SetIsCancelButtonVisible(true);
  loadingOverlay->SetIsPercentage(true);
  loadingOverlay->SetPrimaryButtonText(Platform::UI::Tr("Sync.Editor.Download.retry").toStdString());
  loadingOverlay->SetCancelButtonText(Platform::UI::Tr("Sync.Editor.Download.backToDesigns.Win").toStdString());
  layout->addWidget(loadingOverlay);

  _bindings.Bind(_vm, "Title", [this] { loadingOverlay->SetTitle(_vm->Title()); });
  _bindings.Bind(_vm, "Description", [this] { loadingOverlay->SetDescription(_vm->Description()); });
  _bindings.Bind(_vm, "ProgressState", [this] { loadingOverlay->SetProgressState(_vm->ProgressState()); });
  _bindings.Bind(_vm, "IsTryAgainButtonVisible",
                 [this] { loadingOverlay->SetIsPrimaryButtonVisible(_vm->IsTryAgainButtonVisible()); });
}

// Subscriptions go first, so a DownloadFinished raised during Deinit no longer reaches this page.
SyncDownloadPage::~SyncDownloadPage() {
  _subscriptions.clear();
  _vm->Deinit();
}

void SyncDownloadPage::RegisterPageType() {
  Platform::UI::Frame::RegisterPageType(App::kSyncDownloadPage, [] { return new SyncDownloadPage(); });
}

void SyncDownloadPage::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  const auto* projectID = std::any_cast<ModelCore::MTProjectID>(&args.Parameter);
  // The pointer form of any_cast gives null when the parameter is empty or holds another type. The
  // page then starts nothing.
  if (!projectID) return;
  const bool dark = Platform::UI::ApplicationStyle::RequestedTheme() == App::ApplicationTheme::Dark;
  loadingOverlay->SetBackgroundImage(Workspace::WorkspaceStorage::GetWorkspaceThumbnailURI(*projectID, dark).value_or(""));
  Start(*projectID);
}

// Runs as a coroutine that can outlive the page. The id is taken by value, so it stays valid in
// the coroutine across the wait.
FireAndForget SyncDownloadPage::Start(ModelCore::MTProjectID projectID) {
  auto alive = _lifetime.Watch();
  // Back works while the editor's design is still closing.
  _subscriptions.push_back(loadingOverlay->CancelClicked.Subscribe([this] { BackToDesigns(); }));
  // The local copy keeps the view model alive until Init has finished, even if the page is deleted
  // meanwhile.
  auto vm = _vm;
  auto starting = vm->Init(projectID);
  const bool started = co_await starting;
  // The page may have been destroyed during the wait, so no member may be touched before this
  // check.
  if (!alive) co_return;
  if (!started) {
    // Not here to download: the dashboard tells the user it cannot be opened. Queued, as the
    // frame may still be arriving at this page.
    QMetaObject::invokeMethod(
        this,
        [this, projectID] {
          // By the time the queued call runs the user may have gone back, so the alert is shown
          // only if this page is still the frame's content. With the page as context object, Qt
          // drops the call if the page is deleted first.
          if (auto* frame = GetFrame(); frame && frame->Content() == this)
            NavigationHelper::NavigateToUnopenableProjectDialog(*frame, projectID);
        },
        Qt::QueuedConnection);
    co_return;
  }
  // Retry and the finished event are wired only after Init has reported a started download; a
  // failed start leaves through the queued alert instead.
  _subscriptions.push_back(loadingOverlay->PrimaryButtonClicked.Subscribe([this] { _vm->Restart(); }));
  _subscriptions.push_back(_vm->DownloadFinished.Subscribe(
      [this](ModelCore::MTProjectID id, Result result) { OnDownloadFinished(id, result); }));
}

void SyncDownloadPage::OnNavigatedFrom(const Platform::UI::NavigationEventArgs&) {
  _subscriptions.clear();
  _vm->Deinit();
}

// Each result leads away from the page: a cancel to the designs, a success into the editor, and
// both Incompatible and Conflict to the same alert. Without a frame there is nowhere to go and the
// result is dropped.
void SyncDownloadPage::OnDownloadFinished(const ModelCore::MTProjectID& projectID, Result result) {
  auto* frame = GetFrame();
  if (!frame) return;
  switch (result) {
    case Result::Cancel: NavigationHelper::NavigateToDashboardTab(*frame, Dashboard::DashboardTab::Designs); break;
    case Result::Success: NavigationHelper::OpenExistingDesign(*frame, projectID); break;
    case Result::Incompatible:
    case Result::Conflict: NavigationHelper::NavigateToUnopenableProjectDialog(*frame, projectID); break;
  }
}

void SyncDownloadPage::BackToDesigns() {
  // The download goes on in the engine.
  if (auto* frame = GetFrame()) NavigationHelper::NavigateToDashboardTab(*frame, Dashboard::DashboardTab::Designs);
}

}  // namespace Korvane::Sync
