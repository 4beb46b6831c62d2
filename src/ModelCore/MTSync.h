#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/DateTimeOffset.h"
#include "Core/Event.h"
#include "ModelCore/IMTProjectSnapshot.h"
#include "ModelCore/MTProjectID.h"
#include "ModelCore/MTRemoteProjectID.h"
#include "ModelCore/ProjectSnapshotError.h"
#include "ModelCore/ServiceEnvironment.h"
#include "ModelCore/WebExportPayloadError.h"

namespace ModelCore {

enum class SyncEngineState : std::int32_t {
  Dead = 0,
  Initializing = 1,
  Alive = 2,
  ShuttingDown = 3,
  Terminating = 4,
};

// The sync engine's view of one design.
enum class SyncUIState : std::int32_t {
  Conflict = 0,
  BeingDeleted = 1,
  LocalChange = 2,
  Uploading = 3,
  RemoteChange = 4,
  Downloading = 5,
  Synced = 6,
  UploadError = 7,
  DownloadError = 8,
};

// Service reactions that need the application.
enum class ServiceEvent : std::int32_t {
  InvalidToken = 0,
  OutdatedApp = 1,
  Forbidden = 2,
};

enum class SyncConflictResolutionStrategy : std::int32_t {
  KeepLocal = 0,
  KeepRemote = 1,
  KeepBoth = 2,
};

// Why the engine needs a design closed.
enum class ProjectReleaseReason : std::int32_t {
  Download = 0,
  Delete = 1,
};

// The platform a design was last edited on, as the service records it.
enum class EditingPlatform : std::int32_t {
  Unknown = 0,
  IOS = 1,
  MacOS = 2,
  Windows = 3,
};

// The engine's whole activity report.
struct MTSyncActivity {
  bool IsFetching = false;
  bool IsSyncing = false;
  bool IsServiceGone = false;
  bool IsServiceRequiringAppUpdate = false;
  bool IsServiceForbidden = false;
  bool IsServiceUnreachable = false;
  bool IsServiceTokenValid = false;
  std::optional<std::int32_t> SyncedProjectCount;
  std::optional<std::int32_t> TotalSyncingProjectCount;
  std::optional<Korvane::DateTimeOffset> LastSuccessfulSyncDate;
  std::optional<Korvane::DateTimeOffset> NextRetryDate;

  friend bool operator==(const MTSyncActivity&, const MTSyncActivity&) = default;
};

struct MTWebExportDrawing {
  std::string DrawingID;
  std::string FilePath;
  std::string Title;
};

struct MTWebExportPayload {
  std::string FilePath;
  std::string Title;
  std::int32_t SchemaVersion = 0;
  std::int64_t ModelExportDuration = 0;  // milliseconds
  std::int64_t DrawingsExportDuration = 0;
  std::vector<MTWebExportDrawing> Drawings;
};

enum class WebExportUISharedState : std::int32_t { NotShared = 0, WithLink = 1, WithPassword = 2 };

struct MTWebExportData {
  WebExportUISharedState SharedState = WebExportUISharedState::NotShared;
  std::string ProjectViewLinkID;
  std::string URL;
  std::optional<Korvane::DateTimeOffset> LastPublishDate;
  bool DisplayDrawings = false;
  std::string EmbedCode;
};

enum class WebExportUIPublishState : std::int32_t {
  Pending = 0,
  Exporting = 1,
  Uploading = 2,
  Finalizing = 3,
  Finalized = 4,
  Failed = 5,
  Canceled = 6,
};

struct MTWebExportUIPublishStatus {
  WebExportUIPublishState State = WebExportUIPublishState::Pending;
  bool IsBlocking = false;
  std::optional<float> Progress;
  WebExportPayloadError Error = WebExportPayloadError::None;
};

enum class ViewLinkUIUpdateState : std::int32_t { Pending = 0, InProgress = 1, Finished = 2, Failed = 3, Canceled = 4 };
enum class ViewLinkUIUpdateKind : std::int32_t { WithLink = 0, WithPassword = 1, NotShared = 2, DisplayDrawings = 3 };

struct MTProjectViewLinkUIViewLinkUpdateStatus {
  ViewLinkUIUpdateState State = ViewLinkUIUpdateState::Pending;
  ViewLinkUIUpdateKind UpdateKind = ViewLinkUIUpdateKind::WithLink;
};

using SyncStartCallback = std::function<void(bool success)>;
using SyncStopCallback = std::function<void()>;
using ProjectSnapshotCreatedCallback =
    std::function<void(std::shared_ptr<IMTProjectSnapshot> snapshot, ProjectSnapshotError error)>;
using WebExportPayloadCreatedCallback =
    std::function<void(std::optional<MTWebExportPayload> payload, WebExportPayloadError error)>;

// The component's sync engine as the application drives it. Events and callbacks arrive on the
// UI thread; Start and Stop call back exactly once.
class IMTSync {
public:
  virtual ~IMTSync() = default;

