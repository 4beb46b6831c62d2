#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "AppLogic/Sync/ISyncController.h"
#include "Core/DateTimeOffset.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/IKorvaAppInterface.h"
#include "ModelCore/IMTEditorController.h"
#include "ModelCore/MTProjectID.h"
#include "ModelCore/MTSync.h"

namespace Korvane::Sharing {

enum class AccessType : std::int32_t { AnyoneWithTheLink = 0, AnyoneWithThePassword = 1 };

// The open design's web view link, shown as the sharing popover: the engine's web-export events
// as bindable state, the user's sharing actions handed to the engine, and the engine's request
// for the exported files answered. One per open design; UI thread only.
class SharingViewModel : public Foundation::BindableBase, public Overlay::IPopoverViewModel {
public:
  enum class RequestedDialog : std::int32_t { SyncRequired = 0 };
  // The payload's folder inside the application's temporary folder; each request has its own
  // folder below it.
  static constexpr const char* kExportFolderName = "web-export";

  // What the popover shows instead of the sharing controls (texts as localization keys).
  struct InfoState {
    bool ShouldDisplayEarlyAccessBadge = false;
    const char* InfoTitle = "";
    const char* InfoMessageFirstLine = "";
    const char* InfoMessageSecondLine = "";
    const char* InfoButtonTitle = "";
    bool ShouldShowInfoErrorMessage = false;

    static const InfoState None;
    static const InfoState NotShared;
    static const InfoState ServiceUnreachable;
    static const InfoState ServiceGone;
  };

  // Inert: nothing publishes and both states stay false unless set (the overlay's tests).
  SharingViewModel() = default;
  SharingViewModel(std::shared_ptr<ModelCore::IKorvaAppInterface> app, std::shared_ptr<ModelCore::IMTSync> sync,
                   std::shared_ptr<Sync::ISyncController> syncController,
                   std::shared_ptr<ModelCore::IMTEditorController> editorController, ModelCore::MTProjectID projectID,
                   std::optional<std::string> remoteProjectID);
  ~SharingViewModel() override;

  const std::optional<ModelCore::MTProjectID>& ProjectID() const { return _projectID; }
  const std::optional<std::string>& RemoteProjectID() const { return _remoteProjectID; }

  const std::string& URL() const { return _url; }
  const std::string& EmbedCode() const { return _embedCode; }
  bool IsPublished() const { return _isPublished; }
  void SetIsPublished(bool value) { SetProperty(_isPublished, value, "IsPublished"); }
  bool IsPublishingBlocking() const { return _isPublishingBlocking; }
  void SetIsPublishingBlocking(bool value) { SetProperty(_isPublishingBlocking, value, "IsPublishingBlocking"); }
  bool IsPublishingInProgress() const { return _isPublishingInProgress; }
  bool IsViewLinkUpdateInProgress() const { return _isViewLinkUpdateInProgress; }
  bool IsSharingInProgress() const { return _isPublishingInProgress || _isViewLinkUpdateInProgress; }
  bool ShouldShowInfoProgress() const { return _isPublishingInProgress; }
  const std::string& PublishedFooterText() const { return _publishedFooterText; }
  const std::string& InfoTitle() const { return _infoTitle; }
  const std::string& InfoMessageFirstLine() const { return _infoMessageFirstLine; }
  const std::string& InfoMessageSecondLine() const { return _infoMessageSecondLine; }
  const std::string& InfoButtonTitle() const { return _infoButtonTitle; }
  bool ShouldShowInfoButton() const { return _shouldShowInfoButton; }
  bool IsInfoTitleVisible() const { return !_infoTitle.empty(); }
  bool IsInfoMessageFirstLineVisible() const { return !_infoMessageFirstLine.empty(); }
  bool IsInfoMessageSecondLineVisible() const { return !_infoMessageSecondLine.empty(); }
  bool IsInInfoState() const { return !_infoTitle.empty() || !_infoMessageFirstLine.empty(); }
  bool ShouldDisplayEarlyAccessBadge() const { return _shouldDisplayEarlyAccessBadge; }
  std::string EarlyAccessText() const;
  const std::string& PublishFailureText() const { return _publishFailureText; }
  bool ShouldShowPublishFailureText() const { return _shouldShowPublishFailureText; }
  const std::string& UnpublishFailureText() const { return _unpublishFailureText; }
  bool ShouldShowUnpublishFailureText() const { return !_unpublishFailureText.empty(); }
  const std::string& AccessTypeUpdateFailureText() const { return _accessTypeUpdateFailureText; }
  bool ShouldShowAccessTypeUpdateFailureText() const { return !_accessTypeUpdateFailureText.empty(); }
  AccessType SelectedAccessType() const { return _selectedAccessType; }
  std::int32_t SelectedAccessTypeIndex() const { return _selectedAccessType == AccessType::AnyoneWithTheLink ? 0 : 1; }
  std::string CurrentSharingTypeText() const;
  bool IsPasswordProtected() const { return _isPasswordProtected; }
  bool IsDisplayDrawingsEnabled() const { return _isDisplayDrawingsEnabled; }
  const std::string& SharingOptionUpdateFailureText() const { return _sharingOptionUpdateFailureText; }
  bool ShouldShowSharingOptionUpdateFailureText() const { return !_sharingOptionUpdateFailureText.empty(); }
  bool ShouldShowSharingOptionInfoText() const {
    return _sharingOptionUpdateFailureText.empty() && _isDisplayDrawingsEnabled;
  }
  const std::optional<DateTimeOffset>& ValidUntilDate() const { return _validUntilDate; }

