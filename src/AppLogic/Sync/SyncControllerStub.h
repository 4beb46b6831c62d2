#pragma once

#include "AppLogic/Sync/ISyncController.h"

namespace Korvane::Sync {

// The sync controller while start-up has made none: sync is off and hidden, every request does nothing.
class SyncControllerStub : public ISyncController {
public:
  bool IsEnabled() const override { return false; }
  void SetIsEnabled(bool) override {}
  bool IsVisible() const override { return false; }
  bool IsInEditorSyncEnabled() const override { return false; }
  void AddSnapshotProviderForProject(const ModelCore::MTProjectID&, std::shared_ptr<IProjectSnapshotProvider>) override {}
  void RemoveSnapshotProviderForProject(const ModelCore::MTProjectID&) override {}
  void StartObservingInEditorSyncStateChangesForProject(const ModelCore::MTProjectID&) override {}
  void StopObservingInEditorSyncStateChangesForProject(const ModelCore::MTProjectID&) override {}
  void UpdateChangeFlagsForProject(const ModelCore::MTProjectID&, ModelCore::ProjectChangeFlags) override {}
  void TriggerSyncForProject(const ModelCore::MTProjectID&) override {}
};

}  // namespace Korvane::Sync