  virtual void ConfigureStorage() = 0;
  virtual void ConfigureService(ServiceEnvironment env, const std::string& deviceID, const std::string& appVersion) = 0;
  virtual void Start(SyncStartCallback callback) = 0;
  virtual void Stop(SyncStopCallback callback) = 0;
  // Downloads the design now.
  virtual void ScheduleProject(const MTProjectID& id) = 0;
  // The empty text means no token.
  virtual void UpdateSyncToken(const std::string& token) = 0;
  // The empty text means nobody.
  virtual void UpdateUserID(const std::string& userID) = 0;
  virtual void SetAutomaticSyncEnabled(bool isUploadEnabled, bool isDownloadEnabled) = 0;
  virtual void SetReachable(bool isReachable) = 0;
  virtual void SetPeriodicFetchEnabled(bool isEnabled) = 0;
  virtual void SetNonBlockingWebExportPublishEnabled(bool isEnabled) = 0;
  virtual void RequestFetchForProject(const MTProjectID& id) = 0;
  virtual void RequestFetchForAll() = 0;
  virtual void InitiateWebExportForProject(const MTProjectID& id) = 0;
  virtual void CancelWebExportForProject(const MTProjectID& id) = 0;
  virtual void UnpublishViewLinkForProject(const MTProjectID& id) = 0;
  // Drops a view-link share of the design that failed to publish.
  virtual void TryRemoveFailedShareForProject(const MTProjectID& id) = 0;
  virtual void SetViewLinkSharedStateToAnyoneWithLink(const MTProjectID& id) = 0;
  virtual void SetViewLinkSharedStateToWithPassword(const MTProjectID& id, const std::string& password) = 0;
  virtual void SetViewLinkDrawingsDisplay(const MTProjectID& id, bool shouldDisplayDrawings) = 0;
  // `newLocalTitle` names the kept local copy of KeepBoth.
  virtual void ResolveConflict(const MTProjectID& id, SyncConflictResolutionStrategy strategy,
                               const std::string& newLocalTitle) = 0;
  // Whether the engine may snapshot, and release, the design open in the editor.
  virtual void SetProjectAccessChangePermissions(const MTProjectID& id, bool canSnapshot, bool canRelease) = 0;
  // Answered by one ProjectStatusChanged for the design.
  virtual void RequestProjectStatus(const MTProjectID& id) = 0;
  virtual void RequestSharingStatus(const MTProjectID& id) = 0;
  virtual void UpdateProjectChangeFlags(const MTProjectID& id, bool viewChanged, bool modelChanged) = 0;

  Korvane::Event<const MTSyncActivity&> SyncActivityChanged;
  Korvane::Event<SyncEngineState> SyncEngineStateChanged;
  // A design's sync status: its state, the transfer progress (a fraction of 1) and whether the
  // engine holds the design.
  Korvane::Event<MTProjectID, SyncUIState, std::optional<float>, bool> ProjectStatusChanged;
  Korvane::Event<ServiceEvent> ServiceEventReceived;
  // The callback must be called exactly once.
  Korvane::Event<MTProjectID, std::shared_ptr<IMTCancellationToken>, bool, ProjectSnapshotCreatedCallback>
      ProjectSnapshotRequested;
  Korvane::Event<MTProjectID, ProjectReleaseReason> ProjectReleaseRequested;
  Korvane::Event<MTProjectID> ProjectAccessChangePermissionRevokeRequested;
  Korvane::Event<MTProjectID, WebExportPayloadCreatedCallback> WebExportPayloadRequested;
  Korvane::Event<MTProjectID, std::optional<MTWebExportUIPublishStatus>,
                 std::optional<MTProjectViewLinkUIViewLinkUpdateStatus>>
      WebExportStatusChanged;
  // The published link's data; none when the design is not shared.
  Korvane::Event<MTProjectID, const std::optional<MTWebExportData>&> WebExportDataChanged;
};

class MTSync {
public:
  // The component's sync engine once the project storage is configured, else null (the application
  // then uses its own inert one).
  static std::shared_ptr<IMTSync> Instance();
};

}  // namespace ModelCore
