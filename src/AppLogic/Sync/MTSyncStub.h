/*
 * Fills the engine interface with empty bodies, so code holding an IMTSync can make its calls
 * without testing for an engine each time.
 */
#pragma once

#include "ModelCore/MTSync.h"

namespace Korvane::Sync {

// The sync engine used when the component offers none: every operation returns at once and does
// nothing; Start and Stop never call back, status requests are never answered, no event is raised.
class MTSyncStub : public ModelCore::IMTSync {
public:
  void ConfigureStorage() override {}
  void ConfigureService(ModelCore::ServiceEnvironment, const std::string&, const std::string&) override {}
  // The callback is dropped uncalled. SyncController::StartSync sets _isChangingState before this
  // call and clears it in the callback, so after one start on this engine its later StartSync and
  // StopSync calls return false at once.
  void Start(ModelCore::SyncStartCallback) override {}
  void Stop(ModelCore::SyncStopCallback) override {}
  void ScheduleProject(const ModelCore::MTProjectID&) override {}
  void UpdateSyncToken(const std::string&) override {}
  void UpdateUserID(const std::string&) override {}
  void SetAutomaticSyncEnabled(bool, bool) override {}
  void SetReachable(bool) override {}
  void SetPeriodicFetchEnabled(bool) override {}
  void SetNonBlockingWebExportPublishEnabled(bool) override {}
  void RequestFetchForProject(const ModelCore::MTProjectID&) override {}
  void RequestFetchForAll() override {}
  void InitiateWebExportForProject(const ModelCore::MTProjectID&) override {}
  void CancelWebExportForProject(const ModelCore::MTProjectID&) override {}
  void UnpublishViewLinkForProject(const ModelCore::MTProjectID&) override {}
  void TryRemoveFailedShareForProject(const ModelCore::MTProjectID&) override {}
  void SetViewLinkSharedStateToAnyoneWithLink(const ModelCore::MTProjectID&) override {}
  void SetViewLinkSharedStateToWithPassword(const ModelCore::MTProjectID&, const std::string&) override {}
  void SetViewLinkDrawingsDisplay(const ModelCore::MTProjectID&, bool) override {}
  void ResolveConflict(const ModelCore::MTProjectID&, ModelCore::SyncConflictResolutionStrategy,
                       const std::string&) override {}
  void SetProjectAccessChangePermissions(const ModelCore::MTProjectID&, bool, bool) override {}
  // SyncController changes an observed design's UIState only on ProjectStatusChanged, so with this
  // engine it keeps its default, Synced. HasLocalChange can still change, because it comes from
  // the storage and not from the engine.
  void RequestProjectStatus(const ModelCore::MTProjectID&) override {}
  void RequestSharingStatus(const ModelCore::MTProjectID&) override {}
  void UpdateProjectChangeFlags(const ModelCore::MTProjectID&, bool, bool) override {}
};

}  // namespace Korvane::Sync
