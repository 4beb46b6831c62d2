#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Core/CancellationToken.h"
#include "Core/Dispatcher.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTSync.h"

namespace Korvane::Platform::AppModel::Http {
class IHttpMessageHandler;
}

namespace ModelCore {

// The sync engine: keeps the user's designs in the project storage and on the sync service
// alike. Passes run on the UI thread; their HTTP requests, archives and hashes on pool workers.
// A pass sends the deletions of synced designs, lists the service's changes since its cursor
// (new designs become placeholders), then downloads what was asked for and uploads what changed
// here. Web export (MTSyncEngineWebExport.cpp) publishes a design's view link on the same
// service: the design is synced first when it has no remote id, the application hands over the
// exported files, they are uploaded as blobs and the link is made from them.
class MTSyncEngine final : public IMTSync, public std::enable_shared_from_this<MTSyncEngine> {
public:
  static constexpr std::int64_t kFetchIntervalMs = 30'000;
  static constexpr std::int64_t kFirstRetryMs = 2'000;
  static constexpr std::int64_t kMaxRetryMs = 60'000;
  static constexpr std::int64_t kSnapshotTimeoutMs = 60'000;
  static constexpr std::int64_t kChangeDelayMs = 2'000;  // edits coming in a burst make one upload
  static constexpr std::int64_t kRequestTimeoutMs = 60'000;
  static constexpr std::int64_t kPayloadTimeoutMs = 120'000;
  // Where this edition says designs were last edited.
  static constexpr EditingPlatform kEditingPlatform = EditingPlatform::Windows;

  // `syncApiUrl` empty: the configured environment's address (ConfigureService). A null handler
  // is libcurl's.
  MTSyncEngine(std::shared_ptr<IMTProjectStorage> storage, std::string syncApiUrl = {},
               std::shared_ptr<Korvane::Platform::AppModel::Http::IHttpMessageHandler> handler = nullptr);
  ~MTSyncEngine() override;

  void ConfigureStorage() override;
  void ConfigureService(ServiceEnvironment env, const std::string& deviceID, const std::string& appVersion) override;
  void Start(SyncStartCallback callback) override;
  void Stop(SyncStopCallback callback) override;
  void ScheduleProject(const MTProjectID& id) override;
  void UpdateSyncToken(const std::string& token) override;
  void UpdateUserID(const std::string& userID) override;
  void SetAutomaticSyncEnabled(bool isUploadEnabled, bool isDownloadEnabled) override;
  void SetReachable(bool isReachable) override;
  void SetPeriodicFetchEnabled(bool isEnabled) override;
  void SetNonBlockingWebExportPublishEnabled(bool isEnabled) override { _nonBlockingWebExport = isEnabled; }
  void RequestFetchForProject(const MTProjectID& id) override;
  void RequestFetchForAll() override;
  // Publishes or republishes the design's view link; a request while one runs publishes again
  // after it. Status: Pending, Exporting (the payload asked for, answered within
  // kPayloadTimeoutMs), Uploading (progress over the files' parts), Finalizing, then Finalized
  // and the link's data, or Failed with the step's error. Blocking while a design never
  // published exports, unless non-blocking publishing is on.
  void InitiateWebExportForProject(const MTProjectID& id) override;
  void CancelWebExportForProject(const MTProjectID&) override {}
  // The link changes each report Pending, then Finished (and the new data) or Failed.
  void UnpublishViewLinkForProject(const MTProjectID& id) override;
  // Forgets a publication that failed: its status is not reported again.
  void TryRemoveFailedShareForProject(const MTProjectID& id) override;
  void SetViewLinkSharedStateToAnyoneWithLink(const MTProjectID& id) override;
  // The password goes to the service in the request's body only; it is neither kept nor logged.
  void SetViewLinkSharedStateToWithPassword(const MTProjectID& id, const std::string& password) override;
  void SetViewLinkDrawingsDisplay(const MTProjectID& id, bool shouldDisplayDrawings) override;
  void ResolveConflict(const MTProjectID& id, SyncConflictResolutionStrategy strategy,
                       const std::string& newLocalTitle) override;
  void SetProjectAccessChangePermissions(const MTProjectID& id, bool canSnapshot, bool canRelease) override;
  void RequestProjectStatus(const MTProjectID& id) override;
  // Answered by WebExportDataChanged (none when not shared) and the publication's last status.
  void RequestSharingStatus(const MTProjectID& id) override;
  void UpdateProjectChangeFlags(const MTProjectID& id, bool viewChanged, bool modelChanged) override;

  SyncEngineState State() const { return _state; }
  const MTSyncActivity& Activity() const { return _activity; }
  // The design's state as the engine reports it.
  SyncUIState StatusOf(const MTProjectID& id) const;
  // No pass running or waiting to run (timers aside), no failed publication's uploads being dropped.
  bool IsIdle() const { return !_passRunning && !_passWanted && _discarding == 0; }

