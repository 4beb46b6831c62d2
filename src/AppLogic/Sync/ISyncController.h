#pragma once

#include <memory>

#include "AppLogic/Sync/IProjectSnapshotProvider.h"
#include "AppLogic/Sync/InEditorSyncState.h"
#include "Core/Event.h"
#include "ModelCore/MTProjectID.h"
#include "ModelCore/ProjectChangeFlags.h"

namespace Korvane::Sync {

// The application's cloud sync as the other areas see it.
class ISyncController {
public:
  virtual ~ISyncController() = default;
  // Whether the user has cloud sync switched on.
  virtual bool IsEnabled() const = 0;
  virtual void SetIsEnabled(bool value) = 0;

  // What the editor uses: whether sync shows at all and in the editor.
  virtual bool IsVisible() const = 0;
  // Visible, enabled and the native engine alive; false until an engine says otherwise.
  virtual bool IsActive() const { return false; }
  virtual bool IsInEditorSyncEnabled() const = 0;
  virtual void AddSnapshotProviderForProject(const ModelCore::MTProjectID& id,
                                             std::shared_ptr<IProjectSnapshotProvider> provider) = 0;
  virtual void RemoveSnapshotProviderForProject(const ModelCore::MTProjectID& id) = 0;
  virtual void StartObservingInEditorSyncStateChangesForProject(const ModelCore::MTProjectID& id) = 0;
  virtual void StopObservingInEditorSyncStateChangesForProject(const ModelCore::MTProjectID& id) = 0;
  // Hands the open design's change flags to the engine.
  virtual void UpdateChangeFlagsForProject(const ModelCore::MTProjectID& id, ModelCore::ProjectChangeFlags flags) = 0;
  // Asks the engine for the design's status and a fetch.
  virtual void TriggerSyncForProject(const ModelCore::MTProjectID& id) = 0;

  Event<bool> IsEnabledChanged;
  Event<bool> IsVisibleChanged;
  Event<const ModelCore::MTProjectID&, const InEditorSyncState&> InEditorSyncStateChanged;
  // The sync service needs a newer application.
  Event<> AppUpdateRequired;
};

}  // namespace Korvane::Sync
