/*
 * Runs the sharing panel of one design: it turns sync, publish and link reports into bindable
 * texts and flags, and delivers the files that a web export asks for. The handlers store what they
 * are told and then call Update, which picks an InfoState from the global sync state and derives
 * the shown texts. Actions send requests to the sync component, and their outcome comes back
 * through its events. AnswerPayload is a coroutine that may outlast the view model, so it checks
 * `_alive` after waits and answers a request at most once.
 */
#include "AppLogic/Sharing/SharingViewModel.h"

#include <chrono>
#include <system_error>
#include <vector>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Foundation/StoreHelper.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/Localization.h"
#include "Platform/AppModel/ApplicationData.h"
#include "Platform/AppModel/Launcher.h"

namespace Korvane::Sharing {

namespace fs = std::filesystem;
using ModelCore::Localization;
using ModelCore::WebExportPayloadError;
using Kind = Sync::GlobalSyncState::Kind;

// The strings in these states are localization keys, not texts; Update looks them up when it shows
// a state.
const SharingViewModel::InfoState SharingViewModel::InfoState::None{false, "", "", "", "", true};
const SharingViewModel::InfoState SharingViewModel::InfoState::NotShared{
    true,
    "Overlay.Share.CreateLink.title",
    "Overlay.Share.CreateLink.messageFirstLine",
    "Overlay.Share.CreateLink.messageSecondLine",
    "Overlay.Share.CreateLink.buttonTitle",
    true};
const SharingViewModel::InfoState SharingViewModel::InfoState::ServiceUnreachable{
    false, "Overlay.Share.Offline.title", "Overlay.Share.offlineMessage", "", "", false};
const SharingViewModel::InfoState SharingViewModel::InfoState::ServiceGone{
    false, "Overlay.Share.UpdateApp.message", "", "", "Overlay.Share.UpdateApp.buttonTitle", false};

namespace {

// An empty key stands for a line that is not shown, and is not looked up.
std::string Text(const char* key) { return *key ? Localization::LocalizedString(key) : std::string(); }

const char* PublishErrorKey(WebExportPayloadError error) {
  switch (error) {
    case WebExportPayloadError::ProjectEmptyUserError: return "Overlay.ShareAlert.EmptyDesign.message";
    case WebExportPayloadError::NoBodiesUserError: return "Overlay.ShareAlert.NoBodies.message";
    case WebExportPayloadError::OutOfMemoryExportError: return "Overlay.ShareAlert.OutOfMemory.message";
    case WebExportPayloadError::SomeBodiesExportError: return "Overlay.ShareAlert.InvalidBodies.message";
    // Creating the export and the four upload errors share one message, since the user is told the
    // same for all of them.
    case WebExportPayloadError::CreateExportError:
    case WebExportPayloadError::FinalizeUploadError:
    case WebExportPayloadError::PartUploadError:
    case WebExportPayloadError::PreconditionUploadError:
    case WebExportPayloadError::PrefetchUploadError: return "Overlay.ShareAlert.UploadError.message";
    // Errors without a message of their own end here, such as WorkspaceNotOpenExportError and
    // DrawingExportError.
    default: return "Overlay.ShareAlert.GeneralError.message";
  }
}

std::int64_t MillisecondsSince(std::chrono::steady_clock::time_point start) {
  // The steady clock is not moved by changes to the system time. Parts of a millisecond are cut
  // off, so 1.9 ms gives 1.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// The engine's callback, called once whatever happens: the first answer counts.
struct OnceCallback {
  ModelCore::WebExportPayloadCreatedCallback callback;
  void operator()(std::optional<ModelCore::MTWebExportPayload> payload, WebExportPayloadError error) {
    // The callback is taken out before it is called, so a second call finds nothing, even if the
    // first one threw.
    if (auto call = std::exchange(callback, nullptr)) call(std::move(payload), error);
  }
};

}  // namespace

SharingViewModel::SharingViewModel(std::shared_ptr<ModelCore::IKorvaAppInterface> app,
                                   std::shared_ptr<ModelCore::IMTSync> sync,
                                   std::shared_ptr<Sync::ISyncController> syncController,
                                   std::shared_ptr<ModelCore::IMTEditorController> editorController,
                                   ModelCore::MTProjectID projectID, std::optional<std::string> remoteProjectID)
    : _app(std::move(app)), _sync(std::move(sync)), _syncController(std::move(syncController)),
      _editorController(std::move(editorController)), _projectID(std::move(projectID)),
      _remoteProjectID(std::move(remoteProjectID)) {
  if (_editorController) _modelEditor = _editorController->GetModelEditor();
  // A starting text for the offline state, used until a retry date gives a countdown.
  _offlineFirstLine = Text(InfoState::ServiceUnreachable.InfoMessageFirstLine);
  if (_sync) {
    // The handlers capture this without owning it, so the subscriptions must not outlast the
    // object. Dispose resets them.
    _webExportDataChanged = _sync->WebExportDataChanged.Subscribe(
        [this](ModelCore::MTProjectID id, const std::optional<ModelCore::MTWebExportData>& data) {
          OnWebExportDataChanged(id, data);
        });
    _webExportStatusChanged = _sync->WebExportStatusChanged.Subscribe(
        [this](ModelCore::MTProjectID id, std::optional<ModelCore::MTWebExportUIPublishStatus> publish,
               std::optional<ModelCore::MTProjectViewLinkUIViewLinkUpdateStatus> update) {
          OnWebExportStatusChanged(id, publish, update);
        });
    _webExportPayloadRequested = _sync->WebExportPayloadRequested.Subscribe(
        [this](ModelCore::MTProjectID id, ModelCore::WebExportPayloadCreatedCallback callback) {
          OnWebExportPayloadRequested(id, std::move(callback));
        });
  }
  if (_syncController)
    _globalSyncStateChanged = _syncController->GlobalSyncStateChanged.Subscribe(
        [this](const Sync::GlobalSyncState& state) { OnGlobalSyncStateChanged(state); });
  // Asked only after subscribing, so an answer that comes at once is not missed. The ID was set
  // from the argument just now and needs no check here.
  if (_sync) _sync->RequestSharingStatus(*_projectID);
  // The event reports changes, so the state already in force has to be read once by hand.
  if (_syncController) _globalSyncState = _syncController->GlobalSyncState();
  // Fills in the first texts, even if no report ever arrives.
  Update();
}

// Tells coroutines still waiting that the view model is gone, through the flag they hold weakly.
SharingViewModel::~SharingViewModel() { *_alive = false; }

std::string SharingViewModel::EarlyAccessText() const { return Localization::LocalizedString("Badge.EarlyAccess.Title"); }

std::string SharingViewModel::CurrentSharingTypeText() const {
  // Access types other than the link one read as password access.
  return Localization::LocalizedString(_selectedAccessType == AccessType::AnyoneWithTheLink
                                           ? "Overlay.Share.LinkAccess.AnyoneWithTheLink.title"
                                           : "Overlay.Share.LinkAccess.AnyoneWithThePassword.title");
}

std::string SharingViewModel::GetLastPublishedText(const DateTimeOffset& date) {
  // Nothing is put between the two parts, so a space has to come with the localized text.
  return Localization::LocalizedString("Overlay.Share.lastPublished") + Sync::SyncController::FormatShortDateTime(date);
}

// ---- Actions ----

void SharingViewModel::Publish() {
  // Without a sync component or a project there is nothing to publish, and no event is raised
  // either.
  if (!_sync || !_projectID) return;
  Analytics::AnalyticsHelper::TrackWebExportStarted(*_projectID, _remoteProjectID);
  _sync->SetProjectAccessChangePermissions(*_projectID, true, false);
  _sync->InitiateWebExportForProject(*_projectID);
  // Says that publishing was asked for, not that it worked; the outcome arrives in
  // OnWebExportStatusChanged.
  WebExportPublishRequested.Raise();
}

void SharingViewModel::Unpublish() {
  if (!_sync || !_projectID) return;
  _sync->UnpublishViewLinkForProject(*_projectID);
  // Raised on the request. A removal that fails is reported later as an update of kind NotShared.
  WebExportUnpublishRequested.Raise();
}

void SharingViewModel::RequestSharingStatus() {
  if (_sync && _projectID) _sync->RequestSharingStatus(*_projectID);
}

void SharingViewModel::SetViewLinkSharedStateToAnyoneWithLink() {
  if (_sync && _projectID) _sync->SetViewLinkSharedStateToAnyoneWithLink(*_projectID);
}

void SharingViewModel::SetViewLinkSharedStateToWithPassword(const std::string& password) {
  if (_sync && _projectID) _sync->SetViewLinkSharedStateToWithPassword(*_projectID, password);
}

void SharingViewModel::SetDrawingsDisplay(bool shouldDisplayDrawings) {
  if (_sync && _projectID) _sync->SetViewLinkDrawingsDisplay(*_projectID, shouldDisplayDrawings);
}

void SharingViewModel::TryRemoveFailedShare() {
  if (_sync && _projectID) _sync->TryRemoveFailedShareForProject(*_projectID);
}

void SharingViewModel::UpdateSelectedAccessType(AccessType accessType) {
  // The names in braces are derived from the access type, so they are announced together with it.
  SetAnnounced(_selectedAccessType, accessType, "SelectedAccessType", {"CurrentSharingTypeText", "SelectedAccessTypeIndex"});
}

void SharingViewModel::HandleInfoButtonAction() {
  // Runs a copy, because the action may lead to Update, which replaces `_infoButtonCallback` while
  // the action is still running.
  if (auto action = _infoButtonCallback) action();
}

FireAndForget SharingViewModel::UpdateApp() {
  Analytics::AnalyticsHelper::TrackUpdateAppButtonClicked(Analytics::UpdateAppButtonClicked::ClickedFrom::Editor);
  // The launch may complete after the design has closed.
  std::weak_ptr<bool> alive = _alive;
  auto launch = Platform::AppModel::Launcher::LaunchUriAsync(Foundation::StoreHelper::GetUpdateURI());
  co_await launch;
  // The launch result is not looked at. The flag is tested first because the event is a member and
  // may no longer exist.
  if (auto living = alive.lock(); living && *living) AppUpdateRequested.Raise();
}

void SharingViewModel::TrackSharingDialogOpened() { Analytics::AnalyticsHelper::TrackShareDialogOpened(); }

void SharingViewModel::TrackEmbedCodeCopied() {
  // The project's own ID is required, while the remote and link IDs are sent as empty texts until
  // they are known.
  if (_projectID)
    Analytics::AnalyticsHelper::TrackViewLinkEmbedCodeCopied(*_projectID, _remoteProjectID.value_or(""),
                                                             _projectViewLinkID.value_or(""));
}

void SharingViewModel::TrackEmbedCodeSelected() {
  if (_projectID)
    Analytics::AnalyticsHelper::TrackViewLinkEmbedCodeSelected(*_projectID, _remoteProjectID.value_or(""),
                                                               _projectViewLinkID.value_or(""));
}

void SharingViewModel::Dispose() {
  // Leaves `_alive` true, so a payload already in the making is still carried through while the
  // object lives.
  _isDisposed = true;
  _webExportDataChanged.Reset();
  _webExportStatusChanged.Reset();
  _webExportPayloadRequested.Reset();
  _globalSyncStateChanged.Reset();
}

// ---- State ----

void SharingViewModel::OnGlobalSyncStateChanged(const Sync::GlobalSyncState& state) {
  // Stored first, since Update reads the kind and the retry date from the member.
  _globalSyncState = state;
  Update();
}

// Works out the whole info block anew from the stored state: the sync kind picks an InfoState and
// a button action, then texts, flags and footer follow. The handlers call it after each report
// they accept, so it has to bear repeated calls with unchanged state.
void SharingViewModel::Update() {
  const InfoState* info = nullptr;
  std::function<void()> action;
  // The button actions capture this without owning it, and test this flag so that one run too late
  // does nothing.
  std::weak_ptr<bool> alive = _alive;
  // Until a state is known it counts as Disabled, where the button asks for sync instead of
  // publishing.
  const Kind kind = _globalSyncState ? _globalSyncState->StateKind : Kind::Disabled;
  switch (kind) {
    case Kind::Disabled:
      info = &InfoState::NotShared;
      action = [this, alive] {
        if (alive.lock()) DialogRequested.Raise(false);  // false: SyncRequired
      };
      break;
    case Kind::Fetching:
    case Kind::Idle:
    case Kind::Syncing:
      // A published design needs no invitation to share, so the info block is left blank and has
      // no action.
      if (_isPublished) {
        info = &InfoState::None;
      } else {
        info = &InfoState::NotShared;
        action = [this, alive] {
          if (alive.lock()) Publish();
        };
      }
      break;
    case Kind::ServiceUnreachable: {
      info = &InfoState::ServiceUnreachable;
      const DateTimeOffset now = _now();
      // Without a retry date the offline text from before stays as it is.
      if (const auto& retry = _globalSyncState->NextRetryDate) {
        // Seconds are rounded down, so 5900 ms left reads as 5. At 1000 ms or less, or once the
        // date has passed, the plain offline message is used, so the countdown does not fall below
        // 1.
        const std::int64_t remainingMs = retry->ToUnixMilliseconds() - now.ToUnixMilliseconds();
        _offlineFirstLine = remainingMs <= 1000 ? Localization::LocalizedString("Overlay.Share.offlineMessage")
                                                : Localization::LocalizedString("Overlay.Share.offlineRetrying") +
                                                      Localization::LocalizedPluralString(
                                                          "Dashboard.Sync.Activity.retryingInSeconds.Win", remainingMs / 1000);
      }
      // The countdown text is good for one second, and listeners are told when that time is up.
      const DateTimeOffset validUntil = DateTimeOffset::FromUnixMilliseconds(now.ToUnixMilliseconds() + 1000, now.Offset);
      if (_validUntilDate != validUntil) {
        _validUntilDate = validUntil;
        ValidUntilDateChanged.Raise(_validUntilDate);
      }
      break;
    }
    case Kind::ServiceGone:
    case Kind::ServiceRequiringAppUpdate:
      info = &InfoState::ServiceGone;
      action = [this, alive] {
        if (alive.lock()) UpdateApp();
      };
      break;
    // A kind not handled above leaves the panel as it was, its button action included.
    default: return;
  }

  // The failure text is kept but shown only in states that allow it, so it can reappear when the
  // sync state changes back.
  const bool showFailure = info->ShouldShowInfoErrorMessage && !_publishFailureText.empty();
  SetProperty(_shouldShowPublishFailureText, showFailure, "ShouldShowPublishFailureText");
  SetProperty(_shouldDisplayEarlyAccessBadge, info->ShouldDisplayEarlyAccessBadge, "ShouldDisplayEarlyAccessBadge");
  SetAnnounced(_infoTitle, Text(info->InfoTitle), "InfoTitle", {"IsInfoTitleVisible", "IsInInfoState"});
  // The offline state is recognised by its address. Its first line was worked out above with the
  // countdown, so the fixed key must not replace it.
  const std::string firstLine = info == &InfoState::ServiceUnreachable ? _offlineFirstLine : Text(info->InfoMessageFirstLine);
  SetAnnounced(_infoMessageFirstLine, firstLine, "InfoMessageFirstLine", {"IsInfoMessageFirstLineVisible", "IsInInfoState"});
  SetAnnounced(_infoMessageSecondLine, Text(info->InfoMessageSecondLine), "InfoMessageSecondLine",
               {"IsInfoMessageSecondLineVisible"});
  SetProperty(_infoButtonTitle, Text(info->InfoButtonTitle), "InfoButtonTitle");
  // Has to follow the title, because it reads the field set just before; a state without a button
  // title hides the button.
  SetProperty(_shouldShowInfoButton, !_infoButtonTitle.empty(), "ShouldShowInfoButton");
  // Assigned even when empty, as in the offline state, so that no action from an earlier state
  // lingers.
  _infoButtonCallback = std::move(action);

  std::string footer;
  // Progress wins over the last publish date. With neither, the footer is empty.
  if (_isPublishingInProgress)
    footer = Localization::LocalizedString("Overlay.Share.CreateLink.finishingUp");
  else if (_lastPublishedDate)
    footer = GetLastPublishedText(*_lastPublishedDate);
  SetProperty(_publishedFooterText, footer, "PublishedFooterText");
}

// Gathers the report in local variables first and writes the fields afterwards, so whatever the
// report does not mention is reset. The publish status has precedence; the update status is read
// only when there is no publish status.
void SharingViewModel::OnWebExportStatusChanged(
    const ModelCore::MTProjectID& projectID, const std::optional<ModelCore::MTWebExportUIPublishStatus>& publishStatus,
    const std::optional<ModelCore::MTProjectViewLinkUIViewLinkUpdateStatus>& updateStatus) {
  using PublishState = ModelCore::WebExportUIPublishState;
  using UpdateState = ModelCore::ViewLinkUIUpdateState;
  using UpdateKind = ModelCore::ViewLinkUIUpdateKind;
  // The sync component reports on other projects too, and their status must not show up here.
  if (!_projectID || projectID.Value != _projectID->Value) return;
  bool publishing = false, updating = false, blocking = false;
  std::string publishFailure, unpublishFailure, accessFailure, optionFailure;
  bool failed = false, firstBlockingFinished = false;
  if (publishStatus) {
    blocking = publishStatus->IsBlocking;
    switch (publishStatus->State) {
      case PublishState::Pending:
      case PublishState::Exporting:
      case PublishState::Uploading:
      case PublishState::Finalizing: publishing = true; break;
      case PublishState::Finalized:
        if (_app) _app->SendWorkspaceComplexityStatistics(ModelCore::WorkspaceComplexityTrigger::WebExportFinished);
        break;
      case PublishState::Failed:
        publishFailure = Localization::LocalizedString(PublishErrorKey(publishStatus->Error));
        failed = true;
        break;
      case PublishState::Canceled:
        // A cancelled publish shows the general message but does not count as failed, so
        // SharingActionFailed is not raised.
        publishFailure = Localization::LocalizedString("Overlay.ShareAlert.GeneralError.message");
        break;
    }
    // Catches the step from blocking to not blocking on a design not yet published: stored flag
    // true, reported flag false, `_isPublished` false. It compares with the old flag, so it has to
    // run before the field is overwritten below.
    firstBlockingFinished = _isPublishingBlocking && !blocking && !_isPublished;
  } else if (updateStatus) {
    switch (updateStatus->State) {
      case UpdateState::Pending:
      case UpdateState::InProgress: updating = true; break;
      case UpdateState::Failed:
        switch (updateStatus->UpdateKind) {
          case UpdateKind::WithLink:
            accessFailure = Localization::LocalizedString("Overlay.Share.LinkAccess.AccessType.AnyoneWithTheLink.failure");
            break;
          case UpdateKind::WithPassword:
            accessFailure =
                Localization::LocalizedString("Overlay.Share.LinkAccess.AccessType.AnyoneWithThePassword.failure");
            break;
          // Here the update was the removal of the link, so the failure belongs to unpublishing
          // and not to the access type.
          case UpdateKind::NotShared:
            unpublishFailure = Localization::LocalizedString("Overlay.ShareAlert.RemovePublicLinkFailed.message");
            break;
          case UpdateKind::DisplayDrawings:
            // The flag still holds the setting from the last data report. If drawings are enabled,
            // the change that failed was to disable them.
            optionFailure = Localization::LocalizedString(_isDisplayDrawingsEnabled
                                                              ? "Overlay.Share.Options.Drawings.disableFailure"
                                                              : "Overlay.Share.Options.Drawings.enableFailure");
            break;
        }
        failed = true;
        break;
      case UpdateState::Finished:
      case UpdateState::Canceled: break;
    }
  }
  SetProperty(_isPublishingBlocking, blocking, "IsPublishingBlocking");
  SetAnnounced(_isPublishingInProgress, publishing, "IsPublishingInProgress", {"IsSharingInProgress", "ShouldShowInfoProgress"});
  SetAnnounced(_isViewLinkUpdateInProgress, updating, "IsViewLinkUpdateInProgress", {"IsSharingInProgress"});
  // A report with neither status clears the progress flags but leaves earlier failure texts
  // standing.
  if (publishStatus || updateStatus) {
    SetProperty(_publishFailureText, publishFailure, "PublishFailureText");
    SetAnnounced(_unpublishFailureText, unpublishFailure, "UnpublishFailureText", {"ShouldShowUnpublishFailureText"});
    SetAnnounced(_accessTypeUpdateFailureText, accessFailure, "AccessTypeUpdateFailureText",
                 {"ShouldShowAccessTypeUpdateFailureText"});
    SetAnnounced(_sharingOptionUpdateFailureText, optionFailure, "SharingOptionUpdateFailureText",
                 {"ShouldShowSharingOptionUpdateFailureText", "ShouldShowSharingOptionInfoText"});
  }
  // Raised once the state is in place, so a listener reads what the event tells of.
  if (firstBlockingFinished) FirstTimeSharingPublishBlockingFinished.Raise();
  if (failed) SharingActionFailed.Raise();
  // Comes last because the failure text and the progress flag decide what Update shows in the info
  // block and the footer.
  Update();
}

void SharingViewModel::OnWebExportDataChanged(const ModelCore::MTProjectID& projectID,
                                              const std::optional<ModelCore::MTWebExportData>& data) {
  using Shared = ModelCore::WebExportUISharedState;
  if (!_projectID || projectID.Value != _projectID->Value) return;
  if (data) {
    // Each state other than NotShared counts as published, with or without a password.
    SetProperty(_isPublished, data->SharedState != Shared::NotShared, "IsPublished");
    _projectViewLinkID = data->ProjectViewLinkID;
    SetProperty(_url, data->URL, "URL");
    // Not announced here; Update turns it into the footer text.
    _lastPublishedDate = data->LastPublishDate;
    // A design that is not shared goes back to link access. A state outside these three leaves the
    // selection alone.
    if (data->SharedState == Shared::WithPassword)
      UpdateSelectedAccessType(AccessType::AnyoneWithThePassword);
    else if (data->SharedState == Shared::NotShared || data->SharedState == Shared::WithLink)
      UpdateSelectedAccessType(AccessType::AnyoneWithTheLink);
    SetAnnounced(_isDisplayDrawingsEnabled, data->DisplayDrawings, "IsDisplayDrawingsEnabled",
                 {"ShouldShowSharingOptionInfoText"});
    SetProperty(_embedCode, data->EmbedCode, "EmbedCode");
    SetProperty(_isPasswordProtected, data->SharedState == Shared::WithPassword, "IsPasswordProtected");
  } else {
    // Missing data counts as not published, so the address, the embed code and the password flag
    // are emptied to match.
    SetProperty(_isPublished, false, "IsPublished");
    SetProperty(_url, std::string(), "URL");
    SetProperty(_embedCode, std::string(), "EmbedCode");
    SetProperty(_isPasswordProtected, false, "IsPasswordProtected");
  }
  // The published flag and the publish date may have changed, and both feed the info block and the
  // footer.
  Update();
}

// ---- The payload ----

fs::path SharingViewModel::TemporaryFolder() const {
  // A folder set on the view model takes the place of the application's temporary folder.
  if (!_temporaryFolder.empty()) return _temporaryFolder;
  return Platform::AppModel::ApplicationData::Current()->TemporaryFolder();
}

void SharingViewModel::OnWebExportPayloadRequested(const ModelCore::MTProjectID& projectID,
                                                   ModelCore::WebExportPayloadCreatedCallback callback) {
  if (!callback) return;
  if (!_projectID || projectID.Value != _projectID->Value) {
    // A request for another project gets an error instead of silence, so the asking side is not
    // left waiting.
    callback(std::nullopt, WebExportPayloadError::WorkspaceNotOpenExportError);
    return;
  }
  AnswerPayload(projectID, std::move(callback));
}

// Exports the model, looks up the title, then exports the drawings, all into a folder of this
// request's own. The arguments are taken by value because the coroutine runs on after its caller
// has returned. Each way out after the folder is entered in the set takes its name out again; the
// files stay until a later request clears them.
FireAndForget SharingViewModel::AnswerPayload(ModelCore::MTProjectID projectID,
                                              ModelCore::WebExportPayloadCreatedCallback callback) {
  OnceCallback answer{std::move(callback)};
  std::weak_ptr<bool> alive = _alive;
  // Gone means destroyed; a view model that was only disposed still counts as living.
  auto gone = [&alive] {
    auto living = alive.lock();
    return !living || !*living;
  };
  // The step under way: an exception in it ends the request with its error.
  WebExportPayloadError step = WebExportPayloadError::CreateFolderExportError;
  // Copied out of the view model, so that the set can still be updated once the view model is
  // gone.
  auto exporting = _exportingFolders;
  std::string folderName;
  try {
    // A folder of this request's own; those of requests that ended go now.
    const fs::path root = TemporaryFolder() / kExportFolderName;
    std::error_code error;
    fs::create_directories(root, error);
    // Turned into an exception, so that the catch block reports it as CreateFolderExportError.
    if (error) throw std::system_error(error);
    // Names in the set belong to exports still running, so their folders are spared. With folder 1
    // finished and folder 2 running, only folder 1 is removed.
    for (const auto& entry : fs::directory_iterator(root))
      if (!exporting->contains(entry.path().filename().string())) fs::remove_all(entry.path());
    // The counter is raised first, so each request gets a new name.
    folderName = std::to_string(++_payloadRequests);
    const fs::path folder = root / folderName;
    fs::remove_all(folder);
    // A result of false means that the folder already exists, and sharing one with another request
    // would mix their files.
    if (!fs::create_directory(folder)) throw std::runtime_error("no folder");
    // Entered only when the folder exists. A name left in the set would keep its folder from being
    // cleared by later requests.
    exporting->insert(folderName);

    step = WebExportPayloadError::CreateExportError;
    ModelCore::MTExportOptions options(ModelCore::ExportFormat::GLTF, "gltf_web_export");
    options.IncludeMeshBodies = true;
    options.IncludeVisualizationMaterials = true;
    const auto modelStart = std::chrono::steady_clock::now();
    TaskCompletionSource<std::pair<std::string, WebExportPayloadError>> model;
    if (!_editorController) throw std::runtime_error("no editor");
    // The callback holds its own copy of the completion source, so it does not depend on this
    // frame's variable. Only the first result counts.
    _editorController->ExportModelForWeb(folder, options, [model](std::string path, WebExportPayloadError e) mutable {
      model.TrySetResult(std::pair{std::move(path), e});
    });
    auto exportedModel = co_await model.Task();
    // The view model may have been destroyed during the wait, and the code below reads its
    // members.
    if (gone()) {
      exporting->erase(folderName);
      answer(std::nullopt, WebExportPayloadError::WorkspaceNotOpenExportError);
      co_return;
    }
    // The component's own error is passed on, as it says more than the step does.
    if (exportedModel.second != WebExportPayloadError::None) {
      exporting->erase(folderName);
      answer(std::nullopt, exportedModel.second);
      co_return;
    }

    step = WebExportPayloadError::MissingStorageMetadataExportError;
    const auto& designs = Workspace::WorkspaceStorage::AllProjects();
    auto found = designs.find(projectID);
    if (found == designs.end() || !found->second) {
      exporting->erase(folderName);
      answer(std::nullopt, WebExportPayloadError::MissingStorageMetadataExportError);
      co_return;
    }
    // Copied into a local, so the waits that follow do not depend on the storage staying
    // unchanged.
    std::string title = found->second->Title();
    if (title.empty()) title = Localization::LocalizedString("Dashboard.Designs.defaultTitle");
    const std::int64_t modelMs = MillisecondsSince(modelStart);

    step = WebExportPayloadError::DrawingExportError;
    // Started before the list is asked for, so the drawings' time includes the listing.
    const auto drawingsStart = std::chrono::steady_clock::now();
    // Stays empty without a drawings handler, and the payload then carries the model alone.
    std::vector<std::shared_ptr<ModelCore::MTDrawingItem>> items;
    if (auto handler = _modelEditor ? _modelEditor->GetDrawingItemsHandler() : nullptr) {
      TaskCompletionSource<std::vector<std::shared_ptr<ModelCore::MTDrawingItem>>> listed;
      handler->GetDrawingItems([listed](std::vector<std::shared_ptr<ModelCore::MTDrawingItem>> all) mutable {
        listed.TrySetResult(std::move(all));
      });
      items = co_await listed.Task();
      if (gone()) {
        exporting->erase(folderName);
        answer(std::nullopt, WebExportPayloadError::WorkspaceNotOpenExportError);
        co_return;
      }
    }
    // All started before the first is awaited: the component may run them side by side.
    std::vector<TaskCompletionSource<std::string>> ended(items.size());
    // Drawing i reports to ended[i], so the results keep the list's order whichever drawing
    // finishes first.
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Lands in the catch block, where the current step makes it a DrawingExportError.
      if (!items[i]) throw std::runtime_error("no drawing");
      _editorController->ExportDrawingForWeb(items[i]->GetDrawingID(), folder,
                                             [done = ended[i]](std::string path) mutable { done.TrySetResult(std::move(path)); });
    }
    std::vector<ModelCore::MTWebExportDrawing> drawings;
    bool allExported = true;
    // All the drawings are awaited, even after one has failed or the view model has gone, so no
    // export is still writing when the folder's name is released. The loop uses only locals for
    // that reason.
    for (std::size_t i = 0; i < items.size(); ++i) {
      std::string path = co_await ended[i].Task();
      // An empty path marks a drawing that failed, and a single one is enough to refuse the
      // payload below.
      if (path.empty()) allExported = false;
      drawings.push_back({items[i]->GetDrawingID().PersistentValue, std::move(path), items[i]->Title()});
    }
    exporting->erase(folderName);
    // Checked once after the loop instead of after each wait, since nothing in between touches the
    // view model.
    if (gone()) {
      answer(std::nullopt, WebExportPayloadError::WorkspaceNotOpenExportError);
      co_return;
    }
    if (!allExported) {
      answer(std::nullopt, WebExportPayloadError::DrawingExportError);
      co_return;
    }
    // The drawings' time is read here, after the last of them has ended.
    answer(ModelCore::MTWebExportPayload{exportedModel.first, title, 2, modelMs, MillisecondsSince(drawingsStart),
                                         std::move(drawings)},
           WebExportPayloadError::None);
  } catch (const std::exception&) {
    // The name is still empty if the failure came before the request was numbered. Erasing a name
    // that was not yet entered changes nothing.
    if (!folderName.empty()) exporting->erase(folderName);
    // Reports the step reached when the exception came. If an answer was already given, this call
    // has no effect.
    answer(std::nullopt, step);
  }
}

}  // namespace Korvane::Sharing
