#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "AppLogic/Sync/GlobalSyncState.h"
#include "AppLogic/Sync/IProjectSnapshotProvider.h"
#include "AppLogic/Sync/InEditorSyncState.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/IMTProjectSnapshot.h"
#include "ModelCore/MTProjectID.h"
#include "ModelCore/MTSync.h"
#include "ModelCore/ProjectChangeFlags.h"
#include "ModelCore/ProjectSnapshotError.h"

namespace Korvane::Sync {

// A snapshot of a design for the engine, or none with the reason.
using ProjectSnapshotAnswer = std::pair<std::shared_ptr<ModelCore::IMTProjectSnapshot>, ModelCore::ProjectSnapshotError>;

// The application's cloud sync as the other areas see it. UI thread only.
class ISyncController {
public:
  virtual ~ISyncController() = default;

  Event<const Sync::GlobalSyncState&> GlobalSyncStateChanged;
  Event<const ModelCore::MTProjectID&, const InEditorSyncState&> InEditorSyncStateChanged;
  // The sync service needs a newer application.
  Event<> AppUpdateRequired;
  Event<bool> IsEnabledChanged;
  Event<bool> IsVisibleChanged;

  // Visible, enabled and the engine alive.
  virtual bool IsActive() const = 0;
  // Whether the user has cloud sync switched on.
  virtual bool IsEnabled() const = 0;
  virtual void SetIsEnabled(bool value) = 0;
  // Whether sync is offered to this user.
  virtual bool IsVisible() const = 0;
  // Designs open in the editor take part in automatic upload.
  virtual bool IsInEditorSyncEnabled() const = 0;
  virtual Sync::GlobalSyncState GlobalSyncState() const = 0;
  virtual void RestartSyncIfNeeded() = 0;
  // A fetch of all designs, when idle.
  virtual void TriggerSync() = 0;
  virtual void ResolveConflictForProject(const ModelCore::MTProjectID& id, ModelCore::SyncConflictResolutionStrategy strategy,
                                         const std::string& duplicateName) = 0;
  // Asks the engine for the design's status and, when idle, a fetch.
  virtual void TriggerSyncForProject(const ModelCore::MTProjectID& id) = 0;
  // Hands the open design's change flags to the engine.
  virtual void UpdateChangeFlagsForProject(const ModelCore::MTProjectID& id, ModelCore::ProjectChangeFlags flags) = 0;
  virtual void StartObservingInEditorSyncStateChangesForProject(const ModelCore::MTProjectID& id) = 0;
  virtual void StopObservingInEditorSyncStateChangesForProject(const ModelCore::MTProjectID& id) = 0;
  virtual void StopObservingInEditorSyncStateChangesForAll() = 0;
  // None while the design is not observed.
  virtual std::optional<InEditorSyncState> GetInEditorSyncStateForProject(const ModelCore::MTProjectID& id) const = 0;
  virtual void AddSnapshotProviderForProject(const ModelCore::MTProjectID& id,
                                             std::shared_ptr<IProjectSnapshotProvider> provider) = 0;
  virtual void RemoveSnapshotProviderForProject(const ModelCore::MTProjectID& id) = 0;
  virtual Task<ProjectSnapshotAnswer> CreateSnapshotForProject(const ModelCore::MTProjectID& id, bool isForceBlocking,
                                                               std::shared_ptr<ModelCore::IMTCancellationToken> cancelToken) = 0;
};

}  // namespace Korvane::Sync