  // Raised with false (SyncRequired) when publishing needs cloud sync switched on.
  Event<bool> DialogRequested;
  Event<const std::optional<DateTimeOffset>&> ValidUntilDateChanged;
  Event<> FirstTimeSharingPublishBlockingFinished;
  Event<> SharingActionFailed;
  Event<> WebExportPublishRequested;
  Event<> WebExportUnpublishRequested;
  Event<> AppUpdateRequested;

  // The engine may snapshot the design (not release it) and publishes it.
  virtual void Publish();
  void Unpublish();
  void RequestSharingStatus();
  void SetViewLinkSharedStateToAnyoneWithLink();
  // The password passes as typed; it is neither checked nor kept here.
  void SetViewLinkSharedStateToWithPassword(const std::string& password);
  void SetDrawingsDisplay(bool shouldDisplayDrawings);
  void TryRemoveFailedShare();
  void UpdateSelectedAccessType(AccessType accessType);
  void HandleInfoButtonAction();
  FireAndForget UpdateApp();
  // Recomputes the info state, its button and the footer.
  void Update();
  void TrackSharingDialogOpened();
  void TrackEmbedCodeCopied();
  void TrackEmbedCodeSelected();
  static std::string GetLastPublishedText(const DateTimeOffset& date);

  // Ends its subscriptions; the editor drops it afterwards.
  virtual void Dispose();
  bool IsDisposed() const { return _isDisposed; }

  // The engine's events, as the constructor subscribes them.
  void OnWebExportStatusChanged(const ModelCore::MTProjectID& projectID,
                                const std::optional<ModelCore::MTWebExportUIPublishStatus>& publishStatus,
                                const std::optional<ModelCore::MTProjectViewLinkUIViewLinkUpdateStatus>& updateStatus);
  void OnWebExportDataChanged(const ModelCore::MTProjectID& projectID,
                              const std::optional<ModelCore::MTWebExportData>& webExportData);
  // Answers once through `callback`, after this call has returned (but for another design's
  // request, answered at once). Each request exports into a folder of its own; the folders of
  // earlier requests that have ended are removed when the next one begins.
  void OnWebExportPayloadRequested(const ModelCore::MTProjectID& projectID,
                                   ModelCore::WebExportPayloadCreatedCallback callback);
  void OnGlobalSyncStateChanged(const Sync::GlobalSyncState& state);

#if KORVANE_INTERNAL_BUILD
  void SetNowForTesting(std::function<DateTimeOffset()> now) { _now = std::move(now); }
  // The folder the payload folders go in (the application's temporary folder otherwise).
  void SetTemporaryFolderForTesting(std::filesystem::path folder) { _temporaryFolder = std::move(folder); }
#endif

private:
  template <typename T>
  void SetAnnounced(T& storage, T value, const char* name, std::initializer_list<const char*> derived) {
    if (!SetProperty(storage, std::move(value), name)) return;
    for (const char* other : derived) OnPropertyChanged(other);
  }
  FireAndForget AnswerPayload(ModelCore::MTProjectID projectID, ModelCore::WebExportPayloadCreatedCallback callback);
  std::filesystem::path TemporaryFolder() const;

  std::shared_ptr<ModelCore::IKorvaAppInterface> _app;
  std::shared_ptr<ModelCore::IMTSync> _sync;
  std::shared_ptr<Sync::ISyncController> _syncController;
  std::shared_ptr<ModelCore::IMTEditorController> _editorController;
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::optional<ModelCore::MTProjectID> _projectID;
  std::optional<std::string> _remoteProjectID;
  std::optional<Sync::GlobalSyncState> _globalSyncState;
  std::optional<std::string> _projectViewLinkID;
  std::optional<DateTimeOffset> _lastPublishedDate;
  std::function<void()> _infoButtonCallback;
  std::optional<DateTimeOffset> _validUntilDate;
  // The offline state's first line, as the last retry countdown left it.
  std::string _offlineFirstLine;

  std::string _url;
  std::string _embedCode;
  bool _isPublished = false;
  bool _isPublishingBlocking = false;
  bool _isPublishingInProgress = false;
  bool _isViewLinkUpdateInProgress = false;
  std::string _publishedFooterText;
  std::string _infoTitle;
  std::string _infoMessageFirstLine;
  std::string _infoMessageSecondLine;
  std::string _infoButtonTitle;
  bool _shouldShowInfoButton = false;
  bool _shouldDisplayEarlyAccessBadge = false;
  std::string _publishFailureText;
  bool _shouldShowPublishFailureText = false;
  std::string _unpublishFailureText;
  std::string _accessTypeUpdateFailureText;
  AccessType _selectedAccessType = AccessType::AnyoneWithTheLink;
  bool _isPasswordProtected = false;
  bool _isDisplayDrawingsEnabled = false;
  std::string _sharingOptionUpdateFailureText;

  std::function<DateTimeOffset()> _now = [] { return DateTimeOffset::Now(); };
  std::filesystem::path _temporaryFolder;
  // Payload requests so far, and the folders of those still exporting.
  std::uint64_t _payloadRequests = 0;
  std::shared_ptr<std::set<std::string>> _exportingFolders = std::make_shared<std::set<std::string>>();
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  Subscription _webExportDataChanged;
  Subscription _webExportStatusChanged;
  Subscription _webExportPayloadRequested;
  Subscription _globalSyncStateChanged;
  bool _isDisposed = false;
};

}  // namespace Korvane::Sharing