  struct Service;  // the worker side: requests and files
  struct Outcome;

private:
  struct Permissions {
    bool CanSnapshot = false;
    bool CanRelease = false;
  };
  struct Resolution {
    SyncConflictResolutionStrategy Strategy = SyncConflictResolutionStrategy::KeepLocal;
    std::string NewLocalTitle;
  };
  struct Published {
    SyncUIState State = SyncUIState::Synced;
    std::optional<float> Progress;
    bool IsBlocking = false;
  };

  void SetState(SyncEngineState state);
  void SetActivity(const MTSyncActivity& activity);
  // Runs a pass now, or once the running one ends.
  void SchedulePass(std::int64_t delayMs = 0);
  Korvane::FireAndForget RunPasses();
  Korvane::Task<bool> Pass(std::uint64_t generation);
  Korvane::Task<bool> SendTombstones(std::uint64_t generation);
  Korvane::Task<bool> Fetch(std::uint64_t generation);
  Korvane::Task<bool> Download(std::uint64_t generation, MTProjectID id);
  Korvane::Task<bool> Upload(std::uint64_t generation, MTProjectID id);
  Korvane::Task<std::shared_ptr<IMTProjectSnapshot>> Snapshot(const MTProjectID& id);
  Korvane::Task<std::optional<MTProjectID>> Duplicate(MTProjectID id, std::string title);
  // A failure of the service as a whole: reported, retried where that helps. False for a status
  // that concerns one design only.
  bool ServiceFailed(int status);
  void ServiceAnswered();
  bool IsCurrent(std::uint64_t generation) const { return generation == _generation && _state == SyncEngineState::Alive; }
  bool IsSyncedHere(const IMTProjectMetadata& design) const;
  SyncUIState StateOf(const IMTProjectMetadata& design) const;
  void Publish(const MTProjectID& id, std::optional<float> progress = std::nullopt, bool isBlocking = false);
  void PublishAll();
  std::shared_ptr<Service> MakeService() const;
  // Web export (MTSyncEngineWebExport.cpp).
  struct WebExport {
    bool Running = false;
    bool Again = false;
    std::optional<MTWebExportUIPublishStatus> Status;
    std::optional<MTWebExportData> Data;
    // What failed publications left on the service: (upload id, blob name once completed).
    std::vector<std::pair<std::string, std::string>> Leftovers;
  };
  Korvane::FireAndForget RunWebExports(MTProjectID id);
  Korvane::Task<WebExportPayloadError> WebExportOnce(MTProjectID id);
  Korvane::Task<std::optional<MTWebExportPayload>> RequestPayload(MTProjectID id, WebExportPayloadError& error);
  Korvane::FireAndForget UpdateViewLink(MTProjectID id, ViewLinkUIUpdateKind kind, std::string body);
  Korvane::FireAndForget DiscardLeftovers(std::vector<std::pair<std::string, std::string>> leftovers);
  void ReportWebExport(const MTProjectID& id, WebExportUIPublishState state, std::optional<float> progress = std::nullopt,
                       WebExportPayloadError error = WebExportPayloadError::None);
  void ReportWebExportData(const MTProjectID& id, std::optional<MTWebExportData> data);
  // Resolves when no pass runs or waits any more.
  Korvane::Task<void> PassesDone();

  std::shared_ptr<IMTProjectStorage> _storage;
  std::string _configuredUrl;
  std::string _url;
  std::shared_ptr<Korvane::Platform::AppModel::Http::IHttpMessageHandler> _handler;
  std::string _deviceID;
  std::string _appVersion;
  std::string _token;
  std::string _userID;
  bool _uploadEnabled = false;
  bool _downloadEnabled = false;
  bool _reachable = true;
  bool _periodic = false;

  SyncEngineState _state = SyncEngineState::Dead;
  MTSyncActivity _activity;
  std::uint64_t _generation = 0;
  Korvane::CancellationTokenSource _cancel;
  bool _passRunning = false;
  bool _passWanted = false;
  std::optional<Korvane::TimerId> _passTimer;
  std::int64_t _retryMs = kFirstRetryMs;
  bool _failedThisPass = false;

  std::map<std::string, Permissions> _permissions;
  std::map<std::string, Resolution> _resolutions;
  std::set<std::string> _wanted;         // downloads asked for
  std::set<std::string> _keepLocal;      // commits over the service's newer version
  std::map<std::string, SyncUIState> _errors;  // the last transfer failed
  std::map<std::string, SyncUIState> _transfers;
  std::map<std::string, std::string> _remoteTitles;  // remote id → title, from the listings
  std::map<std::string, Published> _published;
  std::vector<Korvane::Subscription> _storageSubscriptions;
  bool _nonBlockingWebExport = false;
  std::map<std::string, WebExport> _webExports;
  int _discarding = 0;
  std::vector<Korvane::TaskCompletionSource<void>> _passWaiters;
};

}  // namespace ModelCore
